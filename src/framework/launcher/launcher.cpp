/*
 * Opens screens by name and remembers them until they are destroyed. doform brings an open screen
 * to the front; otherwise it creates one, enters it in the registry and shows it, in that order,
 * because showing a modal screen returns only after it is gone. Closing a screen deletes it, and
 * its destroyed signal clears the entry and emits screenClosed, so show depends on
 * WA_DeleteOnClose. Lookup dialogs have a registry of their own, are not remembered, and live only
 * as long as the call that opens them.
 */
#include "launcher.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "framework/base/xfrm.h"
#include "framework/context/contextvalues.h"
#include "framework/lookup/frmlookup.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <exception>
#include <memory>

namespace bw {

namespace {
// Names that differ only in case or outer blanks share one key: " FrmSessions" and "frmsessions"
// mean the same screen.
QString keyOf(const QString &name)
{
    return name.trimmed().toLower();
}

// Dialogs, tool windows and the like keep a window of their own; every
// other screen is a child window of the main window.
bool isOwnWindow(const QWidget *screen)
{
    // Qt::Widget and Qt::Window are the types of a plain widget, with or without a parent; a type
    // such as Qt::Tool was asked for and is kept.
    const Qt::WindowType type = screen->windowType();
    return qobject_cast<const QDialog *>(screen) || (type != Qt::Widget && type != Qt::Window);
}
} // namespace

Launcher::Launcher()
{
    registerLookupDialog(QStringLiteral("frmlookup"),
                         [](DataSession *session, const QString &source, QWidget *parent) -> xfrm * {
                             return new frmlookup(session, source, parent);
                         });
}

Launcher &Launcher::instance()
{
    static Launcher launcher;
    return launcher;
}

void Launcher::registerScreen(const QString &name, ScreenFactory factory)
{
    m_factories.insert(keyOf(name), std::move(factory));
}

bool Launcher::isRegistered(const QString &name) const
{
    return m_factories.contains(keyOf(name));
}

QStringList Launcher::registeredScreens() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

void Launcher::registerLookupDialog(const QString &name, LookupDialogFactory factory)
{
    m_dialogs.insert(keyOf(name), std::move(factory));
}

bool Launcher::isLookupDialog(const QString &name) const
{
    return m_dialogs.contains(keyOf(name));
}

QStringList Launcher::lookupDialogs() const
{
    QStringList names = m_dialogs.keys();
    names.sort();
    return names;
}

bool Launcher::openLookupDialog(const QString &name, DataSession *session, const QString &source, QWidget *parent)
{
    const auto factory = m_dialogs.constFind(keyOf(name));
    if (factory == m_dialogs.constEnd()) {
        prompt::messagebox(QCoreApplication::translate("bw::launcher", "File '%1' does not exist.").arg(name.trimmed()), QStringLiteral("Error"),
                           Icon::Stop, Buttons::Ok);
        return false;
    }
    // The dialog is owned here and deleted when the call returns, whatever parent it was given, so
    // a factory must create a new one each time.
    std::unique_ptr<xfrm> dialog((*factory)(session, source, parent));
    if (!dialog)
        return false;
    dialog->exec();
    return true;
}

void Launcher::setHost(QMdiArea *area)
{
    m_host = area;
}

QMdiArea *Launcher::host() const
{
    return m_host.data();
}

QString Launcher::failureText(const Failure &failure)
{
    return QStringLiteral("Error: %1 - %2\r\nProgram: %3 - Line: %4")
        .arg(failure.number)
        .arg(failure.message, failure.procedure)
        .arg(failure.line);
}

QWidget *Launcher::windowOf(QWidget *screen)
{
    if (!screen)
        return nullptr;
    // A QMdiSubWindow is the parent of the widget it holds. Closing or raising has to go to it,
    // since the screen alone would leave its frame behind.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        return sub;
    return screen;
}

QWidget *Launcher::screen(const QString &name) const
{
    return m_open.value(keyOf(name)).data();
}

QStringList Launcher::openScreens() const
{
    QStringList names;
    for (const QString &key : m_order) {
        if (QWidget *w = m_open.value(key).data())
            names.append(w->objectName());
    }
    return names;
}

QWidget *Launcher::create(const QString &name, Failure &failure)
{
    BW_SCOPE_NAMED("doform");
    const auto factory = m_factories.constFind(keyOf(name));
    if (factory == m_factories.constEnd()) {
        failure = Failure{err::FileNotFound,
                          QCoreApplication::translate("bw::launcher", "File '%1' does not exist.").arg(name.trimmed()),
                          QStringLiteral("doform(\"%1\")").arg(name.trimmed()),
                          QStringLiteral("doform"), __LINE__};
        return nullptr;
    }
    try {
        QWidget *screen = (*factory)(failure);
        // A factory that returns nullptr may explain the failure itself; only the gaps it leaves,
        // a number of 0, an empty procedure or a line of 0, are filled here.
        if (!screen && failure.number == 0) {
            failure.number = err::FileNotFound;
            failure.message = QCoreApplication::translate("bw::launcher", "The screen '%1' could not be created.").arg(name.trimmed());
        }
        if (!screen) {
            if (failure.procedure.isEmpty())
                failure.procedure = QStringLiteral("doform");
            if (failure.line == 0)
                failure.line = __LINE__;
        }
        return screen;
    } catch (const std::exception &e) {
        // An exception from a factory becomes an ordinary failure, so doform has a single way to
        // report it.
        failure = Failure{err::FileNotFound, QString::fromLocal8Bit(e.what()), QString(),
                          QStringLiteral("doform"), __LINE__};
    } catch (...) {
        failure = Failure{err::FileNotFound,
                          QCoreApplication::translate("bw::launcher", "The screen '%1' could not be created.").arg(name.trimmed()),
                          QString(), QStringLiteral("doform"), __LINE__};
    }
    return nullptr;
}

QWidget *Launcher::doform(const QString &name)
{
    if (name.trimmed().isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::launcher", "Please pass the form name."),
                           QCoreApplication::translate("bw::launcher", "Developer Error"), Icon::Exclamation, Buttons::Ok);
        return nullptr;
    }
    const QString key = keyOf(name);
    // An open screen is reused whatever plModal says, and the call then returns at once without
    // waiting for it to close.
    if (QWidget *open = m_open.value(key).data()) {
        QWidget *window = windowOf(open);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window)) {
            if (sub->isMinimized())
                sub->showNormal();
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        } else if (window->isMinimized()) {
            window->showNormal();
        }
        window->raise();
        window->activateWindow();
        return open;
    }
    // Clears what is left of an entry whose screen is gone, so the key cannot stand in m_order
    // twice.
    forget(key);
    Failure failure;
    QWidget *screen = create(name, failure);
    if (!screen) {
        prompt::messagebox(failureText(failure), QStringLiteral("Error"), Icon::Stop, Buttons::Ok);
        return nullptr;
    }
    if (screen->objectName().isEmpty())
        screen->setObjectName(name.trimmed());
    // Entered before show, so that a doform for the same name while a modal screen is up finds
    // this instance.
    m_open.insert(key, screen);
    m_order.append(key);
    // The screen is being torn down when destroyed arrives, so the handler works from the copied
    // key and label and does not touch it.
    connect(screen, &QObject::destroyed, this, [this, key, label = screen->objectName()] {
        forget(key);
        emit screenClosed(label);
    });
    show(name, screen, context::get(cv::plModal));
    // Looked up again instead of returning `screen`, which has been deleted by the time a modal
    // show returns; the result is then nullptr.
    return m_open.value(key).data();
}

