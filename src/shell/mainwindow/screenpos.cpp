#include "screenpos.h"

#include "framework/app/appvalues.h"
#include "framework/settings/inimgr.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace bw {

namespace {
QSize screenSize()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}
} // namespace

ScreenPos::ScreenPos(QWidget *window)
    : m_window(window)
{
    QString value;
    if (IniMgr *ini = app::oini())
        value = ini->GetValue(app::pcsec(), key());
    m_placement = parse(value.isEmpty() ? QStringLiteral("0,0,0,0") : value, screenSize());
    apply();
}

Placement ScreenPos::parse(const QString &value, const QSize &screen)
{
    const QStringList parts = value.split(QLatin1Char(','));
    auto part = [&](int i) { return i < parts.size() ? parts.at(i).trimmed().toInt() : 0; };
    int height = qMin(part(0), screen.height());
    int width = qMin(part(1), screen.width());
    const int left = part(2);
    const int top = part(3);
    Placement p;
    // A window of no height or width could never be seen again: it opens
    // maximised, like "0,0,0,0" and like a window as large as the screen.
    if (height <= 0 || width <= 0 || (height == screen.height() && width == screen.width()))
        return p;
    p.maximised = false;
    p.frame = QRect(left, top, width, height);
    return p;
}

QString ScreenPos::valueOf(const QWidget *window)
{
    if (window->isMaximized())
        return QStringLiteral("0,0,0,0");
    const QRect f = window->frameGeometry();
    return QStringLiteral("%1,%2,%3,%4").arg(f.height()).arg(f.width()).arg(f.left()).arg(f.top());
}

void ScreenPos::apply() const
{
    if (m_placement.maximised) {
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
        return;
    }
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
    // The four numbers are the outer frame's, as saved: the inner size is
    // what is left inside the window manager's frame. Before the window is
    // framed the frame is taken as none; the window asks again once it is.
    const QMargins frame = frameMargins(m_window);
    const QRect outer = m_placement.frame;
    m_window->resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
    m_window->move(outer.topLeft());
}

QMargins ScreenPos::frameMargins(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

bool ScreenPos::SaveSettings() const
{
    const QString section = app::pcsec();
    const QString file = app::pcinifile();
    if (section.isEmpty() || file.isEmpty())
        return false;
    std::unique_ptr<IniMgr> own;
    IniMgr *ini = app::oini();
    if (!ini) {
        own = std::make_unique<IniMgr>(file);
        ini = own.get();
    }
    return ini->SetValue(section, key(), valueOf(m_window), file) > 0;
}

} // namespace bw
