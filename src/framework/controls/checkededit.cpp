/*
 * Separates the text shown from the value taken: code sets both at once, while typing reaches the
 * value only through validateentry and the subclass's check.
 */
#include "checkededit.h"

namespace bw {

CheckedEdit::CheckedEdit(QWidget *parent) : txtbase(parent) {}

void CheckedEdit::setValue(const QString &value)
{
    showvalue(value);
    take(value);
}

bool CheckedEdit::validateentry()
{
    const TimeCheck result = check(shownText());
    if (!result.valid) {
        refuse();
        showvalue(QString());
        take(QString());
        return false;
    }
    showvalue(result.value);
    take(result.value);
    return true;
}

void CheckedEdit::take(const QString &value)
{
    // Refusing an entry when the value is already empty therefore emits nothing.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

} // namespace bw
