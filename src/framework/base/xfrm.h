#pragma once

#include "framework/binding/sessionowner.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace bw {

class DataSession;

// Root of every screen: a window that owns a private set of open tables
// (or, for dialogs that edit their caller's rows, shares the caller's),
// opens centred with its designed size as minimum size, anchors its
// controls, refreshes the toolbar whenever it becomes active and presses
// its Escape button on Esc. Shown by the launcher as a child window of the
// main window, or as a modal dialog.
class xfrm : public QWidget, public SessionOwner {
    Q_OBJECT
public:
    // Without `shared` the form owns a session of its own.
    explicit xfrm(QWidget *parent = nullptr, DataSession *shared = nullptr);
    ~xfrm() override;

    DataSession *datasession() const override { return m_session; }
    bool sharessession() const { return !m_own; }

    // Opens each table of the list in the form's set (shared, never
    // exclusively) and switches it to optimistic table buffering.
    bool opentables(const QString &tables);

    // Every control reads its field and applies its display mode.
    virtual void refresh();
    // Modal: a dialog blocking the rest of the program.
    bool ismodal() const;
    // Shows the form as a modal dialog over its parent's window and returns
    // when it has been closed.
    void exec();
    // Closes the form's window (its child window in the main window).
    void closeform();

signals:
    void activated();
    void closed();

protected:
    bool event(QEvent *event) override;
    // Enter that no control took presses the form's default button, as in
    // any dialog of the desktop.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Becoming the active screen: the toolbar follows it.
    virtual void onactivate();
    // Escape presses the first visible, enabled button marked for it.
    virtual void pressescape();

private:
    void firstshow();

    DataSession *m_session = nullptr;
    std::unique_ptr<DataSession> m_own;
    bool m_shown = false;
};

} // namespace bw
