#include "chkbw.h"

#include "framework/binding/fieldbinding.h"

namespace bw {

chkbw::chkbw(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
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
