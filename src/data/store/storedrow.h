#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace bw {

// One row as the store holds it: identity, row version, deleted mark and
// the field values in the order of the table description.
struct StoredRow {
    qint64 rowid = 0;
    qint64 version = 0;
    bool deleted = false;
    QVariantList values;
};

// One buffered row to be written in one transaction.
struct RowWrite {
    qint64 rowid = 0;          // 0 for a new row
    qint64 readVersion = 0;    // row version when the row was buffered
    QVariantList oldValues;    // values as they were read
    QVariantList values;       // proposed values
    QList<bool> changed;       // fields this copy changed
    bool deleted = false;
    bool deletedChanged = false;
};

// How rows read for a cursor bring their date-times: as QDateTime, or as
// stamp numbers (fieldvalue::stampOf), which the cursor keeps as they are
// instead of building a local date-time for each.
enum class Stamps { AsDateTime, AsNumbers };

// How a write of one row (and a commit of buffered rows) came out: written;
// another copy wrote the row since it was read; a rule or the field's width
// refused it; the row was deleted or removed by another copy meanwhile (a
// write never brings it back); the store was busy; the store failed.
enum class CommitStatus { Ok, Conflict, Integrity, Gone, Busy, Failed };

struct WriteOutcome {
    CommitStatus status = CommitStatus::Ok;
    qint64 rowid = 0;
    qint64 version = 0;
    QString message;
    int errorNumber = 0;
    StoredRow current; // the stored row, when it was read
};

// Rows and column names of a query.
struct QueryResult {
    bool ok = false;
    QString error;
    QStringList columns;
    QList<QVariantList> rows;
    QStringList tables; // schema tables the query names, first mention first
};

} // namespace bw
