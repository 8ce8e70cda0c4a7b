#pragma once

#include "data/core/failure.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMdiArea;

namespace bw {

// Creates a screen, parented by the launcher afterwards. On failure it
// returns nullptr and fills `failure`.
using ScreenFactory = std::function<QWidget *(Failure &failure)>;

// Opens screens by name and keeps one instance of each. Screens register
// their factory by name ("frmsessions"); the launcher holds the one
// application-wide reference of every open screen, dropped when it closes.
class Launcher : public QObject {
    Q_OBJECT
public:
    static Launcher &instance();

    void registerScreen(const QString &name, ScreenFactory factory);
    bool isRegistered(const QString &name) const;
    // Every screen name the launcher can open, sorted.
    QStringList registeredScreens() const;

    // Child windows go into this area; without one screens are windows of
    // their own.
    void setHost(QMdiArea *area);
    QMdiArea *host() const;

    // Opens the screen, or brings its open instance to the front. With the
    // context value plModal set the screen is a modal dialog and the call
    // returns when it has closed. Failures are told to the user; the
    // result is the screen, or nullptr.
    QWidget *doform(const QString &name);

    // The open screen of that name, or nullptr.
    QWidget *screen(const QString &name) const;
    // Names of the open screens, in the order they were opened.
    QStringList openScreens() const;
    // Closes the screen and drops its reference; a screen that refuses to
    // close is released all the same.
    void drop(const QString &name);
    // The window that stands for the screen: its child window, or itself.
    static QWidget *windowOf(QWidget *screen);

    // The message of a failed launch.
    static QString failureText(const Failure &failure);

signals:
    void screenOpened(const QString &name);
    void screenClosed(const QString &name);

private:
    Launcher() = default;
    QWidget *create(const QString &name, Failure &failure);
    void show(const QString &name, QWidget *screen, bool modal);
    void forget(const QString &key);

    QHash<QString, ScreenFactory> m_factories;
    QHash<QString, QPointer<QWidget>> m_open;
    QStringList m_order; // keys of m_open, oldest first
    QPointer<QMdiArea> m_host;
};

// The launcher used by the menu: Launcher::instance().doform(name).
QWidget *doform(const QString &name);

} // namespace bw
