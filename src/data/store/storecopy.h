#pragma once

#include "storedrow.h"

#include <QString>
#include <QStringList>

namespace bw {

class Store;
struct TableDef;

// Copies every table of one store into another (a SQLite data folder into
// an empty PostgreSQL database): rows with their identities, keys, deleted
// marks and the key counters. Every page of rows is read back from the
// target and compared value by value with what was read from the source.
// Both are read in cells, as every cursor is filled.
class StoreCopy {
public:
    StoreCopy(Store &from, Store &to) : m_from(from), m_to(to) {}
    bool run();
    QStringList report() const { return m_report; } // one line per table
    QString error() const { return m_error; }

private:
    bool targetEmpty();
    bool copyTable(const TableDef &def, qint64 *count);
    bool copyKeyCounters();

    Store &m_from;
    Store &m_to;
    QStringList m_report;
    QString m_error;
};

} // namespace bw
