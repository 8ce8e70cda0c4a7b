#pragma once

#include "data/core/prompt.h"

class QMessageBox;
class QWidget;

namespace bw {

// The prompter of the running program: message boxes with the exact title,
// icon kind and button set, and the transient notice window.
class WidgetPrompter : public Prompter {
public:
    Answer ask(const Message &message) override;
    void notice(const QString &text) override;
    void clearnotice() override;

    // The box ask() shows, not yet shown; the caller owns it.
    static QMessageBox *buildBox(const Message &message, QWidget *parent = nullptr);
    // The answer a clicked standard button stands for.
    static Answer answerOf(int standardButton);
};

} // namespace bw
