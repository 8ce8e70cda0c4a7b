// Store: queries and the cell reads that fill cursors.

#include "store.h"
#include "sqlitecellreader.h"
#include "storeinternal.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace bw {

using namespace storeinternal;

QueryResult Store::select(const QString &sql, const QVariantList &params)
{
    const QStringList tables = m_schema.tablesNamedIn(sql);
    QList<QVariantList> rows;
    QueryResult result = readEach(
        sql, params, tables, [&](const QString &column) { return m_schema.fieldIn(column, tables); },
        [&rows](const QueryResult &, const QVariantList &row) { rows << row; }, Stamps::AsDateTime);
    if (result.ok)
        result.rows = std::move(rows);
    return result;
}

QueryResult Store::readEach(const QString &sql, const QVariantList &params, const QStringList &tables,
                            const SourceField &source, const RowSink &sink, Stamps stamps)
{
    QueryResult result;
    result.tables = tables;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q, sql, params)) {
        result.error = m_lastError;
        return result;
    }
    const QSqlRecord record = q.record();
    const int columns = record.count();
    QList<const Field *> known;
    std::vector<bool> asStamp(size_t(columns), false);
    for (int i = 0; i < columns; ++i) {
        result.columns << record.fieldName(i).toLower();
        known << source(result.columns.last());
        asStamp[size_t(i)] = stamps == Stamps::AsNumbers && known[i] && known[i]->type == FieldType::DateTime;
    }
    QVariantList row(columns);
    while (q.next()) {
        for (int i = 0; i < columns; ++i) {
            if (!known[i])
                row[i] = q.value(i);
            else if (asStamp[size_t(i)])
                row[i] = m_dialect->stampFromStorage(*known[i], q.value(i));
            else
                row[i] = m_dialect->fromStorage(*known[i], q.value(i));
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

QueryResult Store::selectCells(const QString &sql, const QVariantList &params, CellSink &sink)
{
    const QStringList tables = m_schema.tablesNamedIn(sql);
    QueryResult result =
        readCells(sql, params, [&](const QString &column) { return m_schema.fieldIn(column, tables); }, sink);
    result.tables = tables;
    return result;
}

bool Store::loadCells(const TableDef &def, CellSink &sink)
{
    // The identity, version and deleted mark are plain numbers.
    static const QList<Field> marks = [] {
        QList<Field> fields(3);
        for (int i = 0; i < 3; ++i) {
            fields[i].name = QStringList{kRowId, kVersion, kDeleted}[i];
            fields[i].type = FieldType::Integer;
        }
        return fields;
    }();
    const QueryResult result = readCells(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY bw_rowid").arg(selectList(def), Dialect::quoted(rowsTable(def.name))),
        {},
        [&](const QString &column) -> const Field * {
            for (const Field &mark : marks)
                if (mark.name == column)
                    return &mark;
            return def.field(column);
        },
        sink);
    return result.ok;
}

QueryResult Store::readCells(const QString &sql, const QVariantList &params, const SourceField &source,
                             CellSink &sink)
{
    QueryResult result;
    if (SqliteCellReader::handles(m_db)) {
        SqliteCellReader reader(m_db, *m_dialect);
        result.ok = reader.read(sql, params, source, sink);
        result.columns = reader.columns();
        if (!result.ok) {
            fail(reader.error());
            result.error = m_lastError;
        }
        return result;
    }
    // Other backends: the driver's values, converted one by one.
    QList<const Field *> targets;
    bool begun = false;
    // Date-times come as stamp numbers, without a local date-time each.
    result = readEach(sql, params, {}, source, [&](const QueryResult &head, const QVariantList &row) {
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
