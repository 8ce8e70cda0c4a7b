#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace bw {

// Where the main window was: "{height},{width},{left},{top}" of its outer
// frame in pixels, or "0,0,0,0" when it was maximised.
struct Placement {
    bool maximised = true;
    QRect frame; // outer frame when not maximised
};

// The window-position object of the main window, stored in key SCREENPOS.
class ScreenPos {
public:
    // Restores the window's size and place from the settings file.
    explicit ScreenPos(QWidget *window);

    static Placement parse(const QString &value, const QSize &screen);
    static QString valueOf(const QWidget *window);
    static QString key() { return QStringLiteral("SCREENPOS"); }

    const Placement &placement() const { return m_placement; }
    // Applies the placement as the outer frame's geometry. The frame is
    // known only once the window manager has framed the shown window:
    // applied again then, the outer size is exact.
    void apply() const;
    // The window manager's frame around the window; none before framing.
    static QMargins frameMargins(const QWidget *window);
    // Writes the position when the section and the file name are known.
    bool SaveSettings() const;

private:
    QWidget *m_window;
    Placement m_placement;
};

} // namespace bw
