#pragma once

#include <QString>
#include <QVariant>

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
} // namespace context

class ContextScope {
public:
    ContextScope();
    ~ContextScope();
    ContextScope(const ContextScope &) = delete;
    ContextScope &operator=(const ContextScope &) = delete;

    // Declares the name in this scope with the given value.
    ContextScope &declare(const QString &name, const QVariant &value = QVariant());

private:
    int m_depth;
};

} // namespace bw
