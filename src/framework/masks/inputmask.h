#pragma once

#include <QList>
#include <QString>

namespace bw {

// An input format such as "(999) 999-9999" or "!AA", in the notation of
// docs/input-masks.md. It knows which positions take which characters and
// maps between the text a box shows and the value a field stores. An empty
// notation is the free mode: no positions, the text is the value.
class InputMask {
public:
    enum class Storage {
        TypedOnly,    // literals are shown in place but only typed characters are stored
        WithLiterals, // the value is stored as shown, literals included
    };
    enum class Slot { Digit, Letter, LetterOrDigit, Any };

    // A blank stands for a position nobody has typed into.
    static constexpr QChar blank = u' ';

    InputMask() = default;
    explicit InputMask(const QString &notation, Storage storage = Storage::TypedOnly,
                       bool upperCase = false);

    bool isFree() const { return m_cells.isEmpty(); }
    QString notation() const { return m_notation; }
    Storage storage() const { return m_storage; }
    // True when letters are turned to upper case, by the field or by a "!" of the notation.
    bool upperCases(int cell) const;

    int length() const { return int(m_cells.size()); }
    int slotCount() const;
    bool isLiteral(int cell) const { return m_cells.at(cell).literal; }
    QChar literal(int cell) const { return m_cells.at(cell).ch; }
    Slot slot(int cell) const { return m_cells.at(cell).slot; }

    // Whether a typed character may stand in a cell; blanks always may.
    bool accepts(int cell, QChar ch) const;
    // The character as the cell keeps it (upper-cased where the mask says so).
    QChar normalised(int cell, QChar ch) const;

    // The text shown for nothing typed: literals in place, blanks elsewhere.
    QString blankText() const;
    // Display text for a stored value. A value that does not fit is given
    // back unchanged, so a box can show it as it is instead of losing it.
    QString displayText(const QString &stored) const;
    // Stored value for a display text: typed characters, with literals in the
    // storing mode that keeps them. Trailing blanks are dropped; nothing typed
    // stores an empty value.
    QString storedValue(const QString &display) const;
    // Whether a stored value can be shown in the mask without losing characters.
    bool fits(const QString &stored) const;
    // Whether every position of a display text is typed.
    bool isComplete(const QString &display) const;
    // Whether a display text has no typed character at all.
    bool isBlank(const QString &display) const;

    // The same mask in the notation of QLineEdit::setInputMask, every position
    // optional so that a box may be left half typed.
    QString lineEditMask() const;

private:
    struct Cell {
        bool literal = false;
        QChar ch;
        Slot slot = Slot::Any;
        bool upper = false;
    };
    bool place(const QString &value, QString *display) const;
    bool placeSequentially(const QString &stored, QString *display) const;

    QString m_notation;
    Storage m_storage = Storage::TypedOnly;
    bool m_upperCase = false;
    QList<Cell> m_cells;
};

} // namespace bw
