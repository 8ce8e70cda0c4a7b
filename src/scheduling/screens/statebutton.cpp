#include "statebutton.h"

namespace bw {

StateButton::StateButton(const QString &caption, std::function<bool()> enabledWhen, QWidget *parent)
    : cmdbase(parent), m_enabledWhen(std::move(enabledWhen))
{
    setText(caption);
}

void StateButton::refreshself()
{
    setCobjmode(m_enabledWhen() ? QStringLiteral("E") : QStringLiteral("D"));
    cmdbase::refreshself();
}

} // namespace bw
