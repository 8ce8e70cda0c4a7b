#pragma once

#include <QMainWindow>

#include <memory>

namespace bw {

class DesktopArea;
class ScreenPos;

// The main window: menu bar, toolbar docked at the left, and the inner
// area that holds every screen over the centred background picture.
class frmmain : public QMainWindow {
    Q_OBJECT
public:
    // The size the main window has when it is not maximised and no size
    // was saved.
    static constexpr QSize DefaultSize{1024, 720};

    explicit frmmain(QWidget *parent = nullptr);
    ~frmmain() override;

    DesktopArea *desktop() const { return m_desktop; }

    // Creates the window-position object, which restores the position.
    ScreenPos *createScreenPos();
    ScreenPos *screenpos() const { return m_screenpos.get(); }

    bool addimagetodesktop(const QString &file);

    // While set, closing the window is part of the normal exit and does
    // not start the shutdown procedure.
    void setClosingNormally(bool closing) { m_closingNormally = closing; }

signals:
    // The user closed the main window itself: the shutdown procedure runs.
    void closeRequested();
    // The main window became the active window.
    void activated();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static constexpr int FrameWaitMs = 3000;
    // Sets the stored outer geometry again once the frame is known.
    void placeInFrame();

    DesktopArea *m_desktop;
    std::unique_ptr<ScreenPos> m_screenpos;
    bool m_closingNormally = false;
    bool m_shownOnce = false;
    bool m_awaitingFrame = false;
};

} // namespace bw
