#include "storecopy.h"

#include "store.h"

#include "data/values/fieldvalue.h"

#include <QCoreApplication>

namespace bw {

namespace {
constexpr int kPage = 5000;
}

bool StoreCopy::run()
{
    m_report.clear();
    m_error.clear();
    if (!targetEmpty())
        return false;
    const QStringList tables = m_from.tables();
    for (const QString &table : tables) {
        const TableDef def = m_from.describe(table);
        qint64 count = 0;
        if (!copyTable(def, &count))
            return false;
        m_report << QStringLiteral("%1 %2 rows").arg(table, -16).arg(count);
    }
    return copyKeyCounters();
}

bool StoreCopy::targetEmpty()
{
    for (const QString &table : m_to.tables()) {
        qint64 count = 0, version = 0;
        if (!m_to.tableState(table, &count, &version)) {
            m_error = QStringLiteral("%1: %2").arg(table.toUpper(), m_to.lastError());
            return false;
        }
        if (count > 0) {
            m_error = QCoreApplication::translate("bw::StoreCopy", "The target already holds rows of %1; copy only into an empty database.")
                          .arg(table.toUpper());
            return false;
        }
    }
    return true;
}

bool StoreCopy::copyTable(const TableDef &def, qint64 *count)
{
    *count = 0;
    const auto failed = [&](const QString &why) {
        m_error = QStringLiteral("%1: %2").arg(def.name.toUpper(), why);
        return false;
    };
    // The indexes are built once over all rows, after them: cheaper than
    // keeping them up to date row by row.
    if (!m_to.createTable(def) || !m_to.dropIndexes(def.name))
        return failed(m_to.lastError());
    const auto into = [](QList<StoredRow> &rows) { return [&rows](StoredRow &&row) { rows << std::move(row); }; };
    qint64 after = 0;
    for (;;) {
        QList<StoredRow> page, stored;
        if (!m_from.loadPage(def, after, kPage, into(page)))
            return failed(m_from.lastError());
        if (page.isEmpty()) {
            // Nothing in the target beyond the rows copied.
            if (!m_to.loadPage(def, after, 1, into(stored)))
                return failed(QCoreApplication::translate("bw::StoreCopy", "the rows could not be read back."));
            if (!stored.isEmpty())
                return failed(QCoreApplication::translate("bw::StoreCopy", "the target holds rows the source has not."));
            return m_to.createIndexes(def) || failed(m_to.lastError());
        }
        if (!m_to.insertRows(def, page, true))
            return failed(m_to.lastError());
        // Each page read back from the target and compared with what was
        // read from the source, value by value.
        if (!m_to.loadPage(def, after, kPage, into(stored)))
            return failed(QCoreApplication::translate("bw::StoreCopy", "the rows could not be read back."));
        const QString difference = samePage(def, page, stored);
        if (!difference.isEmpty())
            return failed(difference);
        *count += page.size();
        after = page.last().rowid;
    }
}

QString StoreCopy::samePage(const TableDef &def, const QList<StoredRow> &source, const QList<StoredRow> &target)
{
    for (qsizetype i = 0; i < source.size(); ++i) {
        const StoredRow &a = source[i];
        const StoredRow *b = i < target.size() ? &target[i] : nullptr;
        QString difference;
        if (!b || b->rowid != a.rowid)
            difference = QCoreApplication::translate("bw::StoreCopy", "is missing");
        else if (b->deleted != a.deleted)
            difference = QCoreApplication::translate("bw::StoreCopy", "differs in its deleted mark");
        for (int f = 0; f < def.fields.size() && difference.isEmpty(); ++f)
            if (!fieldvalue::equal(def.fields[f], a.values.value(f), b->values.value(f)))
                difference = QCoreApplication::translate("bw::StoreCopy", "differs in %1").arg(def.fields[f].name.toUpper());
        if (!difference.isEmpty())
            return QCoreApplication::translate("bw::StoreCopy", "row %1 %2 in the target.").arg(a.rowid).arg(difference);
    }
    if (target.size() > source.size())
        return QCoreApplication::translate("bw::StoreCopy", "the target holds rows the source has not.");
    return QString();
}

bool StoreCopy::copyKeyCounters()
{
    // Automatic keys continue where the old database left off.
    const QueryResult keys = m_from.select(QStringLiteral("SELECT table_name, last_key FROM bw_autokeys"));
    if (!keys.ok) {
        m_error = keys.error;
        return false;
    }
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
