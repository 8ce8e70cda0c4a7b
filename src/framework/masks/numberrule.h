#pragma once

#include <QValidator>

namespace bw {

// What a number box lets the user type: digits, at most `decimals` of them
// after a point, and a leading minus when `negative` is allowed, in at most
// `width` characters, the point and the sign counted as the table files
// store numbers (a width of 8 with 2 decimals holds 99999.99). Letters,
// exponents and numbers too wide for the field cannot be typed or pasted.
// A lone sign or point passes here; the field itself refuses it when the
// entry is complete.
class NumberRule : public QValidator {
    Q_OBJECT
public:
    NumberRule(int width, int decimals, bool negative, QObject *parent = nullptr);

    int width() const { return m_width; }
    int decimals() const { return m_decimals; }
    bool negative() const { return m_negative; }
    void set(int width, int decimals, bool negative);

    // True when the text may stand in the box.
    bool fits(const QString &text) const;
    State validate(QString &input, int &pos) const override;

private:
    int m_width;
    int m_decimals;
    bool m_negative;
};

} // namespace bw
