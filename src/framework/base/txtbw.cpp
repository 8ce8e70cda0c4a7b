#include "txtbw.h"

#include "displaymode.h"
#include "refreshcontrols.h"

#include "framework/binding/fieldbinding.h"

namespace bw {

namespace {
constexpr int Unlimited = 32767;
}

txtbw::txtbw(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &txtbw::movewhenfull);
}

QString txtbw::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void txtbw::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

void txtbw::refresh()
{
    refreshcontrol(this);
}

void txtbw::refreshself()
{
    displaymode::applytext(this, m_mode, false);
}

void txtbw::movewhenfull()
{
    if (maxLength() < Unlimited && text().size() >= maxLength() && cursorPosition() == text().size())
        focusNextChild();
}

} // namespace bw
