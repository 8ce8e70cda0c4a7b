#include "numberrule.h"

namespace bw {

NumberRule::NumberRule(int width, int decimals, bool negative, QObject *parent)
    : QValidator(parent), m_width(width), m_decimals(decimals), m_negative(negative)
{
}

void NumberRule::set(int width, int decimals, bool negative)
{
    if (width == m_width && decimals == m_decimals && negative == m_negative)
        return;
    m_width = width;
    m_decimals = decimals;
    m_negative = negative;
    emit changed();
}

bool NumberRule::fits(const QString &text) const
{
    if (m_width > 0 && text.size() > m_width)
        return false;
    const auto digit = [&text](int at) { return at < text.size() && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9'; };
    int i = 0;
    if (i < text.size() && text.at(i) == u'-') {
        if (!m_negative)
            return false;
        ++i;
    }
    while (digit(i))
        ++i;
    // The sign and the whole part keep their room: a width of 8 with 2
    // decimals leaves 5 places before the point.
    const int wholeRoom = m_width > 0 ? m_width - (m_decimals > 0 ? m_decimals + 1 : 0) : -1;
    if (wholeRoom >= 0 && i > wholeRoom)
        return false;
    if (i == text.size())
        return true;
    if (text.at(i) != u'.' || m_decimals <= 0)
        return false;
    const int point = i++;
    while (digit(i))
        ++i;
    return i == text.size() && i - point - 1 <= m_decimals;
}

QValidator::State NumberRule::validate(QString &input, int &) const
{
    if (fits(input))
        return Acceptable;
    // A number shown with blanks around it (a stored value) may be typed over.
    return fits(input.trimmed()) ? Intermediate : Invalid;
}

} // namespace bw
