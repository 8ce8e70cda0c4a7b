#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

namespace bw {

class tbrbw;

// While a modal dialog is open the toolkit keeps every click away from the
// main window, the toolbar included; yet the toolbar's Exit must still close
// the dialog and then the program. On X11 a click on the Exit button is
// taken before that block and handed to the toolbar. Elsewhere it does
// nothing.
class ExitPastModal : public QAbstractNativeEventFilter {
public:
    explicit ExitPastModal(tbrbw *toolbar);
    ~ExitPastModal() override;
    ExitPastModal(const ExitPastModal &) = delete;
    ExitPastModal &operator=(const ExitPastModal &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // Whether the click at that spot of the native window lands on Exit
    // while a modal dialog blocks it.
    bool onBlockedExit(quint32 nativeWindow, int x, int y) const;
    // A press or release of the left button; true when it was taken.
    bool takeClick(bool press, quint32 nativeWindow, int x, int y);

    QPointer<tbrbw> m_toolbar;
    bool m_pressed = false;
    int m_inputExtension = -1;
};

} // namespace bw
