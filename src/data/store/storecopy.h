#pragma once

#include <QString>
#include <QStringList>

namespace bw {

class Store;

// Copies every table of one store into another (a SQLite data folder into
// an empty PostgreSQL database): rows with their identities, keys, deleted
// marks and the key counters; then checks that every table has the same
// number of rows on both sides.
class StoreCopy {
public:
    StoreCopy(Store &from, Store &to) : m_from(from), m_to(to) {}
    bool run();
    QStringList report() const { return m_report; } // one line per table
    QString error() const { return m_error; }

private:
    Store &m_from;
    Store &m_to;
    QStringList m_report;
    QString m_error;
};

} // namespace bw
