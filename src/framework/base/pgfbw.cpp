/*
 * Tracks the active page separately from QTabWidget's current index, so that a page can refuse to
 * be left. addpage() creates pages, and each switch, by user or program, ends in changed().
 */
#include "pgfbw.h"

#include "pgbw.h"

namespace bw {

pgfbw::pgfbw(QWidget *parent)
    : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &pgfbw::changed);
}

pgbw *pgfbw::addpage(const QString &caption)
{
    auto *page = new pgbw(this);
    addTab(page, caption);
    return page;
}

pgbw *pgfbw::page(int index) const
{
    return qobject_cast<pgbw *>(widget(index));
}

pgbw *pgfbw::activepage() const
{
    return page(m_active);
}

bool pgfbw::setactivepage(int index)
{
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    return m_active == index;
}

bool pgfbw::setactivepage(pgbw *page)
{
    return setactivepage(indexOf(page));
}

// Qt has already switched when this runs, while m_active still names the old page. Going from 0 to
// 2 with a refusal, setCurrentIndex(0) switches back; m_restoring makes the nested call return, so
// page 0 is not activated again.
void pgfbw::changed(int index)
{
    if (m_restoring)
        return;
    pgbw *leaving = page(m_active);
    if (leaving && m_active != index && leaving->ledittab() && !leaving->calias().trimmed().isEmpty()
        && !leaving->checkforchanges()) {
        m_restoring = true;
        setCurrentIndex(m_active);
        m_restoring = false;
        return;
    }
    m_active = index;
    if (pgbw *entered = page(index))
        entered->activate();
}

} // namespace bw
