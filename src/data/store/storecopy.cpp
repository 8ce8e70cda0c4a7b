#include "storecopy.h"

#include "store.h"

namespace bw {

bool StoreCopy::run()
{
    m_report.clear();
    for (const QString &table : m_from.tables()) {
        if (m_to.hasTable(table)) {
            qint64 count = 0, version = 0;
            if (!m_to.tableState(table, &count, &version) || count > 0) {
                m_error = QStringLiteral("The target already holds rows of %1; copy only into an empty database.")
                              .arg(table.toUpper());
                return false;
            }
        }
    }
    for (const QString &table : m_from.tables()) {
        const TableDef def = m_from.describe(table);
        if (!m_to.createTable(def)) {
            m_error = QStringLiteral("%1: %2").arg(table.toUpper(), m_to.lastError());
            return false;
        }
        QList<StoredRow> batch;
        bool ok = true;
        const auto flush = [&] {
            ok = ok && m_to.insertRows(def, batch, true);
            batch.clear();
        };
        const bool read = m_from.loadRows(def, 0, [&](StoredRow &&row) {
            batch << std::move(row);
            if (batch.size() >= 5000)
                flush();
        });
        flush();
        if (!read || !ok) {
            m_error = QStringLiteral("%1: %2").arg(table.toUpper(), read ? m_to.lastError() : m_from.lastError());
            return false;
        }
        qint64 fromCount = 0, toCount = 0, version = 0;
        if (!m_from.tableState(table, &fromCount, &version) || !m_to.tableState(table, &toCount, &version)
            || fromCount != toCount) {
            m_error = QStringLiteral("%1: %2 rows read, %3 rows in the target.").arg(table.toUpper()).arg(fromCount).arg(toCount);
            return false;
        }
        m_report << QStringLiteral("%1 %2 rows").arg(table, -16).arg(toCount);
    }
    // Automatic keys continue where the old database left off.
    const QueryResult keys = m_from.select(QStringLiteral("SELECT table_name, last_key FROM bw_autokeys"));
    for (const QVariantList &row : keys.rows) {
        if (!m_to.execute(QStringLiteral("DELETE FROM bw_autokeys WHERE table_name = ?"), {row[0]})
            || !m_to.execute(QStringLiteral("INSERT INTO bw_autokeys (table_name, last_key) VALUES (?, ?)"),
                             {row[0], row[1].toLongLong()})) {
            m_error = m_to.lastError();
            return false;
        }
    }
    return true;
}

} // namespace bw
