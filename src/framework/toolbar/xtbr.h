#pragma once

#include <QToolBar>

class QAction;

namespace bw {

// Base of the program's toolbars: launches screens, switches its buttons
// and, when released, closes every screen and ends the event loop.
class xtbr : public QToolBar {
    Q_OBJECT
public:
    explicit xtbr(const QString &title, QWidget *parent = nullptr);
    ~xtbr() override;

    // A command button directly on the toolbar; `name` is its object name.
    QAction *addButton(const QString &name, const QString &caption, const QIcon &icon);
    QAction *button(const QString &name) const;

    // Opens the screen unless a modal screen is active; one instance per screen.
    void doform(const QString &form);
    // Disables every button but those whose name begins with "cmdexit".
    void disablebuttons();
    void enablebuttons();
    // True when a screen is active and that screen is modal.
    bool isactiveformmodal() const;

    // Brings the buttons up to date with the active screen.
    virtual void refreshtoolbar();

    // A button's access key gives way while the screen with the focus has
    // a button with the same key (the screen's Exit and the toolbar's Exit
    // both answer Alt+X): the screen's own button is pressed, and the
    // toolbar's caption shows no underline meanwhile. Runs on every change
    // of the focus.
    void yieldaccesskeys();

    // Closes every open screen, then, unless the context value plNoClear
    // is true, ends the event loop. The toolbar deletes itself afterwards.
    void release();

    // Ends the running event loops; without one running nothing is left to
    // end, and a later loop is not cut short.
    static void endEventLoop();

signals:
    // Emitted by release() just before the event loop is told to end.
    void endingEventLoop();

private:
    bool m_released = false;
};

} // namespace bw
