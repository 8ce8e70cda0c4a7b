#include "cboampm.h"

#include "framework/base/displaymode.h"
#include "framework/binding/fieldbinding.h"

namespace bw {

cboampm::cboampm(QWidget *parent) : QComboBox(parent)
{
    addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    setCurrentIndex(-1);
    // It sits beside the time its label names, with no caption of its own.
    setAccessibleName(tr("AM/PM"));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit valueChanged(value()); });
}

void cboampm::setValue(const QString &value)
{
    setCurrentIndex(findText(value.trimmed().toUpper(), Qt::MatchExactly));
}

void cboampm::refreshself()
{
    displaymode::applycombo(this, m_cobjmode, false);
}

QString cboampm::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void cboampm::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

} // namespace bw
