// Every picture a screen, a dialog or a shortcut menu asks for is one the
// program has: an unknown name gives a blank button, which no other test sees.

#include "../scheduling/schedfixture.h"
#include "../scheduling/screenhelper.h"

#include "data/session/datasession.h"
#include "framework/base/xfrm.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/mnucombo.h"
#include "framework/pictures/pictures.h"
#include "scheduling/calendar/mnudaterightclick.h"
#include "shell/app/components.h"

#include <QHash>

using namespace bw;

// Windows are really built here, and unknownpictures() is read straight after each one, so a
// failure message can name the screen or dialog that was open.
class tst_screenpictures : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots; everyScreen() and everyLookupDialog() take their
    // names from the Launcher, so registration has to come first.
    void initTestCase() { components::registerScreens(); }
    void everyScreen();
    void everyLookupDialog();
    void everyShortcutMenu();
};

void tst_screenpictures::everyScreen()
{
    test::StudioData data;
    QVERIFY(data.ready());
    ScopedScriptedPrompter prompter;
    Launcher &launcher = Launcher::instance();
    const QStringList names = launcher.registeredScreens();
    // Two names that must be there keep an empty registry from passing, since the loop below would
    // then check nothing.
    QVERIFY(names.contains(QStringLiteral("frmsessions")));
    QVERIFY(names.contains(QStringLiteral("frmcalendar")));
    for (const QString &name : names) {
        QWidget *screen = launcher.doform(name);
        QVERIFY2(screen, qPrintable(name));
        QVERIFY2(unknownpictures().isEmpty(), qPrintable(name + QStringLiteral(": ") + unknownpictures().join(u',')));
        launcher.drop(name);
    }
    // Opening the screens must not have put a question to the user.
    QVERIFY(prompter.asked().isEmpty());
}

void tst_screenpictures::everyLookupDialog()
{
    // What each dialog edits; a dialog registered without an entry here
    // fails the test until it gets one.
    const QHash<QString, QString> sources = {
        {QStringLiteral("frmlookup"), QStringLiteral("cont_type.contyp_dsc")},
        {QStringLiteral("frmsesstype"), QStringLiteral("sess_type.sestyp_dsc")},
        {QStringLiteral("frminvitem"), QStringLiteral("inv_item.item_dsc")},
    };
    test::StudioData data;
    QVERIFY(data.ready());
    ScopedScriptedPrompter prompter;
    DataSession ds;
    for (const QString &name : Launcher::instance().lookupDialogs()) {
        QVERIFY2(sources.contains(name), qPrintable(QStringLiteral("no source for ") + name));
        const QString source = sources.value(name);
        // The part before the first dot: "cont_type.contyp_dsc" gives the table "cont_type".
        const QString table = source.section(u'.', 0, 0);
        QVERIFY(usetable(ds, table));
        setbuff(ds, 5, table);
        ds.cursor(table)->append();
        bool shown = false;
        // Set up before the dialog is opened, because the callback is what closes it and `shown`
        // is read as soon as the call below returns.
        test::whenopen<xfrm>([&](xfrm *dialog) {
            shown = true;
            dialog->closeform();
        });
        QVERIFY(Launcher::instance().openLookupDialog(name, &ds, source, nullptr));
        // A dialog that never came up would ask for no pictures and pass the next check unseen.
        QVERIFY2(shown, qPrintable(name));
        QVERIFY2(unknownpictures().isEmpty(), qPrintable(name + QStringLiteral(": ") + unknownpictures().join(u',')));
    }
    QVERIFY(prompter.asked().isEmpty());
}

// No menu is popped up: the picture names are gathered from the entry lists and looked up here
// directly.
void tst_screenpictures::everyShortcutMenu()
{
    QStringList names;
    for (const MenuEntry &entry : mnucomboentries(nullptr))
        names.append(entry.picture);
    ContextScope scope;
    for (const DateMenuEntry &entry : mnudaterightclickentries())
        names.append(entry.picture);
    // An entry may have no picture, so empty names are skipped.
    for (const QString &name : names)
        if (!name.isEmpty())
            QVERIFY2(!picture(name).isNull(), qPrintable(name));
    // Also catches a name noted as unknown although picture() gave back something that is not
    // null.
    QVERIFY2(unknownpictures().isEmpty(), qPrintable(unknownpictures().join(u',')));
}

QTEST_MAIN(tst_screenpictures)
#include "tst_screenpictures.moc"
