/*
 * Clicks through the maintenance screen, its choice of tables and the backup and restore commands,
 * using a real store in a temporary folder. The setup creates the tables and four artist rows, two
 * of them marked as deleted. The tests share this store and run in the order of their declaration,
 * so row counts carry over: cancelling leaves four rows, packing leaves two, and backup and
 * restore work on what is left. Messages and file choices go to scripted objects that live only as
 * long as their scope.
 */
#include "shell/app/maintjobs.h"
#include "shell/maint/frmdbcmaint.h"
#include "shell/maint/frmreindex.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/values/fieldvalue.h"
#include "framework/dialogs/scriptedfilechooser.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/menucommands.h"
#include "maint/defaultrows/defaultrows.h"
#include "maint/structure/tablesetup.h"

#include "support/tempworkdir.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace bw;

namespace {

// Runs `step` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget *)> step)
{
    // Has to be called before the click that opens the dialog, since that click returns only after
    // the dialog has closed. The timer fires inside the dialog's own event loop and sets itself
    // again every 10 ms until a modal window is up.
    QTimer::singleShot(10, [step] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            step(dialog);
        else
            whenModal(step);
    });
}

// A missing button is recorded as a failure, but QVERIFY2 leaves only this helper; the calling
// test goes on.
void click(QWidget *in, const char *name)
{
    auto *button = in->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

int liveArtists()
{
    int n = 0;
    Store::shared()->loadPage(*Schema::brindle().table("artist"), 0, 1000, [&](StoredRow &&r) { n += r.deleted ? 0 : 1; });
    return n;
}

// Takes the count from the table state, which includes rows marked as deleted. After the setup
// this gives 4 while liveArtists() would count 2.
int storedArtists()
{
    qint64 count = 0, version = 0;
    Store::shared()->tableState("artist", &count, &version);
    return int(count);
}

} // namespace

// The maintenance screen and its table choice, clicked as the user would.
class tst_maintscreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void checkTableStructuresSaysSo();
    void reindexChoiceCancelledShowsNothing();
    void reindexWithPackRemovesDeletedRows();
    void backupAndRestoreFromTheMenu();
    void checkWithoutDatabaseSaysItIsNotOpen();

private:
    // The backups folder is found below the current folder.
    test::TempWorkDir m_work;
    QTemporaryDir m_dir;
};

void tst_maintscreens::initTestCase()
{
    // The folder and the settings have to be in place before the first Store::shared(), which
    // opens the database with them.
    appFolders().datapath = m_dir.path();
    StoreSettings settings;
    settings.dataFolder = m_dir.path();
    Store::setSharedSettings(settings);
    QVERIFY(Store::shared());
    QVERIFY(setUpTables(*Store::shared()).ok());
    // The metadata is found where the program finds it: beside the program.
    QDir::addSearchPath("files", defaultrows::shippedFolder(qEnvironmentVariable("BW_BINARY_DIR") + "/src/shell")
                                     + "/metadata");
    QList<StoredRow> rows;
    for (int key = 1; key <= 4; ++key) {
        StoredRow r;
        // Keys 2 and 4 are marked as deleted, 1 and 3 stay live, so that packing has something to
        // remove.
        r.deleted = key % 2 == 0;
        // A row needs a value for every field of the table, in schema order. Fields other than
        // artist_pk pass an empty variant through normalize.
        for (const Field &f : Schema::brindle().table("artist")->fields)
            r.values << fieldvalue::normalize(f, f.name == "artist_pk" ? QVariant(key) : QVariant());
        rows << r;
    }
    QVERIFY(Store::shared()->insertRows(*Schema::brindle().table("artist"), rows));
}

void tst_maintscreens::cleanupTestCase() { Store::closeShared(); }

void tst_maintscreens::checkTableStructuresSaysSo()
{
    ScopedScriptedPrompter prompter;
    frmdbcmaint screen;
    screen.show();
    click(&screen, "cmdCheck");
    QVERIFY(!prompter.asked().isEmpty());
    // Looks at the last message only, so other messages may come before it.
    QCOMPARE(prompter.asked().last().text, QStringLiteral("Table Structures have been successfully checked."));
    QCOMPARE(prompter.asked().last().title, QStringLiteral("Table Structures Checked"));
    QVERIFY(screen.findChild<QPushButton *>("cmdCheck")->isEnabled());
}

void tst_maintscreens::reindexChoiceCancelledShowsNothing()
{
    ScopedScriptedPrompter prompter;
    frmdbcmaint screen;
    screen.show();
    // The checks on the dialog sit in a callback. Without this flag the test could pass although
    // the dialog never opened.
    bool seen = false;
    whenModal([&](QWidget *dialog) {
        seen = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose Files to Reindex"));
        auto *grid = dialog->findChild<QTableWidget *>("grdTables");
        QVERIFY(grid->rowCount() > 20);
        QCOMPARE(grid->item(0, 1)->checkState(), Qt::Checked);
        click(dialog, "cmdSelectNone");
        QCOMPARE(grid->item(0, 1)->checkState(), Qt::Unchecked);
        click(dialog, "cmdOK"); // nothing ticked: told so, stays open
        QVERIFY(dialog->isVisible());
        click(dialog, "cmdCancel");
    });
    click(&screen, "cmdReindex");
    QVERIFY(seen);
    // The one message comes from OK with nothing ticked; Cancel adds none, and no success message
    // may follow.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text, QStringLiteral("You must choose at least one Table to Reindex."));
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("No Tables Selected"));
    QCOMPARE(storedArtists(), 4);
}

