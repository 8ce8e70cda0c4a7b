/*
 * Shows a frameless window of fixed size with picture, name and version while start-up runs.
 * open() places and shows it, starts filtering the application's events and notes the time;
 * holdUntilSeen() counts from that time, so it belongs after open(). The event filter hides the
 * splash when a dialog or modal window appears.
 */
#include "frmsplash.h"

#include "framework/app/appvalues.h"
#include "framework/pictures/pictures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace bw {

frmsplash::frmsplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmsplash"));
    setWindowTitle(app::gcappname());
    setStyleSheet(QStringLiteral("QWidget#frmsplash { background: #2e3c48; }"
                                 "QLabel { color: #f4efe6; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    auto *image = new QLabel(this);
    image->setPixmap(picture(QStringLiteral("MIC.ICO")).pixmap(64, 64));
    image->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(app::gcappname(), this);
    name->setObjectName(QStringLiteral("lblappname"));
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("lblversion"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    layout->addWidget(name);
    layout->addWidget(version);
    setFixedSize(360, 220);
}

QString frmsplash::versionText()
{
    return QCoreApplication::translate("bw::frmsplash", "Version %1").arg(QStringLiteral(BW_VERSION));
}

void frmsplash::open()
{
    // rect().center() is relative to the splash itself, so the difference is the top-left corner
    // that brings both centres together.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    qApp->installEventFilter(this);
    // Handles the pending events at once, so that the splash can be painted before start-up goes
    // on with work that does not return to an event loop.
    QCoreApplication::processEvents();
    m_openedAt = QDateTime::currentSecsSinceEpoch();
}

bool frmsplash::eventFilter(QObject *watched, QEvent *event)
{
    // A question or message during start-up must be seen: the splash stays
    // on top of everything else, so it steps aside for good.
    if (event->type() == QEvent::Show && watched != this && isVisible()) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->isWindow() && (w->isModal() || qobject_cast<QDialog *>(w)))
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

void frmsplash::holdUntilSeen() const
{
    // Opened at 100.9, the stored second is 100 and the loop ends at 102, after 1.1 seconds;
    // opened at 100.0, it lasts 2 seconds.
    while (QDateTime::currentSecsSinceEpoch() - m_openedAt <= 1) {
        // Painting goes on during the wait, while clicks and keys are held back for later.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(20);
    }
}

} // namespace bw
