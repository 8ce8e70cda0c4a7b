/*
 * A toolbar whose buttons are actions identified by object name. Screens are opened through the
 * Launcher, while each change of focus recomputes the button captions so that access keys do not
 * clash with the focused screen. release() is the orderly end: it closes the windows, withdraws
 * the toolbar from app::otoolbar(), schedules its deletion and then, if allowed, stops the event
 * loop.
 */
#include "xtbr.h"

#include "framework/app/appvalues.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>
#include <QToolButton>

namespace bw {

xtbr::xtbr(const QString &title, QWidget *parent)
    : QToolBar(title, parent)
{
    // Needs an existing QApplication, so no toolbar can be constructed before it.
    connect(qApp, &QApplication::focusChanged, this, &xtbr::yieldaccesskeys);
}

// Works in three steps: find the screen with the focus, collect the access keys of its visible
// buttons, then rebuild each tool button's caption from its stored original. With no such screen
// the collected list stays empty and every caption gets its key back.
void xtbr::yieldaccesskeys()
{
    // The screen holding the focus: its child window, or its own window.
    QWidget *screen = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow *>(w)) {
            screen = w;
            break;
        }
        // A focus inside the toolbar's own window but outside any child window counts as no
        // screen; otherwise the toolbar would find its own buttons and give way to itself.
        if (w->isWindow()) {
            if (w != window())
                screen = w;
            break;
        }
    }
    QList<QKeySequence> taken;
    if (screen) {
        const QList<QAbstractButton *> buttons = screen->findChildren<QAbstractButton *>();
        for (const QAbstractButton *b : buttons) {
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            if (!key.isEmpty() && b->isVisible())
                taken.append(key);
        }
    }
    const QList<QAction *> list = actions();
    for (QAction *action : list) {
        auto *tool = qobject_cast<QToolButton *>(widgetForAction(action));
        if (!tool)
            continue;
        // The original caption is saved before the first change, because the shown text may lose
        // its "&" and could not be restored from itself.
        if (!tool->property("bw_caption").isValid())
            tool->setProperty("bw_caption", tool->text());
        const QString caption = tool->property("bw_caption").toString();
        const QKeySequence key = QKeySequence::mnemonic(caption);
        QString shown = caption;
        // With Alt+X taken, "Save && E&xit" becomes "Save && Exit". The private-use character
        // U+E000 holds the place of "&&" while the single "&" is removed.
        if (!key.isEmpty() && taken.contains(key)) {
            // "&&" is a plain ampersand and stays one.
            shown.replace(QLatin1String("&&"), QString(QChar(0xE000)));
            shown.remove(u'&');
            shown.replace(QChar(0xE000), QLatin1String("&&"));
        }
        if (tool->text() != shown)
            tool->setText(shown);
    }
}

// Clears the shared pointer only while it still names this toolbar, so one registered since is
// left alone.
xtbr::~xtbr()
{
    if (app::otoolbar() == this)
        app::setOtoolbar(nullptr);
}

// The name goes on the action, where button() and the enabling methods look for it, and also on
// the widget that shows it.
QAction *xtbr::addButton(const QString &name, const QString &caption, const QIcon &icon)
{
    QAction *action = addAction(icon, caption);
    action->setObjectName(name);
    if (QWidget *w = widgetForAction(action))
        w->setObjectName(name);
    return action;
}

QAction *xtbr::button(const QString &name) const
{
    const QList<QAction *> list = actions();
    for (QAction *action : list) {
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

// The refresh comes first and so happens even when a modal window then prevents the launch.
void xtbr::doform(const QString &form)
{
    refreshtoolbar();
    if (isactiveformmodal())
        return;
    Launcher::instance().doform(form);
}

void xtbr::disablebuttons()
{
    const QList<QAction *> list = actions();
    for (QAction *action : list) {
        if (action->isSeparator() || action->objectName().isEmpty())
            continue;
        if (!action->objectName().startsWith(QLatin1String("cmdexit"), Qt::CaseInsensitive))
            action->setEnabled(false);
    }
}

// Enables every named button, whatever had disabled it before.
void xtbr::enablebuttons()
{
    const QList<QAction *> list = actions();
    for (QAction *action : list) {
        if (!action->isSeparator() && !action->objectName().isEmpty())
            action->setEnabled(true);
    }
}

// Counts any modal window of the application, message boxes included.
bool xtbr::isactiveformmodal() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void xtbr::refreshtoolbar()
{
}

void xtbr::endEventLoop()
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void xtbr::release()
{
    if (m_released)
        return;
    // Set before anything is closed, so a call arriving while windows close returns at once.
    m_released = true;
    Launcher &launcher = Launcher::instance();
    // Every open window that is not a toolbar: the launcher's screens and
    // any other child window of the main window.
    const QStringList names = launcher.openScreens();
    for (const QString &name : names)
        launcher.drop(name);
    if (QMdiArea *area = launcher.host()) {
        const QList<QMdiSubWindow *> windows = area->subWindowList();
        for (QMdiSubWindow *sub : windows) {
            // A window that refuses to close is deleted anyway once control returns to the event
            // loop.
            if (!sub->close())
                sub->deleteLater();
        }
    }
    const bool keepRunning = context::get(cv::plNoClear);
    if (app::otoolbar() == this)
        app::setOtoolbar(nullptr);
    hide();
    // Deferred, because the signal below is still emitted from this object.
    deleteLater();
    if (!keepRunning) {
        emit endingEventLoop();
        endEventLoop();
    }
}

} // namespace bw