void tst_maintscreens::reindexWithPackRemovesDeletedRows()
{
    ScopedScriptedPrompter prompter;
    frmdbcmaint screen;
    screen.show();
    whenModal([&](QWidget *dialog) {
        auto *pack = dialog->findChild<QCheckBox *>("chkPack");
        // The pack option is hidden until Alt+P is pressed in the dialog, so the dialog is made
        // the active window before the key is sent.
        QVERIFY(!pack->isVisible());
        dialog->activateWindow();
        QTest::keyClick(dialog, Qt::Key_P, Qt::AltModifier);
        QVERIFY(pack->isVisible());
        pack->setChecked(true);
        click(dialog, "cmdOK");
    });
    click(&screen, "cmdReindex");
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text, QStringLiteral("Indexes have been successfully rebuilt."));
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("Indexes Rebuilt"));
    QCOMPARE(prompter.asked()[0].closeAfterMs, 10000);
    // Four stored rows less the two marked as deleted leave two. The stored and the live count now
    // agree, which shows that no live row was lost.
    QCOMPARE(storedArtists(), 2);
    QCOMPARE(liveArtists(), 2);
}

void tst_maintscreens::backupAndRestoreFromTheMenu()
{
    // Connects the commands to their jobs; without it actionhooks::run() would have no maintenance
    // job to find.
    maintjobs::connectMenuCommands();
    const QString backups = maintjobs::backupFolder();
    // Starts from an empty folder, because the test counts the files in it exactly.
    QDir(backups).removeRecursively();
    {
        ScopedScriptedPrompter prompter;
        QVERIFY(actionhooks::run(menucommands::MakeDBBackup));
        QCOMPARE(prompter.asked().size(), 1);
        QCOMPARE(prompter.asked()[0].text, QStringLiteral("The Database has been backed up."));
        QCOMPARE(prompter.asked()[0].title, QStringLiteral("Backup Complete"));
    }
    // Listed before any restore: the pattern "brindle-*.db" would also match the
    // "brindle-replaced-" file that a restore leaves behind.
    const QStringList made = QDir(backups).entryList({"brindle-*.db"}, QDir::Files);
    QCOMPARE(made.size(), 1);
    // Emptying the table makes the restore visible: the count falls from this number to 0 and must
    // come back to it.
    const int before = storedArtists();
    QVERIFY(Store::shared()->zap("artist"));
    QCOMPARE(storedArtists(), 0);

    // A No to the question changes nothing.
    {
        ScopedScriptedPrompter prompter;
        ScopedScriptedFileChooser chooser;
        // The file and the answer are queued before the command runs, because it asks for both
        // while it is running.
        chooser.queue(QDir(backups).filePath(made[0]));
        prompter.queue(Answer::No);
        QVERIFY(actionhooks::run(menucommands::RestoreDB));
        QCOMPARE(prompter.asked().size(), 1);
        QCOMPARE(prompter.asked()[0].title, QStringLiteral("Restore Database"));
        QCOMPARE(storedArtists(), 0);
    }
    ScopedScriptedPrompter prompter;
    ScopedScriptedFileChooser chooser;
    chooser.queue(QDir(backups).filePath(made[0]));
    prompter.queue(Answer::Yes);
    QVERIFY(actionhooks::run(menucommands::RestoreDB));
    // One question and one closing message. After a No, above, there was only the question.
    QCOMPARE(prompter.asked().size(), 2);
    QVERIFY2(prompter.asked()[1].text.startsWith("The Database has been restored."), qPrintable(prompter.asked()[1].text));
    QCOMPARE(prompter.asked()[1].title, QStringLiteral("Restore Complete"));
    QCOMPARE(storedArtists(), before);
    QCOMPARE(QDir(backups).entryList({"brindle-replaced-*.db"}, QDir::Files).size(), 1);
}

void tst_maintscreens::checkWithoutDatabaseSaysItIsNotOpen()
{
    // Keeps the working settings, since the shared store is broken on purpose here and has to be
    // usable again at the end.
    const StoreSettings working = Store::sharedSettings();
    // An open store would go on being used; it has to be closed so that the next access opens with
    // the broken settings.
    Store::closeShared();
    // A data folder that cannot be made: below a file.
    QFile blocker(m_dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StoreSettings broken = working;
    // "blocker" is an ordinary file, so no folder can be created below it, whatever rights the
    // user has.
    broken.dataFolder = m_dir.filePath("blocker/data");
    Store::setSharedSettings(broken);
    {
        ScopedScriptedPrompter prompter;
        frmdbcmaint screen;
        screen.show();
        click(&screen, "cmdCheck");
        QCOMPARE(prompter.asked().size(), 1);
        QCOMPARE(prompter.asked()[0].text, QStringLiteral("The database BRINDLE is not open."));
        QCOMPARE(prompter.asked()[0].title, QStringLiteral("Database Not Open"));
        QVERIFY(prompter.asked()[0].icon == Icon::Exclamation);
        QCOMPARE(prompter.asked()[0].closeAfterMs, 20000);
        QVERIFY(screen.findChild<QPushButton *>("cmdCheck")->isEnabled());
    }
    // Puts the working settings back and shows that the store opens with them again.
    Store::setSharedSettings(working);
    QVERIFY(Store::shared());
}

QTEST_MAIN(tst_maintscreens)
#include "tst_maintscreens.moc"
