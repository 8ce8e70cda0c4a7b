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
        QList<ComboItem> items;
        DataSession *ds = sessionOf(this);
        if (!ds || !safeselect(*ds,
                               QStringLiteral("SELECT item_dsc, invitem_pk FROM inv_item WHERE itemtyp_fk = 1 "
                                              "ORDER BY item_dsc"),
                               QStringLiteral("tmpInvItems")))
            return items;
        const Cursor *c = ds->cursor(QStringLiteral("tmpInvItems"));
        for (int i = 0; i < c->count(); ++i)
            items.append(ComboItem{c->valueAt(i, 0).toString().trimmed(), c->valueAt(i, 1)});
        return items;
    });
}

void InvItemCombo::showmenu()
{
    // Edit and Delete act on the item the combo shows.
    if (DataSession *ds = sessionOf(this); ds && hasselection())
        if (Cursor *items = ds->cursor(QStringLiteral("inv_item"))) {
            const int key = items->fieldIndex(QStringLiteral("invitem_pk"));
            for (int i = 0; i < items->count(); ++i)
                if (items->valueAt(i, key) == value()) {
                    items->goIndex(i);
                    break;
                }
        }
    cboaed::showmenu();
    refresh();
}

void InvItemCombo::refreshself()
{
    setCobjmode(m_billable && m_billable() ? QStringLiteral("M") : QStringLiteral("R"));
    cboaed::refreshself();
}

} // namespace bw
