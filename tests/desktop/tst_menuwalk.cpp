#include "desktopfixture.h"

#include "shell/toolbar/tbrbw.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

using namespace bw;
using namespace bw::test;

// Every menu entry and toolbar button on a fresh installation, used once:
// none may answer with a message box. Entries whose screens or commands are
// not built yet are listed as pending; each one built comes off the list.
class tst_menuwalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyEntryOpensQuietly();
};

namespace {

// Entry object name -> what it waits for.
const QHash<QString, QString> &pending()
{
    static const QHash<QString, QString> list = {
        {QStringLiteral("mnuContents"), QStringLiteral("the help collection, which is found beside the installed program, not beside this test")},
    };
    return list;
}

// Entries whose work ends in a message of their own on success: any other
// message they show is a failure.
const QHash<QString, QString> &ownMessage()
{
    static const QHash<QString, QString> list = {
        {QStringLiteral("mnuBackup"), QStringLiteral("Backup Complete")},
        // A new studio owes nothing: the preview's notice of an empty report.
        {QStringLiteral("mnuAgedUnpaid"), QStringLiteral("No Matching Records")},
    };
    return list;
}

// Entries that end the program: used last, on their own.
bool endsProgram(const QString &name)
{
    return name == QLatin1String("mnuExit") || name == QLatin1String("cmdExit");
}

QList<QAction *> entries(const DesktopProgram &program)
{
    QList<QAction *> list;
    const QList<QAction *> menus = program.main()->menuBar()->actions();
    for (QAction *menuAction : menus) {
        if (!menuAction->menu())
            continue;
        const QList<QAction *> items = menuAction->menu()->actions();
        for (QAction *item : items) {
            if (!item->isSeparator() && !item->menu())
                list.append(item);
        }
    }
    const QList<QAction *> buttons = program.run().toolbar()->actions();
    for (QAction *button : buttons) {
        if (!button->isSeparator() && !button->objectName().isEmpty())
            list.append(button);
    }
    return list;
}

} // namespace

void tst_menuwalk::initTestCase()
{
    components::registerScreens();
    // The programs the menu starts are found as beside an installed program.
    const QString bin = qEnvironmentVariable("BW_INSTALL_DIR") + QStringLiteral("/bin");
    QVERIFY2(QFileInfo(bin + QStringLiteral("/reportdesigner")).isExecutable(), qPrintable(bin));
    qputenv("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
}

void tst_menuwalk::everyEntryOpensQuietly()
{
    DesktopProgram program;
    QVERIFY(program.ok());
    QStringList failures;
    QStringList walked;
    QList<QAction *> exits;
    // A dialog an entry opens is closed again, as a user would.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(400);
    const QList<QAction *> list = entries(program);
    for (QAction *entry : list) {
        const QString name = entry->objectName();
        QVERIFY2(!name.isEmpty(), qPrintable(entry->text()));
        if (endsProgram(name)) {
            exits.append(entry);
            continue;
        }
        walked << name;
        program.prompter().clear();
        entry->trigger();
        DesktopProgram::settle(300);
        const QList<Message> asked = program.prompter().asked();
        const bool quiet = asked.isEmpty();
        if (pending().contains(name)) {
            if (quiet)
                failures << QStringLiteral("%1 works now: take it off the pending list").arg(name);
            continue;
        }
        for (const Message &m : asked)
            if (m.title != ownMessage().value(name))
                failures << QStringLiteral("%1 (%2): \"%3\" - %4").arg(name, entry->text(), m.title, m.text);
    }
    closer.stop();
    for (auto it = pending().cbegin(); it != pending().cend(); ++it)
        QVERIFY2(walked.contains(it.key()), qPrintable(it.key() + QStringLiteral(" is no entry any more")));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    // Both ways out end the program without a word.
    QCOMPARE(exits.size(), 2);
    program.prompter().clear();
    QSignalSpy ending(program.run().toolbar(), &xtbr::endingEventLoop);
    exits.first()->trigger();
    QCOMPARE(ending.size(), 1);
    QVERIFY(program.prompter().asked().isEmpty());
}

QTEST_MAIN(tst_menuwalk)
#include "tst_menuwalk.moc"
