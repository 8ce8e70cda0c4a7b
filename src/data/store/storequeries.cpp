// Store: queries and the cell reads that fill cursors.

#include "store.h"
#include "pgcellreader.h"
#include "sqlitecellreader.h"
#include "storeinternal.h"

#include "data/values/cellcode.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bw {

using namespace storeinternal;

namespace {

// The kind of field a driver's value type suggests for a computed column.
FieldType computedType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldType::Integer;
    case QMetaType::Bool: return FieldType::Logical;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QDateTime: return FieldType::DateTime;
    default: return FieldType::Memo;
    }
}

// Whether a driver that types its values (PostgreSQL) could give a value
// of `type` for a field like `f`.
bool fits(const Field &f, QMetaType type)
{
    if (!type.isValid())
        return true;
    switch (f.type) {
    case FieldType::Integer: return computedType(type) == FieldType::Integer;
    case FieldType::Logical: return type.id() == QMetaType::Bool;
    case FieldType::Date: return type.id() == QMetaType::QDate;
    case FieldType::DateTime: return type.id() == QMetaType::QDateTime;
    case FieldType::Decimal:
        return type.id() == QMetaType::Double || type.id() == QMetaType::QString || type == QMetaType::fromType<Decimal>();
    case FieldType::Text:
    case FieldType::Memo: return type.id() == QMetaType::QString;
    }
    return false;
}

} // namespace

ResultColumn Store::typed(const ColumnOrigin &origin, const QList<Field> &declared) const
{
    ResultColumn column;
    column.name = origin.name;
    for (const Field &f : declared)
        if (f.name.compare(origin.name, Qt::CaseInsensitive) == 0) {
            column.source = &f;
            return column;
        }
    if (!origin.table.isEmpty() && !origin.column.isEmpty()) {
        // Stored rows live in "t_rows" behind the view "t".
        QString table = origin.table.toLower();
        if (table.endsWith(QLatin1String("_rows")))
            table.chop(5);
        if (const TableDef *def = m_schema.table(table)) {
            column.source = def->field(origin.column);
            return column;
        }
    }
    // A column whose origin the engine does not tell: a field of its name
    // when that name means one kind of value (aggregates named like their
    // field), or the one of its kind the driver shows.
    const QList<const Field *> named = m_schema.fieldsNamed(origin.name);
    const bool typedColumns = m_dialect->storesTypedColumns();
    QList<const Field *> fitting;
    for (const Field *f : named)
        if (!typedColumns || fits(*f, origin.type))
            fitting << f;
    bool oneKind = !fitting.isEmpty();
    for (const Field *f : fitting)
        oneKind = oneKind && f->type == fitting.first()->type && f->decimals == fitting.first()->decimals;
    if (oneKind)
        column.source = fitting.first();
    return column;
}

QueryResult Store::select(const QString &sql, const QVariantList &params, const QList<Field> &declared)
{
    QList<QVariantList> rows;
    QueryResult result = readEach(
        sql, params, declared, [&rows](const QueryResult &, const QVariantList &row) { rows << row; },
        Stamps::AsDateTime);
    if (result.ok)
        result.rows = std::move(rows);
    return result;
}

