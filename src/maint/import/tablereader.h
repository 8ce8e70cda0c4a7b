#pragma once

#include "dbfimport.h"

#include "data/dbf/dbftable.h"
#include "data/schema/tabledef.h"
#include "data/store/storedrow.h"

#include <QList>
#include <QSet>

namespace bw {

class Dialect;

// The records of one table file of an older data folder as rows of its
// table, in batches: deleted ones left out, each value checked and made
// canonical once, then put in the store's form (`dialect`), so that the
// store binds it as it is. Refused records and counts go to `report`.
// Needs no store: it may run on a thread of its own.
class TableReader {
public:
    // `stored`: keys of the table already in the database.
    TableReader(const TableDef &def, const Dialect &dialect, const QSet<qint64> &stored, ImportTableReport &report);
    ~TableReader();

    // False, with report.failed set, when the file cannot be used at all.
    bool open();
    // The next up to `count` rows; false when every record has been read.
    bool next(int count, QList<StoredRow> *rows);

private:
    // How a field of the table is read from its column of the file.
    enum class Kind { Checked, Whole, Binary, Fixed, Flag, Text, Day, Memo };
    struct Column {
        int field = -1;
        int file = -1;
        Kind kind = Kind::Checked;
        DbfField dbf;
    };
    bool readFast(QByteArrayView record, QVariantList &values) const;
    bool readChecked(int index, QVariantList &values);
    bool keyRefused(const QVariantList &values, QString *problem);

    const TableDef &m_def;
    const Dialect &m_dialect;
    const QSet<qint64> &m_stored;
    ImportTableReport &m_report;
    DbfTable m_file;
    QList<Column> m_columns;
    QList<int> m_checkedOnly; // columns not imported whose damage still refuses a record
    QList<int> m_fileColumn;  // per field of the table, its column in the file (-1: not there)
    QVariantList m_initial;   // stored form of the fields not in the file
    QSet<qint64> m_keys;
    int m_key = -1;
    int m_next = 0;
};

} // namespace bw
