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
    QList<QVariantList> rows;
    QueryResult result = selectEach(sql, params, [&rows](const QueryResult &, const QVariantList &row) { rows << row; });
    if (result.ok)
        result.rows = std::move(rows);
    return result;
}

QueryResult Store::selectEach(const QString &sql, const QVariantList &params, const RowSink &sink)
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
    result.tables = m_schema.tablesNamedIn(sql);
    QList<const Field *> known;
    for (int i = 0; i < columns; ++i) {
        result.columns << record.fieldName(i).toLower();
        known << m_schema.fieldIn(record.fieldName(i), result.tables);
    }
    QVariantList row(columns);
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            row[i] = known[i] ? m_dialect->fromStorage(*known[i], q.value(i)) : q.value(i);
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

QueryResult Store::readCells(const QString &sql, const QVariantList &params, const SqliteCellReader::SourceField &source,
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
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q, sql, params)) {
        result.error = m_lastError;
        return result;
    }
    const QSqlRecord record = q.record();
    QList<const Field *> sources;
    for (int i = 0; i < record.count(); ++i) {
        result.columns << record.fieldName(i).toLower();
        sources << source(result.columns.last());
    }
    const QList<const Field *> targets = sink.begin(result.columns);
    const int columns = int(qMin(targets.size(), sources.size()));
    while (q.next()) {
        for (int i = 0; i < columns; ++i) {
            if (const Field *target = targets[i])
                sink.put(i, *target, sources[i] ? m_dialect->fromStorage(*sources[i], q.value(i)) : q.value(i));
        }
        sink.endRow();
    }
    if (q.lastError().type() != QSqlError::NoError) {
        fail(q.lastError());
        result.error = m_lastError;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace bw
