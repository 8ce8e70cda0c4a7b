#pragma once

#include "framework/toolbar/xtbr.h"

#include <memory>

namespace bw {

class ExitPastModal;

// The main toolbar: the five everyday screens and Exit, in one column at
// the main window's left edge.
class tbrbw : public xtbr {
    Q_OBJECT
public:
    explicit tbrbw(QWidget *parent = nullptr);
    ~tbrbw() override;

    // Launch buttons are enabled exactly while no modal screen is active.
    void refreshtoolbar() override;
    // Closes an active modal screen first, then releases the toolbar.
    void exit();

    static QStringList launchButtons();

private:
    std::unique_ptr<ExitPastModal> m_exitPastModal;
};

} // namespace bw
