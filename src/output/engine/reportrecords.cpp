/*
 * Holds the current rows in one process-wide table keyed by lower-cased name. ReportValues copies
 * them when it is constructed, so a row set later does not reach an object that already exists.
 */
#include "output/engine/reportrecords.h"

namespace bw::output {

namespace {
QHash<QString, QVariantHash> &store()
{
    static QHash<QString, QVariantHash> tables;
    return tables;
}
} // namespace

namespace records {
void set(const QString &table, const QVariantHash &fields)
{
    store().insert(table.toLower(), fields);
}

void remove(const QString &table)
{
    store().remove(table.toLower());
}

QVariantHash get(const QString &table)
{
    return store().value(table.toLower());
}

QStringList names()
{
    QStringList list = store().keys();
    list.sort();
    return list;
}
} // namespace records

ReportRecordScope::ReportRecordScope(const QString &table, const QVariantHash &fields)
    : m_table(table.toLower())
    , m_hadPrevious(store().contains(m_table))
    , m_previous(store().value(m_table))
{
    // The initialisers have saved the old row by now; set() first would lose it.
    records::set(m_table, fields);
}

ReportRecordScope::~ReportRecordScope()
{
    // The flag tells a table that was absent from one whose row was empty.
    if (m_hadPrevious)
        records::set(m_table, m_previous);
    else
        records::remove(m_table);
}

} // namespace bw::output
