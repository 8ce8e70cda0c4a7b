/*
 * Keeps pieces of work under increasing ids and runs them in reverse order of registration.
 * Running does not unregister them, so a second runAll() runs them again.
 */
#include "shutdownwork.h"

#include <QList>

#include <utility>

namespace bw::shutdownwork {

namespace {
struct Entry {
    int id;
    std::function<void()> work;
};

QList<Entry> &entries()
{
    static QList<Entry> list;
    return list;
}

int g_nextId = 1;
} // namespace

int add(std::function<void()> work)
{
    const int id = g_nextId++;
    entries().append(Entry{id, std::move(work)});
    return id;
}

void remove(int id)
{
    entries().removeIf([id](const Entry &e) { return e.id == id; });
}

void runAll()
{
    // Iterating over a copy lets work call add() or remove() without disturbing the loop; such
    // changes count from the next run.
    const QList<Entry> copy = entries();
    for (auto it = copy.crbegin(); it != copy.crend(); ++it) {
        if (it->work)
            it->work();
    }
}

} // namespace bw::shutdownwork
