#include "edtbw.h"

#include "displaymode.h"
#include "refreshcontrols.h"

#include "framework/binding/fieldbinding.h"

namespace bw {

edtbw::edtbw(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, &edtbw::valueChanged);
}

QString edtbw::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void edtbw::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

void edtbw::refresh()
{
    refreshcontrol(this);
}

void edtbw::refreshself()
{
    displaymode::applytext(this, m_mode, false);
}

} // namespace bw
