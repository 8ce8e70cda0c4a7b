/*
 * Ties one grid of invoice lines to the working set it edits. Add and Delete change the working
 * set first, and only when that succeeds is the grid refreshed and changed() emitted. setup() has
 * to come first, since both do nothing without a working set.
 */
#include "invoicelinespage.h"
#include "invoiceworkset.h"
#include "linegrid.h"

#include "framework/base/frmbw.h"

#include <QMetaMethod>

namespace bw {

InvoiceLinesPage::InvoiceLinesPage(QWidget *parent) : pgbw(parent) {}

LineGrid *InvoiceLinesPage::grid() const { return findChild<LineGrid *>(); }

void InvoiceLinesPage::setup(InvoiceWorkSet *work, Cursor *set, const QString &types)
{
    m_work = work;
    m_set = set;
    grid()->setset(work, set, types);
    connect(grid(), &LineGrid::changed, this, &InvoiceLinesPage::changed);
}

void InvoiceLinesPage::donew()
{
    if (!m_work || !m_work->addline(m_set))
        return;
    grid()->refreshgrid();
    emit changed();
    grid()->editcell(0);
}

void InvoiceLinesPage::dodelete()
{
    if (!m_work || !m_work->deleteline(m_set))
        return;
    grid()->refreshgrid();
    emit changed();
}

bool InvoiceLinesPage::dosave()
{
    // Finds the form's dosave() by name at run time, so the page need not know the form's class.
    // The call is direct because its result is returned at once; a form without the method gives
    // false.
    if (auto *f = form())
        if (int index = f->metaObject()->indexOfMethod("dosave()"); index >= 0) {
            bool saved = false;
            f->metaObject()->method(index).invoke(f, Qt::DirectConnection, Q_RETURN_ARG(bool, saved));
            return saved;
        }
    return false;
}

} // namespace bw