QueryResult Store::readEach(const QString &sql, const QVariantList &params, const QList<Field> &declared,
                            const RowSink &sink, Stamps stamps)
{
    QueryResult result;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q, sql, params)) {
        result.error = m_lastError;
        return result;
    }
    const QSqlRecord record = q.record();
    const int columns = record.count();
    std::vector<bool> asStamp(size_t(columns), false);
    for (int i = 0; i < columns; ++i) {
        const QSqlField field = record.field(i);
        ColumnOrigin origin;
        origin.name = field.name().toLower();
        origin.type = field.metaType();
        SqliteCellReader::origin(q, i, &origin);
        ResultColumn column = typed(origin, declared);
        column.computed = computedType(field.metaType());
        result.columns << column;
        const Field *source = result.columns.last().source;
        asStamp[size_t(i)] = stamps == Stamps::AsNumbers && source && source->type == FieldType::DateTime;
    }
    // For cells, a value the driver already gives in its field's form goes
    // on as it is, and a date-time it gives as such becomes its stamp
    // without another local date-time.
    const bool cells = stamps == Stamps::AsNumbers;
    QVariantList row(columns);
    while (q.next()) {
        for (int i = 0; i < columns; ++i) {
            const Field *source = result.columns[i].source;
            QVariant value = q.value(i);
            if (!source)
                row[i] = std::move(value);
            else if (asStamp[size_t(i)])
                row[i] = value.metaType().id() == QMetaType::QDateTime
                    ? QVariant::fromValue(fieldvalue::stampOf(value.toDateTime()))
                    : m_dialect->stampFromStorage(*source, value);
            else if (cells && cellcode::isCanonical(*source, value))
                row[i] = std::move(value);
            else
                row[i] = m_dialect->fromStorage(*source, value);
        }
        sink(result, row);
    }
    if (q.lastError().type() != QSqlError::NoError) {
        fail(q.lastError());
        result.error = m_lastError;
        return result;
    }
    result.ok = true;
    return result;
}

QueryResult Store::selectCells(const QString &sql, const QVariantList &params, CellSink &sink,
                               const QList<Field> &declared)
{
    return readCells(sql, params, declared, sink);
}

bool Store::loadCells(const TableDef &def, CellSink &sink, qint64 sinceVersion)
{
    // The identity, version and deleted mark are plain numbers; the rest
    // are the fields of the description, which may be an older table's.
    QList<Field> columns(3);
    for (int i = 0; i < 3; ++i) {
        columns[i].name = QStringList{kRowId, kVersion, kDeleted}[i];
        columns[i].type = FieldType::Integer;
    }
    columns << def.fields;
    const bool since = sinceVersion > 0;
    const QueryResult result = readCells(
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY bw_rowid")
            .arg(selectList(def), Dialect::quoted(rowsTable(def.name)),
                 since ? QStringLiteral(" WHERE bw_rowver > ?") : QString()),
        since ? QVariantList{sinceVersion} : QVariantList{}, columns, sink);
    return result.ok;
}

QueryResult Store::readCells(const QString &sql, const QVariantList &params, const QList<Field> &declared,
                             CellSink &sink)
{
    QueryResult result;
    const auto finished = [&](bool ok, const QList<ResultColumn> &columns, const QSqlError &error) {
        result.ok = ok;
        result.columns = columns;
        if (!ok) {
            fail(error);
            result.error = m_lastError;
        }
        return result;
    };
    if (SqliteCellReader::handles(m_db)) {
        SqliteCellReader reader(m_db, *m_dialect);
        const bool ok = reader.read(
            sql, bound(params), [&](const ColumnOrigin &origin) { return typed(origin, declared); }, sink);
        return finished(ok, reader.columns(), reader.error());
    }
    if (PgCellReader::handles(m_db)) {
        PgCellReader reader(m_db, *m_dialect);
        const bool ok = reader.read(sql, bound(params),
                                    [&](const ColumnOrigin &origin) {
                                        ResultColumn column = typed(origin, declared);
                                        column.computed = computedType(origin.type);
                                        return column;
                                    },
                                    sink);
        return finished(ok, reader.columns(), reader.error());
    }
    // Otherwise (another backend, or a driver's query still holding the
    // connection): the driver's values, converted one by one.
    QList<const Field *> targets;
    bool begun = false;
    // Date-times come as stamp numbers, without a local date-time each.
    result = readEach(sql, params, declared, [&](const QueryResult &head, const QVariantList &row) {
        if (!begun) {
            targets = sink.begin(head.columns);
            begun = true;
        }
        for (int i = 0; i < targets.size() && i < row.size(); ++i) {
            if (const Field *target = targets[i])
                sink.put(i, *target, row[i]);
        }
        sink.endRow();
    }, Stamps::AsNumbers);
    if (result.ok && !begun)
        sink.begin(result.columns);
    return result;
}

} // namespace bw
