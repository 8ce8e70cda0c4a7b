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

class DataSession;
class xfrm;

// Creates a screen, parented by the launcher afterwards. On failure it
// returns nullptr and fills `failure`.
using ScreenFactory = std::function<QWidget *(Failure &failure)>;

// Creates a dialog a lookup combo opens to add or edit an entry. It takes
// the text "{table}.{field}" of the description to edit in the current row
// of that table, works on its caller's open tables, is modal, commits that
// row and sets plOK to true when the user confirms, and discards the row's
// pending changes when the user cancels.
using LookupDialogFactory = std::function<xfrm *(DataSession *session, const QString &source, QWidget *parent)>;

// The one registry of screens and dialogs. Opens screens by name and keeps
// one instance of each. Screens register their factory by name
// ("frmsessions"); the launcher holds the one application-wide reference of
// every open screen, dropped when it closes. Lookup dialogs ("frmlookup" is
// always there) are registered here too and opened on their caller's tables.
class Launcher : public QObject {
    Q_OBJECT
public:
    static Launcher &instance();

    void registerScreen(const QString &name, ScreenFactory factory);
    bool isRegistered(const QString &name) const;
    // Names of the registered screens, sorted.
    QStringList registeredScreens() const;

    void registerLookupDialog(const QString &name, LookupDialogFactory factory);
    bool isLookupDialog(const QString &name) const;
    // Names of the registered lookup dialogs, sorted.
    QStringList lookupDialogs() const;
    // Opens the dialog and returns when it has been closed; false, after
    // telling the user, when there is no dialog of that name.
    bool openLookupDialog(const QString &name, DataSession *session, const QString &source, QWidget *parent);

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
    Launcher();
    QWidget *create(const QString &name, Failure &failure);
    void show(const QString &name, QWidget *screen, bool modal);
    void forget(const QString &key);

    QHash<QString, ScreenFactory> m_factories;
    QHash<QString, LookupDialogFactory> m_dialogs;
    QHash<QString, QPointer<QWidget>> m_open;
    QStringList m_order; // keys of m_open, oldest first
    QPointer<QMdiArea> m_host;
};

// The launcher used by the menu: Launcher::instance().doform(name).
QWidget *doform(const QString &name);

} // namespace bw
