#pragma once

#include "framework/buttons/cmdbase.h"

#include <functional>

namespace bw {

// A command button enabled exactly while a condition of the screen holds,
// looked at on every refresh.
class StateButton : public cmdbase {
    Q_OBJECT
public:
    explicit StateButton(QWidget *parent = nullptr);
    // Without a condition the button is always enabled.
    void setenabledwhen(std::function<bool()> condition) { m_enabledWhen = std::move(condition); }
    void refreshself() override;

private:
    std::function<bool()> m_enabledWhen;
};

} // namespace bw
