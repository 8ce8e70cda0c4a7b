/*
 * Picks each item's colour from its own pair and the colour given just before.
 */
#include "colouralternation.h"

namespace bw {

ColourAlternation::ColourAlternation(const QColor &titleBarColour)
    : m_titleBar(titleBarColour), m_previous(Qt::black)
{
}

QColor ColourAlternation::next(const QDate &day, bool tentative)
{
    if (day != m_day) {
        m_day = day;
        m_previous = QColor(Qt::black);
    }
    const QColor first = tentative ? paleYellow() : m_titleBar;
    const QColor second = tentative ? yellow() : lightBlue();
    // With a red title bar, ordinary, ordinary, tentative gives red, light blue, pale yellow.
    m_previous = (m_previous.rgb() == first.rgb()) ? second : first;
    return m_previous;
}

} // namespace bw
