#pragma once

#include "framework/base/cbobw.h"

namespace bw {

// The client combo of a session: its manage menu opens the clients screen
// as a dialog, on the chosen client when there is one.
class ClientCombo : public cbobw {
    Q_OBJECT
public:
    explicit ClientCombo(QWidget *parent = nullptr);
    void showmenu() override;
};

} // namespace bw
