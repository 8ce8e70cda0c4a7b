#pragma once

#include "data/schema/field.h"

#include <QList>
#include <QMetaType>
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

// What the engine tells of a result column before its rows are read: its
// name, the stored table and column it reads (empty for a computed one;
// the table as the engine names it) and the type the driver gives it.
struct ColumnOrigin {
    QString name;
    QString table;
    QString column;
    QMetaType type;
};

// A column of a query result: its name in lower case, the field of the
// schema it is typed by (the stored field it reads, or the caller's
// declaration; nullptr for a computed value) and, without one, the type
// its values suggest.
struct ResultColumn {
    QString name;
    const Field *source = nullptr;
    FieldType computed = FieldType::Memo;
};

// Rows and columns of a query.
struct QueryResult {
    bool ok = false;
    QString error;
    QList<ResultColumn> columns;
    QList<QVariantList> rows;
};

} // namespace bw
