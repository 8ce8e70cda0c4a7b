/*
 * Works out the button's mode from its condition before the base refresh, which then draws it.
 */
#include "statebutton.h"

namespace bw {

StateButton::StateButton(QWidget *parent) : cmdbase(parent) {}

void StateButton::refreshself()
{
    setCobjmode(!m_enabledWhen || m_enabledWhen() ? QStringLiteral("E") : QStringLiteral("D"));
    cmdbase::refreshself();
}

} // namespace bw
