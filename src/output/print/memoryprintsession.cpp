/*
 * Holds in-memory cursors in a map keyed by lowercased alias, so that lookups ignore case.
 * Creating or selecting a cursor moves the selection, and closing the selected one clears it.
 */
#include "output/print/memoryprintsession.h"

namespace bw::output {

MemoryRows &MemoryPrintSession::create(const QString &alias, const QStringList &fields)
{
    // An existing cursor keeps its object and only gets new fields, so references from an earlier
    // create stay valid.
    auto &cursor = m_cursors[alias.toLower()];
    if (!cursor)
        cursor = std::make_shared<MemoryRows>(fields);
    else
        cursor->setFields(fields);
    m_selected = alias.toLower();
    return *cursor;
}

void MemoryPrintSession::close(const QString &alias)
{
    m_cursors.remove(alias.toLower());
    if (m_selected == alias.toLower())
        m_selected.clear();
}

bool MemoryPrintSession::isOpen(const QString &alias) const
{
    return m_cursors.contains(alias.toLower());
}

bool MemoryPrintSession::select(const QString &alias)
{
    if (!isOpen(alias))
        return false;
    m_selected = alias.toLower();
    return true;
}

const ReportRows *MemoryPrintSession::selectedRows() const
{
    const auto it = m_cursors.constFind(m_selected);
    return it == m_cursors.cend() ? nullptr : it->get();
}

} // namespace bw::output
