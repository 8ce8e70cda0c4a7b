/*
 * Passes alias calls straight to the data session and wraps the selected cursor as report rows.
 */
#include "output/print/dataprintsession.h"

#include "data/session/datasession.h"

namespace bw::output {

DataPrintSession::DataPrintSession(DataSession &session)
    : m_session(session)
{
}

DataPrintSession::~DataPrintSession() = default;

QString DataPrintSession::selectedAlias() const
{
    return m_session.selectedAlias();
}

bool DataPrintSession::isOpen(const QString &alias) const
{
    return m_session.isOpen(alias);
}

bool DataPrintSession::select(const QString &alias)
{
    return m_session.select(alias);
}

const ReportRows *DataPrintSession::selectedRows() const
{
    Cursor *cursor = m_session.selected();
    if (!cursor)
        return nullptr;
    // Each call replaces the wrapper made before, so a pointer from an earlier call must not be
    // used after the next one.
    m_rows = std::make_unique<CursorRows>(*cursor);
    return m_rows.get();
}

} // namespace bw::output
