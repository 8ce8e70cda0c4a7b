#pragma once

#include <QLabel>

namespace bw {

// A small window with a short notice that must not stop the user: it
// disappears at the next key press or mouse click anywhere in the program.
class TransientNotice : public QLabel {
    Q_OBJECT
public:
    // Shows the notice, replacing one still shown.
    static TransientNotice *display(const QString &text);
    // The notice now shown, or nullptr.
    static TransientNotice *current();
    // Takes the notice now shown away.
    static void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TransientNotice(const QString &text);
    void dismiss();
};

} // namespace bw
