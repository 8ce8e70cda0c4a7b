#include "invitemcombo.h"

#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "framework/binding/sessionowner.h"

namespace bw {

InvItemCombo::InvItemCombo(QWidget *parent) : cboaed(parent)
{
    // The charge items only; the form names the table the menu edits.
    setrowsource([this]() {
        return queryitems(QStringLiteral("SELECT item_dsc, invitem_pk FROM inv_item WHERE itemtyp_fk = 1 "
                                         "ORDER BY item_dsc"),
                          QStringLiteral("tmpInvItems"));
    });
}

void InvItemCombo::showmenu()
{
    // Edit and Delete act on the item the combo shows.
    selectshown();
    cboaed::showmenu();
    refresh();
}

void InvItemCombo::refreshself()
{
    setCobjmode(m_billable && m_billable() ? QStringLiteral("M") : QStringLiteral("R"));
    cboaed::refreshself();
}

} // namespace bw
