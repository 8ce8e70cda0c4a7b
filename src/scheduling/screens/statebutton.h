#pragma once

#include "framework/buttons/cmdbase.h"

#include <functional>

namespace bw {

// A command button enabled exactly while a condition of the screen holds,
// looked at on every refresh.
class StateButton : public cmdbase {
    Q_OBJECT
public:
    StateButton(const QString &caption, std::function<bool()> enabledWhen, QWidget *parent = nullptr);
    void refreshself() override;

private:
    std::function<bool()> m_enabledWhen;
};

} // namespace bw