void Launcher::show(const QString &name, QWidget *screen, bool modal)
{
    screen->setAttribute(Qt::WA_DeleteOnClose);
    emit screenOpened(name.trimmed());
    if (modal) {
        if (!isOwnWindow(screen)) {
            // setParent hides the widget; the show below brings it up again, now as a dialog over
            // the host's top window.
            screen->setParent(m_host ? m_host->window() : nullptr, Qt::Dialog);
            screen->setAttribute(Qt::WA_DeleteOnClose);
        }
        screen->setWindowModality(Qt::ApplicationModal);
        QPointer<QWidget> guard(screen);
        QEventLoop loop;
        // The loop ends when the screen is destroyed, not when it is hidden, so without
        // WA_DeleteOnClose a closed screen would never return control here.
        connect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
        screen->show();
        // A screen destroyed during show has already sent its signal, and the loop would wait for
        // one that never comes.
        if (guard)
            loop.exec(QEventLoop::DialogExec);
        return;
    }
    // A plain widget becomes a child window; a dialog or other window
    // keeps its own.
    if (m_host && !isOwnWindow(screen)) {
        // The child window takes the screen's designed size, its frame added.
        const QSize designed = screen->testAttribute(Qt::WA_Resized) ? screen->size() : screen->sizeHint();
        QMdiSubWindow *sub = m_host->addSubWindow(screen);
        // Closing the child window deletes it with the screen inside, which fires destroyed and
        // clears the registry entry.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setObjectName(screen->objectName());
        sub->setWindowIcon(screen->windowIcon());
        sub->show();
        // The frame around the screen: title bar and borders, known once
        // the child window is shown.
        if (designed.isValid() && !sub->isMaximized()) {
            // With margins of 4 at the left, right and bottom and 30 at the top, a screen designed
            // as 400 x 300 gets a child window of 408 x 334.
            const QMargins frame = sub->contentsMargins();
            sub->resize(designed.grownBy(frame));
        }
        m_host->setActiveSubWindow(sub);
        return;
    }
    screen->show();
}

void Launcher::drop(const QString &name)
{
    const QString key = keyOf(name);
    QPointer<QWidget> screen = m_open.value(key);
    forget(key);
    if (!screen)
        return;
    QWidget *window = windowOf(screen);
    // close returns false when the close is refused; the window is then deleted from the event
    // loop, once the running handlers have returned.
    if (!window->close())
        window->deleteLater();
}

void Launcher::forget(const QString &key)
{
    m_open.remove(key);
    m_order.removeAll(key);
}

QWidget *doform(const QString &name)
{
    return Launcher::instance().doform(name);
}

} // namespace bw
