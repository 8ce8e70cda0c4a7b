/*
 * Offers half-hour times in an editable combo box and takes other text as well. Typed text becomes
 * a list item once editing finishes, while text set from code is only shown until then.
 */
#include "cbotime.h"

#include "timerules.h"

#include "framework/binding/fieldbinding.h"

#include <QLineEdit>

namespace bw {

cbotime::cbotime(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // The box's own rule decides what joins the list, not the toolkit's.
    setInsertPolicy(QComboBox::NoInsert);
    // The list is filled and the choice cleared before the signals are connected, so construction
    // announces no value.
    populatevalues();
    setCurrentIndex(-1);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &cbotime::validateentry);
    connect(this, &QComboBox::currentTextChanged, this, &cbotime::valueChanged);
}

void cbotime::populatevalues()
{
    clear();
    addItems(timerules::halfhourtimes());
}

void cbotime::validateentry()
{
    const QString text = currentText();
    if (text.isEmpty())
        return;
    int index = findText(text, Qt::MatchExactly);
    if (index < 0) {
        addItem(text);
        // The new item went in last: with 10 items before, it has index 10.
        index = count() - 1;
    }
    setCurrentIndex(index);
}

void cbotime::setValue(const QString &value)
{
    const int index = findText(value, Qt::MatchExactly);
    if (index >= 0)
        setCurrentIndex(index);
    else
        setEditText(value);
}

QString cbotime::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void cbotime::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

} // namespace bw
