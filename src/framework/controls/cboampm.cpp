#include "cboampm.h"

namespace bw {

cboampm::cboampm(QWidget *parent) : QComboBox(parent)
{
    addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit valueChanged(value()); });
}

void cboampm::setValue(const QString &value)
{
    setCurrentIndex(findText(value.trimmed().toUpper(), Qt::MatchExactly));
}

} // namespace bw
