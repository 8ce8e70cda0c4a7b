/*
 * Single-line box that limits input to its bound number field and moves the focus on when full.
 * The number rule depends on the binding, so refreshself() works it out again at each refresh,
 * before the display mode is applied.
 */
#include "txtbw.h"

#include "displaymode.h"
#include "refreshcontrols.h"

#include "framework/binding/fieldbinding.h"
#include "framework/masks/numberrule.h"

#include "data/schema/field.h"

namespace bw {

namespace {
// QLineEdit's default maximum length, taken to mean that no limit was set.
constexpr int Unlimited = 32767;
}

txtbw::txtbw(QWidget *parent)
    : QLineEdit(parent)
{
    // Connected before movewhenfull(), so valueChanged goes out before the focus moves.
    connect(this, &QLineEdit::textEdited, this, &txtbw::valueChanged);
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
    applynumberrule();
    displaymode::applytext(this, m_mode, false);
}

void txtbw::setLnegative(bool allowed)
{
    m_negative = allowed;
    applynumberrule();
}

void txtbw::applynumberrule()
{
    const FieldBinding *binding = FieldBinding::of(this);
    Field field;
    const bool number = binding && binding->fielddef(&field)
                        && (field.type == FieldType::Decimal || field.type == FieldType::Integer);
    if (!number) {
        // Only the box's own rule is taken off; a validator set by someone else stays. The rule
        // object is kept for a later number binding.
        if (m_numbers && validator() == m_numbers)
            setValidator(nullptr);
        return;
    }
    if (!m_numbers)
        m_numbers = new NumberRule(field.width, field.decimals, m_negative, this);
    else
        m_numbers->set(field.width, field.decimals, m_negative);
    if (validator() != m_numbers)
        setValidator(m_numbers);
}

// With a maximum of 5, typing the fifth character at the end moves on; an edit that leaves the
// cursor at 3 does not.
void txtbw::movewhenfull()
{
    if (maxLength() < Unlimited && text().size() >= maxLength() && cursorPosition() == text().size())
        focusNextChild();
}

} // namespace bw
