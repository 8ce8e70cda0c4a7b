/*
 * Keeps named values in a stack of hash tables, one per open scope above a bottom table that no
 * scope removes. The typed readers convert whatever a search from the newest table downwards
 * finds, so an inner declaration hides an outer one until its scope ends. Names are lowercased on
 * the way in and out, which makes them case-insensitive.
 */
#include "contextvalues.h"

#include <QHash>
#include <QList>

namespace bw {

namespace {
// Level 0 holds values set without a declaration; one level per open scope.
QList<QHash<QString, QVariant>> &levels()
{
    static QList<QHash<QString, QVariant>> stack{QHash<QString, QVariant>()};
    return stack;
}

QString normalised(const QString &name)
{
    return name.toLower();
}

// The returned pointer holds only until a level is added or removed.
QHash<QString, QVariant> *owner(const QString &name)
{
    auto &stack = levels();
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        if (stack[i].contains(name))
            return &stack[i];
    }
    return nullptr;
}
} // namespace

namespace context {

bool isDeclared(const QString &name)
{
    return owner(normalised(name)) != nullptr;
}

QVariant value(const QString &name)
{
    const QString n = normalised(name);
    auto *level = owner(n);
    return level ? level->value(n) : QVariant();
}

bool flag(const QString &name)
{
    return value(name).toBool();
}

qint64 key(const QString &name)
{
    return value(name).toLongLong();
}

double number(const QString &name)
{
    return value(name).toDouble();
}

QString text(const QString &name)
{
    return value(name).toString();
}

void set(const QString &name, const QVariant &v)
{
    const QString n = normalised(name);
    auto *level = owner(n);
    if (!level)
        level = &levels().first();
    level->insert(n, v);
}

} // namespace context

// The depth is the index the new level is about to get: 1 when only level 0 exists, and the
// destructor then cuts the stack back to one level.
ContextScope::ContextScope()
    : m_depth(int(levels().size()))
{
    levels().append(QHash<QString, QVariant>());
}

ContextScope::~ContextScope()
{
    // Scopes end in reverse order of creation; anything deeper is stale.
    while (levels().size() > m_depth)
        levels().removeLast();
}

ContextScope &ContextScope::declare(const QString &name, const QVariant &v)
{
    // Writes by index to this scope's own level, even while deeper scopes are open; declaring a
    // name again replaces its value.
    levels()[m_depth].insert(normalised(name), v);
    return *this;
}

} // namespace bw
