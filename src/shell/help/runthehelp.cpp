/*
 * Opens the help window, either at its contents or at the page of the screen in use.
 * registerhelp() ties both ways to the menu commands and installs a key filter for modal dialogs.
 * Either way goes through prepare(), which finds the file and the owner window, and helpover(),
 * which reuses the single window in s_window or opens it; bringup() then puts it in front.
 */
#include "runthehelp.h"

#include "frmabout.h"
#include "frmhelp.h"
#include "frmreleasenotes.h"
#include "shippedfiles.h"

#include "data/core/prompt.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/launcher.h"
#include "framework/launcher/menucommands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace bw {

namespace {

// The pointer clears itself when the window is destroyed, so the next request opens a new one.
QPointer<frmhelp> s_window;

// A modal dialog blocks the main window's keys: F1 and Shift+F1 in it are
// taken here, and the help window opens over the dialog.
class ModalHelpKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag says nothing about Shift, Ctrl or Alt, so it is dropped before the
        // comparison.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() != Qt::Key_F1 || (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier))
            return false;
        QWidget *modal = QApplication::activeModalWidget();
        auto *widget = qobject_cast<QWidget *>(watched);
        // Installed on the application, the filter sees the events of all its objects. Only those
        // for a widget in the modal window count; without one the key goes its normal way. A key
        // held down acts once.
        if (!modal || !widget || widget->window() != modal || key->isAutoRepeat())
            return false;
        if (modifiers == Qt::ShiftModifier)
            screenhelp();
        else
            runthehelp();
        return true;
    }
};

// The help window over the focused window; nullptr after telling why not.
frmhelp *helpover(const QString &file, QWidget *owner)
{
    // When the help window itself is active it keeps its parent, as it cannot become its own.
    QWidget *parent = owner == s_window.data() ? s_window->parentWidget() : owner;
    if (s_window) {
        if (s_window->parentWidget() != parent) {
            // A modal dialog blocks every window but its own: the help
            // window moves to the window the user works in.
            const QRect place = s_window->geometry();
            // setParent() hides the window and can move it, so its place is restored here and
            // bringup() shows it again.
            s_window->setParent(parent, Qt::Window);
            s_window->setGeometry(place);
        }
        return s_window;
    }
    QString error;
    s_window = frmhelp::open(file, parent, &error);
    if (!s_window)
        prompt::messagebox(QCoreApplication::translate("bw::runthehelp", "The help file could not be found"), QString(), Icon::None, Buttons::Ok);
    return s_window;
}

frmhelp *prepare()
{
    const QString file = help::helpfile();
    if (file.isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::runthehelp", "The help file could not be found"), QString(), Icon::None, Buttons::Ok);
        return nullptr;
    }
    // A modal dialog goes first, since a help window owned by another window would be blocked by
    // it.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    if (!owner) {
        prompt::messagebox(QCoreApplication::translate("bw::runthehelp", "Unable to get window handle."), QString(), Icon::None, Buttons::Ok);
        return nullptr;
    }
    return helpover(file, owner);
}

void bringup(frmhelp *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void runthehelp()
{
    if (frmhelp *window = prepare()) {
        window->showcontents();
        bringup(window);
    }
}

void screenhelp()
{
    // Asked before the help window takes the focus.
    const QStringList screens = help::activescreens();
    frmhelp *window = prepare();
    if (!window)
        return;
    bool shown = false;
    for (const QString &name : screens) {
        if ((shown = window->showscreen(name)))
            break;
    }
    // The contents are the fallback, except when help was asked for from the help window itself:
    // then its present page stays.
    if (!shown && !screens.contains(window->objectName()))
        window->showcontents();
    bringup(window);
}

namespace help {

frmhelp *window()
{
    return s_window.data();
}

QStringList activescreens()
{
    QStringList names;
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    // The focus counts only inside the active window.
    QWidget *start = QApplication::focusWidget();
    // Focus in another window, or none at all, makes the walk start at the active window itself.
    if (!start || start->window() != active)
        start = active;
    for (QWidget *w = start; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w); sub && sub->widget())
            names.append(sub->widget()->objectName());
        else if (!w->objectName().isEmpty())
            names.append(w->objectName());
        if (w->isWindow()) {
            // In the main window the active screen is its active child window,
            // wherever the focus stands.
            if (QMdiArea *area = Launcher::instance().host(); area && area->window() == w) {
                // Put in front so that screenhelp() tries it first. With the focus in a box of
                // frmclients, the names begin with frmclients, then the box.
                if (QMdiSubWindow *active = area->activeSubWindow(); active && active->widget())
                    names.insert(0, active->widget()->objectName());
            }
            break;
        }
    }
    names.removeAll(QString());
    // Keeps the first of equal names, so the one put in front holds its place.
    names.removeDuplicates();
    return names;
}

void registerhelp()
{
    actionhooks::add(menucommands::runthehelp, [] { runthehelp(); });
    actionhooks::add(menucommands::screenhelp, [] { screenhelp(); });
    actionhooks::add(menucommands::releasenotes, [] { frmreleasenotes::openanother(); });
    // Keeps a second call from installing another filter, which would handle each key twice. The
    // application owns the object.
    static QPointer<ModalHelpKeys> keys;
    if (!keys && qApp) {
        keys = new ModalHelpKeys(qApp);
        qApp->installEventFilter(keys);
    }
    Launcher::instance().registerScreen(QStringLiteral("frmabout"), [](Failure &) -> QWidget * {
        QMdiArea *host = Launcher::instance().host();
        // Without an MDI area the active window becomes the parent, which may be null.
        return new frmabout(host ? host->window() : QApplication::activeWindow());
    });
}

} // namespace help

} // namespace bw
