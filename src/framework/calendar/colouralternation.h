#pragma once

#include <QColor>
#include <QDate>

namespace bw {

// Colours for the items of a calendar walked in date-and-time order, so that
// neighbouring items of one day stand apart: each booking takes the first
// colour of its pair unless the item before it on the same day has exactly
// that colour, then the second. Tentative bookings have a yellow pair.
class ColourAlternation {
public:
    explicit ColourAlternation(const QColor &titleBarColour);

    QColor next(const QDate &day, bool tentative);

    static QColor lightBlue() { return QColor(227, 235, 246); }
    static QColor paleYellow() { return QColor(255, 255, 128); }
    static QColor yellow() { return QColor(255, 255, 0); }

private:
    QColor m_titleBar;
    QDate m_day;
    QColor m_previous;
};

} // namespace bw
