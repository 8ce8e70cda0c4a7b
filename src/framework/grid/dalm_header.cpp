/*
 * Sorts the grid's cursor by this header's order when clicked, then goes to the first row and
 * refreshes the grid.
 */
#include "dalm_header.h"

#include "gengrid.h"

#include "data/cursor/cursor.h"

namespace bw {

dalm_header::dalm_header(gengrid *grid, int column)
    : QObject(grid), m_grid(grid), m_column(column)
{
}

void dalm_header::click()
{
    const QString tag = m_order.trimmed().toUpper();
    Cursor *c = m_grid->cursor();
    if (tag.isEmpty() || !c)
        return;
    // Starting from another order with m_dir "A", successive clicks sort ascending, descending,
    // ascending; with "D" they begin descending.
    const bool repeat = c->order().trimmed().toUpper() == tag;
    bool descending = false;
    if (m_dir.trimmed().toUpper() == QLatin1String("D")) {
        descending = !repeat;
        if (repeat)
            m_dir = QStringLiteral("A");
    } else {
        descending = repeat;
        if (repeat)
            m_dir = QStringLiteral("D");
    }
    if (!c->setOrder(tag, descending))
        return;
    c->goTop();
    m_grid->refreshcontainer();
}

} // namespace bw
