#pragma once

#include "contextnames.h"

#include <QString>
#include <QVariant>

#include <type_traits>

namespace bw {

// Named values a caller declares before it opens a screen or calls a
// procedure. The callee and everything it calls read and set them; a value
// nobody declared reads as false, 0 or empty. Declarations are scoped: a
// ContextScope removes what it declared when it ends, uncovering any
// outer declaration of the same name.
namespace context {
bool isDeclared(const QString &name);
QVariant value(const QString &name);
bool flag(const QString &name);            // pl...
qint64 key(const QString &name);           // pi...
double number(const QString &name);        // pn...
QString text(const QString &name);         // pc...
// Sets the innermost declaration; without one the value is declared at the
// outermost level and lives for the rest of the run.
void set(const QString &name, const QVariant &value);

// The same by a declared name, read as the name's type.
template <class T>
bool isDeclared(ContextName<T> name)
{
    return isDeclared(name.name());
}
template <class T>
T get(ContextName<T> name)
{
    if constexpr (std::is_same_v<T, bool>)
        return flag(name.name());
    else if constexpr (std::is_same_v<T, qint64>)
        return key(name.name());
    else if constexpr (std::is_same_v<T, double>)
        return number(name.name());
    else if constexpr (std::is_same_v<T, QString>)
        return text(name.name());
    else if constexpr (std::is_same_v<T, QDate>) {
        // Only a date or a date-time is a date; text never reads as one.
        const QVariant v = value(name.name());
        return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ? v.toDate() : QDate();
    } else
        return value(name.name()).template value<T>();
}
template <class T>
void set(ContextName<T> name, const std::type_identity_t<T> &v)
{
    set(name.name(), QVariant::fromValue(v));
}
template <class T>
void set(ContextName<T> name, const QVariant &v)
{
    set(name.name(), v);
}
} // namespace context

class ContextScope {
public:
    ContextScope();
    ~ContextScope();
    ContextScope(const ContextScope &) = delete;
    ContextScope &operator=(const ContextScope &) = delete;

    // Declares the name in this scope with the given value.
    ContextScope &declare(const QString &name, const QVariant &value = QVariant());
    // Declares the name with the given value, or empty.
    template <class T>
    ContextScope &declare(ContextName<T> name, const std::type_identity_t<T> &value)
    {
        return declare(name.name(), QVariant::fromValue(value));
    }
    // A value of the caller's (a key read from a list) as it is.
    template <class T>
    ContextScope &declare(ContextName<T> name, const QVariant &value)
    {
        return declare(name.name(), value);
    }
    template <class T>
    ContextScope &declare(ContextName<T> name)
    {
        return declare(name.name());
    }

private:
    int m_depth;
};

} // namespace bw
