/*
 * Builds the toolbar from one table of buttons and wires each to its action: a row with a screen
 * name launches that screen, the row without one leads to exit(). The same table tells
 * refreshtoolbar() which buttons to disable while a modal screen is active. exit() deals with the
 * active modal window before releasing the toolbar, and is also reached through the ExitPastModal
 * filter when a dialog blocks normal clicks.
 */
#include "tbrbw.h"

#include "exitpastmodal.h"

#include "framework/launcher/launcher.h"
#include "framework/pictures/pictures.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

namespace bw {

namespace {
struct ButtonDef {
    const char *name;
    const char *caption;
    const char *picture;
    const char *screen; // empty for Exit
};

// Rows appear on the toolbar in this order. The captions are only marked for translation here;
// tr() looks them up when the buttons are built.
const ButtonDef buttons[] = {
    {"cmdCalendar", QT_TRANSLATE_NOOP("bw::tbrbw", "Calendar"), "calendar.bmp", "frmcalendar"},
    {"cmdSessions", QT_TRANSLATE_NOOP("bw::tbrbw", "Sessions"), "microphone.bmp", "frmsessions"},
    {"cmdClients", QT_TRANSLATE_NOOP("bw::tbrbw", "Clients"), "user_star.bmp", "frmclients"},
    {"cmdContacts", QT_TRANSLATE_NOOP("bw::tbrbw", "Contacts"), "phone.bmp", "frmcontacts"},
    {"cmdInvSummary", QT_TRANSLATE_NOOP("bw::tbrbw", "Invoices"), "report_magnify.bmp", "frminvoicelist"},
    {"cmdExit", QT_TRANSLATE_NOOP("bw::tbrbw", "E&xit"), "door_in.bmp", ""},
};
} // namespace

tbrbw::tbrbw(QWidget *parent)
    : xtbr(QStringLiteral("tbrbw"), parent)
{
    setObjectName(QStringLiteral("tbrbw"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setMovable(false);
    setOrientation(Qt::Vertical);
    for (const ButtonDef &def : buttons) {
        const QString caption = tr(def.caption);
        QAction *action = addButton(QString::fromLatin1(def.name), caption,
                                    picture(QString::fromLatin1(def.picture)));
        // The button's caption keeps its access key ("E&xit": Alt+X).
        action->setIconText(caption);
        if (auto *tool = qobject_cast<QToolButton *>(widgetForAction(action)))
            tool->setText(caption);
        // Captured by value below, since the lambda outlives this loop.
        const QString screen = QString::fromLatin1(def.screen);
        if (screen.isEmpty())
            connect(action, &QAction::triggered, this, &tbrbw::exit);
        else
            connect(action, &QAction::triggered, this, [this, screen] { doform(screen); });
        addSeparator();
    }
    m_exitPastModal = std::make_unique<ExitPastModal>(this);
}

// Defined here, where ExitPastModal is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
tbrbw::~tbrbw() = default;

QStringList tbrbw::launchButtons()
{
    QStringList names;
    for (const ButtonDef &def : buttons) {
        // Tests the first character: an empty screen name marks Exit, which is left out.
        if (*def.screen)
            names.append(QString::fromLatin1(def.name));
    }
    return names;
}

void tbrbw::refreshtoolbar()
{
    const bool enabled = !isactiveformmodal();
    const QStringList names = launchButtons();
    for (const QString &name : names) {
        if (QAction *action = button(name))
            action->setEnabled(enabled);
    }
    // Exit stays enabled even under a modal screen, because ExitPastModal ignores clicks on a
    // disabled button.
    if (QAction *exitButton = button(QStringLiteral("cmdExit")))
        exitButton->setEnabled(true);
}

void tbrbw::exit()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        Launcher &launcher = Launcher::instance();
        bool dropped = false;
        const QStringList names = launcher.openScreens();
        for (const QString &name : names) {
            // A modal window that belongs to an open screen is dropped through the launcher; any
            // other, such as a message box, is asked to close below.
            if (Launcher::windowOf(launcher.screen(name)) == modal) {
                launcher.drop(name);
                dropped = true;
            }
        }
        // A dialog that refuses to close is left behind; the release goes on.
        if (!dropped)
            modal->close();
    }
    release();
}

} // namespace bw
