/*
 * An editable combo that converts between its text and an integer for the bound field. Zero and an
 * empty box are the same thing: value() reads both as 0, and setValue() shows 0 as empty text.
 */
#include "tracknumbercombo.h"

#include "tracksheetset.h"

#include "framework/base/displaymode.h"
#include "framework/binding/fieldbinding.h"

#include <QIntValidator>
#include <QLineEdit>

namespace bw {

TrackNumberCombo::TrackNumberCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    for (int n = 1; n <= TrackSheetSet::ListedTracks; ++n)
        addItem(QString::number(n));
    lineEdit()->setValidator(new QIntValidator(0, 999, this));
    lineEdit()->setMaxLength(3);
    setMaxVisibleItems(16);
    // Adding the first item to an empty combo makes it current, so the choice is cleared again.
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!m_setting)
            emit valueChanged();
    });
}

QVariant TrackNumberCombo::value() const
{
    return currentText().trimmed().toInt();
}

void TrackNumberCombo::setValue(const QVariant &value)
{
    const int number = value.toInt();
    // Keeps valueChanged from firing for a value set by code.
    m_setting = true;
    const int index = number > 0 ? findText(QString::number(number)) : -1;
    setCurrentIndex(index);
    // A number outside the list, such as 200, has index -1 and shows only through this text.
    setEditText(number > 0 ? QString::number(number) : QString());
    m_setting = false;
}

QString TrackNumberCombo::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void TrackNumberCombo::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

void TrackNumberCombo::refreshself()
{
    displaymode::applycombo(this, m_mode, false);
}

} // namespace bw
