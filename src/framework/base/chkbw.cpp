/*
 * A check box that reports its state as valueChanged and leaves the bound field name to
 * FieldBinding, keeping no copy of it.
 */
#include "chkbw.h"

#include "framework/binding/fieldbinding.h"

namespace bw {

chkbw::chkbw(QWidget *parent) : chkbw(QString(), parent) {}

chkbw::chkbw(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    // toggled also comes when code calls setChecked, but not when the state stays the same.
    connect(this, &QCheckBox::toggled, this, &chkbw::valueChanged);
}

QString chkbw::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void chkbw::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

} // namespace bw
