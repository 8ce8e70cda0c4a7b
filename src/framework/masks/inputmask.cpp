/*
 * Parses a format into one cell per shown character and uses the cells to convert between shown
 * and stored text. A literal cell holds a fixed character; the others are slots that take a class
 * of characters. place() turns a stored value into shown text by trying two readings, and
 * storedValue() goes the other way. Both rely on a cell's index being its position in the shown
 * text.
 */
#include "inputmask.h"

namespace bw {

namespace {
bool isAsciiDigit(QChar ch)
{
    // Compared by range because QChar::isDigit() also accepts digits of other scripts.
    return ch >= u'0' && ch <= u'9';
}

// Characters QLineEdit gives a meaning in a mask; as literals they need a backslash.
bool isLineEditMetaChar(QChar ch)
{
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
    return meta.contains(ch);
}
} // namespace

// "(999) 999-9999" becomes 14 cells, 10 of them slots; "!AA" becomes two cells, both upper-cased.
InputMask::InputMask(const QString &notation, Storage storage, bool upperCase)
    : m_notation(notation), m_storage(storage), m_upperCase(upperCase)
{
    bool upper = false;
    for (qsizetype i = 0; i < notation.size(); ++i) {
        const QChar ch = notation.at(i);
        Cell cell;
        cell.upper = upper;
        switch (ch.unicode()) {
        case u'9':
            cell.slot = Slot::Digit;
            break;
        case u'A':
            cell.slot = Slot::Letter;
            break;
        case u'N':
            cell.slot = Slot::LetterOrDigit;
            break;
        case u'X':
            cell.slot = Slot::Any;
            break;
        case u'!':
            // The mark makes no cell and nothing switches it off again: in "A!A" it affects only
            // the second letter.
            upper = true;
            continue;
        case u'\\':
            // A backslash at the very end has nothing to quote: it is itself a literal.
            if (i + 1 < notation.size())
                ++i;
            // The quoted character loses its meaning as a slot: "\9" shows a 9 and takes no digit.
            cell.literal = true;
            cell.ch = notation.at(i);
            break;
        default:
            cell.literal = true;
            cell.ch = ch;
            break;
        }
        m_cells.append(cell);
    }
}

bool InputMask::upperCases(int cell) const
{
    return m_upperCase || m_cells.at(cell).upper;
}

int InputMask::slotCount() const
{
    int n = 0;
    for (const Cell &c : m_cells)
        n += c.literal ? 0 : 1;
    return n;
}

bool InputMask::accepts(int cell, QChar ch) const
{
    const Cell &c = m_cells.at(cell);
    // This comes before the blank test, so a blank is refused on a literal cell unless the literal
    // is itself a blank.
    if (c.literal)
        return ch == c.ch;
    if (ch == blank)
        return true;
    switch (c.slot) {
    case Slot::Digit:
        return isAsciiDigit(ch);
    case Slot::Letter:
        return ch.isLetter();
    case Slot::LetterOrDigit:
        return ch.isLetter() || isAsciiDigit(ch);
    case Slot::Any:
        return ch.isPrint();
    }
    return false;
}

QChar InputMask::normalised(int cell, QChar ch) const
{
    // Literals keep the case they were written in, even when the whole field is upper-cased.
    return (!m_cells.at(cell).literal && upperCases(cell)) ? ch.toUpper() : ch;
}

QString InputMask::blankText() const
{
    QString text;
    text.reserve(m_cells.size());
    for (const Cell &c : m_cells)
        text.append(c.literal ? c.ch : blank);
    return text;
}

// Puts each character into the next slot, stepping over literals: with "(999) 999-9999",
// "5551234567" becomes "(555) 123-4567". A short value leaves the remaining slots blank, and one
// with too many characters fails. The output is written only on success, so place() can try its
// other reading afterwards.
bool InputMask::placeSequentially(const QString &stored, QString *display) const
{
    QString text = blankText();
    int cell = 0;
    for (QChar ch : stored) {
        while (cell < length() && m_cells.at(cell).literal)
            ++cell;
        if (cell >= length() || !accepts(cell, ch))
            return false;
        text[cell] = normalised(cell, ch);
        ++cell;
    }
    *display = text;
    return true;
}

bool InputMask::place(const QString &value, QString *display) const
{
    // Trailing blanks carry nothing (fixed-width fields come padded with them).
    qsizetype size = value.size();
    while (size > 0 && value.at(size - 1) == blank)
        --size;
    const QString stored = value.left(size);
    if (stored.isEmpty()) {
        *display = blankText();
        return true;
    }

    // A value in the shown layout (literals in place) is taken position by
    // position; otherwise its characters fill the positions in turn. Values
    // kept before a format changed may come either way.
    auto positional = [&]() {
        // Keeps the index passed to accepts() within the cells.
        if (stored.size() > length())
            return false;
        QString text = blankText();
        for (int i = 0; i < stored.size(); ++i) {
            if (!accepts(i, stored.at(i)))
                return false;
            text[i] = normalised(i, stored.at(i));
        }
        *display = text;
        return true;
    };
    // The order decides when both readings fit. With the format "19" (literal 1, one digit), the
    // stored value "1" shows as "1 " when literals are stored, but as "11" when only typed
    // characters are.
    if (m_storage == Storage::WithLiterals)
        return positional() || placeSequentially(stored, display);
    return placeSequentially(stored, display) || positional();
}

QString InputMask::displayText(const QString &stored) const
{
    if (isFree())
        return stored;
    QString display;
    return place(stored, &display) ? display : stored;
}

bool InputMask::fits(const QString &stored) const
{
    QString display;
    return isFree() || place(stored, &display);
}

bool InputMask::isComplete(const QString &display) const
{
    if (isFree())
        return true;
    for (int i = 0; i < length(); ++i) {
        // A text shorter than the mask counts as having its remaining slots untyped.
        if (!m_cells.at(i).literal && (i >= display.size() || display.at(i) == blank))
            return false;
    }
    return true;
}

bool InputMask::isBlank(const QString &display) const
{
    if (isFree())
        return display.isEmpty();
    for (int i = 0; i < length() && i < display.size(); ++i) {
        if (!m_cells.at(i).literal && display.at(i) != blank)
            return false;
    }
    return true;
}

QString InputMask::storedValue(const QString &display) const
{
    if (isFree())
        return display;
    if (isBlank(display))
        return QString();

    // Cut or filled up to the mask's length, so that the loops below can index it by cell.
    QString padded = display.left(length());
    while (padded.size() < length())
        padded.append(m_cells.at(padded.size()).literal ? m_cells.at(padded.size()).ch : blank);

    int lastTyped = -1;
    for (int i = 0; i < length(); ++i) {
        if (!m_cells.at(i).literal && padded.at(i) != blank)
            lastTyped = i;
    }

    QString value;
    // Blanks between typed characters are kept, so later ones return to their own slots: "(555)
    // -4567" stores "555   4567".
    if (m_storage == Storage::TypedOnly) {
        for (int i = 0; i <= lastTyped; ++i) {
            if (!m_cells.at(i).literal)
                value.append(normalised(i, padded.at(i)));
        }
        return value;
    }
    // Literals directly after the last typed character are stored too: with "99/99", "12/  "
    // stores "12/".
    int end = lastTyped + 1;
    while (end < length() && m_cells.at(end).literal)
        ++end;
    for (int i = 0; i < end; ++i)
        value.append(normalised(i, padded.at(i)));
    return value;
}

QString InputMask::lineEditMask() const
{
    if (isFree())
        return QString();
    QString mask;
    bool upper = false;
    for (int i = 0; i < length(); ++i) {
        const Cell &c = m_cells.at(i);
        // In Qt's notation ">" starts upper-casing and "!" ends case conversion, so a mark is
        // written only where the state changes: "A!A" gives "a>a".
        if (!c.literal && upperCases(i) != upper) {
            upper = upperCases(i);
            mask.append(upper ? u'>' : u'!');
        }
        if (c.literal) {
            if (isLineEditMetaChar(c.ch))
                mask.append(u'\\');
            mask.append(c.ch);
            continue;
        }
        switch (c.slot) {
        case Slot::Digit:
            mask.append(u'0');
            break;
        case Slot::Letter:
            mask.append(u'a');
            break;
        case Slot::LetterOrDigit:
            mask.append(u'n');
            break;
        case Slot::Any:
            mask.append(u'x');
            break;
        }
    }
    return mask;
}

} // namespace bw
