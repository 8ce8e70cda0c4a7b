/*
 * Passes the holder's session and alias to editops and refreshes the holder afterwards.
 */
#include "rowediting.h"

#include "editops.h"

namespace bw {

void RowEditing::newrow()
{
    editops::appendrow(editsession(), m_calias);
    editrefresh();
}

// False means either a failed check or a failed commit; in both cases no refresh follows.
bool RowEditing::saverow()
{
    if (!editvalidate())
        return false;
    const bool saved = editops::commitrow(editsession(), m_calias);
    if (saved)
        editrefresh();
    return saved;
}

void RowEditing::revertrow()
{
    editops::revertrow(editsession(), m_calias);
    editrefresh();
}

void RowEditing::deleterow()
{
    editops::deleterow(editsession(), m_calias, [this] { editrefresh(); });
}

} // namespace bw
