/*
 * Takes Startup through its steps in temporary working folders. createSettings() opens or creates
 * brindle.ini and publishes it through app, doinistuff() fills in missing folder paths and creates
 * some of the folders, and check_config() writes config.fpw from the resulting temp path, so they
 * are called in that order. The data folder check, the install steps and the country have tests of
 * their own. Errors reach m_failures through a handler installed in init(), which lets a test
 * compare a step's return value with what was reported.
 */
#include "shell/startup/configfpw.h"
#include "shell/startup/startup.h"

#include "data/core/appfolders.h"
#include "data/core/failure.h"
#include "data/core/installsteps.h"
#include "data/core/prompt.h"
#include "data/store/store.h"
#include "framework/app/appvalues.h"
#include "framework/settings/inimgr.h"

#include "smallfilesystem.h"
#include "tempworkdir.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <optional>

#include <unistd.h>

using namespace bw;
using bw::test::TempWorkDir;

class tst_startup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStart();
    void configFpwContent();
    void existingConfigLeftAlone();
    void datapathElsewhereTakenUnchanged();
    void emptyValueGetsDefault();
    void malformedSettingsFile();
    void folderThatCannotBeCreated();
    void readOnlyWorkingFolder();
    void dataFolderThatCannotBeWritten_data();
    void dataFolderThatCannotBeWritten();
    void configOnFullDisk_data();
    void configOnFullDisk();
    void installMarker_data();
    void installMarker();
    void countryFromReader();

private:
    // Filled by the handler from init() in the order of the reports, and emptied before every test
    // row.
    QList<Failure> m_failures;
};

void tst_startup::init()
{
    m_failures.clear();
    // Answering Ignore lets the code under test carry on after an error, so a test can also see
    // what happens next.
    failure::install([this](const Failure &f) {
        m_failures.append(f);
        return Resolution::Ignore;
    });
    installsteps::clear();
    app::setCountryReader(nullptr);
}

void tst_startup::cleanup()
{
    failure::install(nullptr);
    // installMarker() registers steps that hold references to its local variables; they must not
    // outlive the test.
    installsteps::clear();
}

void tst_startup::firstStart()
{
    TempWorkDir dir;
    const QString here = dir.path();
    Startup s;
    s.createSettings();
    QCOMPARE(app::pcsec(), QStringLiteral("BRINDLE"));
    QVERIFY(app::oini() == s.oini());
    QVERIFY(s.doinistuff());
    QVERIFY(s.check_config());
    // The whole file is compared, so order and line ends count too. PROGPATH alone ends in a
    // slash: for a working folder /w the lines are PROGPATH=/w/ and TEMPPATH=/w/temp.
    const QByteArray expected = "[BRINDLE]\r\n[FILE PATHS]\r\nPROGPATH=" + here.toUtf8() + "/\r\nDATAPATH="
        + here.toUtf8() + "/data\r\nREPTPATH=" + here.toUtf8() + "/reports\r\nTEMPPATH=" + here.toUtf8()
        + "/temp\r\nCUSTPATH=" + here.toUtf8() + "/custom\r\nPDFSPATH=" + here.toUtf8() + "/pdfs\r\n";
    QCOMPARE(dir.read(QStringLiteral("brindle.ini")), expected);
    QCOMPARE(s.folders().progpath, here + "/");
    QCOMPARE(s.folders().temppath, here + "/temp");
    for (const char *made : {"temp", "custom", "pdfs"})
        QVERIFY2(QFileInfo(dir.filePath(QString::fromLatin1(made))).isDir(), made);
    // The paths for data and reports are stored, but doinistuff() does not create these two
    // folders.
    for (const char *notMade : {"data", "reports"})
        QVERIFY2(!QFileInfo::exists(dir.filePath(QString::fromLatin1(notMade))), notMade);
    QCOMPARE(dir.read(QStringLiteral("config.fpw")), configfpw::content(here + "/temp"));
    QVERIFY(m_failures.isEmpty());
}

void tst_startup::configFpwContent()
{
    // The four work paths share the one temp folder, and the last line has no line end.
    QCOMPARE(configfpw::content(QStringLiteral("/w/temp")),
             QByteArray("RESOURCE=OFF\r\nSYSMENU=OFF\r\nSCREEN=OFF\r\nTMPFILES=/w/temp\r\nEDITWORK=/w/temp\r\n"
                        "SORTWORK=/w/temp\r\nPROGWORK=/w/temp\r\nMVCOUNT=5000"));
}

void tst_startup::existingConfigLeftAlone()
{
    TempWorkDir dir;
    // Written in upper case on purpose: on a case-sensitive file system a search for the exact
    // name would miss it and put a second config.fpw beside it.
    dir.write(QStringLiteral("CONFIG.FPW"), "TMPFILES=/old\r\n");
    Startup s;
    s.createSettings();
    s.doinistuff();
    QVERIFY(s.check_config());
    QCOMPARE(dir.read(QStringLiteral("CONFIG.FPW")), QByteArray("TMPFILES=/old\r\n"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("config.fpw"))));
}

void tst_startup::datapathElsewhereTakenUnchanged()
{
    TempWorkDir dir;
    // Has a blank inside and a slash at the end, both of which must survive reading unchanged.
    const QString elsewhere = dir.filePath(QStringLiteral("shared/studio data/"));
    const QByteArray ini = "[BRINDLE]\r\nSCREENPOS=0,0,0,0\r\n[FILE PATHS]\r\nDATAPATH=" + elsewhere.toUtf8() + "\r\n";
    dir.write(QStringLiteral("brindle.ini"), ini);
    Startup s;
    s.createSettings();
    s.doinistuff();
    QCOMPARE(s.folders().datapath, elsewhere);
    QVERIFY(!QFileInfo::exists(elsewhere));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
    const QByteArray after = dir.read(QStringLiteral("brindle.ini"));
    QVERIFY(after.contains(QByteArray("DATAPATH=" + elsewhere.toUtf8() + "\r\n")));
    // The other missing paths are added to the same section, and that must not add a second
    // DATAPATH line.
    QCOMPARE(after.count("DATAPATH="), 1);
}

void tst_startup::emptyValueGetsDefault()
{
    TempWorkDir dir;
    // A key that is present but empty, or holds blanks only, is treated like a missing one.
    dir.write(QStringLiteral("brindle.ini"), "[BRINDLE]\r\n[FILE PATHS]\r\nTEMPPATH=\r\nCUSTPATH=  \r\n");
    Startup s;
    s.createSettings();
    s.doinistuff();
    // Read through the settings object rather than folders(), to show that the default was stored
    // and not merely used.
    QCOMPARE(s.oini()->GetValue(QStringLiteral("FILE PATHS"), QStringLiteral("TEMPPATH")), dir.path() + "/temp");
    QCOMPARE(s.oini()->GetValue(QStringLiteral("FILE PATHS"), QStringLiteral("CUSTPATH")), dir.path() + "/custom");
}

void tst_startup::malformedSettingsFile()
{
    TempWorkDir dir;
    // The literal is split after \x01 because the b of "binary" is a hex digit and would be taken
    // into the escape.
    static const char bytes[] = "\x00\x01" "binary\xff" "\r\n=no key\r\n[unclosed\r\nTEMPPATH";
    // The length is passed explicitly because the data starts with a zero byte, where a plain C
    // string would end; the 1 taken off is the closing zero of the literal.
    const QByteArray garbage(bytes, sizeof bytes - 1);
    dir.write(QStringLiteral("brindle.ini"), garbage);
    Startup s;
    s.createSettings();
    QVERIFY(s.doinistuff());
    // The bare word TEMPPATH has no equals sign, so it gives no value and the default applies.
    QCOMPARE(s.folders().temppath, dir.path() + "/temp");
    const QByteArray after = dir.read(QStringLiteral("brindle.ini"));
    // The header goes in front, the old lines stay, the defaults follow.
    const QByteArray start = "[BRINDLE]\r\n" + garbage.trimmed() + "\r\n[FILE PATHS]\r\nPROGPATH=";
    QVERIFY(after.startsWith(start));
    QVERIFY(m_failures.isEmpty());
}

void tst_startup::folderThatCannotBeCreated()
{
    TempWorkDir dir;
    // A file in the place of a parent folder makes creation fail for root as well, so this test
    // needs no skip, unlike those based on permissions.
    dir.write(QStringLiteral("blocker"), "a file where a folder should be");
    dir.write(QStringLiteral("brindle.ini"), "[BRINDLE]\r\n[FILE PATHS]\r\nPDFSPATH=" + dir.filePath(QStringLiteral("blocker/pdfs")).toUtf8() + "\r\n");
    Startup s;
    s.createSettings();
    // False reports that a folder is missing; it does not mean the work was broken off, as the
    // checks below show.
    QVERIFY(!s.doinistuff());
    QCOMPARE(m_failures.size(), 1);
    QCOMPARE(m_failures.first().number, 202);
    QVERIFY(m_failures.first().message.contains(QStringLiteral("blocker/pdfs")));
    // The other folders are still made, and start-up goes on.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("temp"))).isDir());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("custom"))).isDir());
    QVERIFY(s.check_config());
}

void tst_startup::readOnlyWorkingFolder()
{
    if (::geteuid() == 0)
        QSKIP("running as root: a read-only folder does not stop root");
    TempWorkDir dir;
    // Without write permission neither brindle.ini nor any folder can be created here, while the
    // execute bit still lets the folder be entered.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Startup s;
    s.createSettings();
    // No settings file: the folder defaults are used without being stored.
    QCOMPARE(s.oini()->GetIniFile(), QString());
    QVERIFY(!s.doinistuff());
    // The default path is still worked out from the working folder although there is no file to
    // store it in.
    QCOMPARE(s.folders().datapath, dir.path() + "/data");
    QVERIFY(!s.check_config());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(m_failures.size(), 4); // temp, custom, pdfs, config.fpw
}

void tst_startup::dataFolderThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only file system") << "mount";
    QTest::newRow("folder without write permission") << "permission";
    QTest::newRow("writable folder") << "writable";
}

void tst_startup::dataFolderThatCannotBeWritten()
{
    QFETCH(QString, how);
    TempWorkDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const bool writable = how == QLatin1String("writable");
    // Filled in the "mount" row alone, and declared out here so that it lasts until the checks are
    // done.
    std::optional<test::SmallFileSystem> readOnly;
    if (writable) {
        // The folder has to be made by the test, because doinistuff() leaves data uncreated.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
    } else if (how == QLatin1String("mount")) {
        readOnly.emplace(data, 64, true);
        if (!readOnly->isValid())
            QSKIP(qPrintable(readOnly->why()));
    } else {
        if (::geteuid() == 0)
            QSKIP("running as root: a folder's permissions do not stop root");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
        QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // These settings are shared by the whole process, so every row starts from the defaults.
    Store::setSharedSettings(StoreSettings());
    Startup s;
    s.createSettings();
    // Succeeds in all rows: the data folder is not among those it creates, so the trouble first
    // shows in checkDataFolder().
    QVERIFY(s.doinistuff());
    ScopedScriptedPrompter prompter;
    const bool usable = s.checkDataFolder();
    // Put back before the checks, because a failing check leaves the function at once and the
    // folder would stay locked.
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An unwritable data folder is told to the user in a message box and does not go through the
    // failure handler.
    QVERIFY(m_failures.isEmpty());
    if (writable) {
        // Nothing shown, nothing left behind.
        QVERIFY(usable);
        QVERIFY(prompter.asked().isEmpty());
        // Hidden files are listed too, so a trial file left by the write check would be noticed.
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    QVERIFY(!usable);
    QCOMPARE(prompter.asked().size(), 1);
    const Message shown = prompter.asked().first();
    QCOMPARE(shown.title, QStringLiteral("Data Folder Cannot Be Written"));
    QCOMPARE(shown.icon, Icon::Stop);
    QVERIFY2(shown.text.startsWith(QStringLiteral("The data folder ") + data + QStringLiteral(" cannot be written")),
             qPrintable(shown.text));
    // The user gets the folder's name and the reason, not the database's own error text.
    QVERIFY(!shown.text.contains(QStringLiteral("unable to open database file")));
}

void tst_startup::configOnFullDisk_data()
{
    // The shared helper supplies the onTmpfs column fetched below.
    test::addFullDiskRows();
}

void tst_startup::configOnFullDisk()
{
    QFETCH(bool, onTmpfs);
    TempWorkDir dir;
    test::SmallFileSystem disk(dir.filePath(QStringLiteral("program")));
    // The small file system matters to the onTmpfs row alone; the other row runs without it.
    if (onTmpfs && !disk.isValid())
        QSKIP(qPrintable(disk.why()));
    // Makes the folder when nothing has been mounted there; if it already exists, mkpath leaves it
    // alone.
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    // Startup works in the current folder, so this decides where brindle.ini and config.fpw go.
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("program"))));
    Startup s;
    s.createSettings();
    QVERIFY(s.doinistuff());
    // The settings are complete before the disk fills up, so config.fpw is the one write that
    // meets the full disk.
    const QByteArray settings = dir.read(QStringLiteral("program/brindle.ini"));
    QVERIFY(settings.contains("DATAPATH="));
    // Starts as true so that the test fails if check_config() is never reached, not just if it
    // claims success.
    bool written = true;
    QVERIFY(test::onFullDisk(onTmpfs, disk, 16, [&] { written = s.check_config(); }));
    // Leaves the program folder before the checks, as a failing one returns at once and disk is
    // then destroyed.
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(!written);
    QCOMPARE(m_failures.size(), 1);
    QCOMPARE(m_failures.first().number, 1105);
    QVERIFY2(m_failures.first().message.contains(QStringLiteral("config.fpw could not be written")),
             qPrintable(m_failures.first().message));
    // Nothing half written: no config.fpw, and the settings file as it was.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("program/config.fpw"))));
    QCOMPARE(dir.read(QStringLiteral("program/brindle.ini")), settings);
}

void tst_startup::installMarker_data()
{
    QTest::addColumn<bool>("stepFails");
    QTest::addColumn<bool>("markerRemains");
    QTest::newRow("all steps run: marker removed") << false << false;
    QTest::newRow("a step failed: marker stays") << true << true;
}

void tst_startup::installMarker()
{
    QFETCH(bool, stepFails);
    QFETCH(bool, markerRemains);
    TempWorkDir dir;
    Startup s;
    s.createSettings();
    s.doinistuff();
    // Without install.txt there is nothing to do, and the result is false.
    QVERIFY(!s.runInstallSteps());
    QStringList ran;
    installsteps::add({QStringLiteral("structure"), [&] { ran << QStringLiteral("structure"); return true; }});
    installsteps::add({QStringLiteral("defaults"), [&] { ran << QStringLiteral("defaults"); return !stepFails; }});
    installsteps::add({QStringLiteral("update"), [&] { ran << QStringLiteral("update"); return true; }});
    dir.write(QStringLiteral("install.txt"), "x");
    // True says that the steps were run, not that all succeeded: it is expected in the failing row
    // too.
    QVERIFY(s.runInstallSteps());
    // "update" runs even after "defaults" has failed, and the steps keep the order in which they
    // were added.
    QCOMPARE(ran, QStringList({"structure", "defaults", "update"}));
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("install.txt"))), markerRemains);
    ran.clear();
    // The marker decides about the next start. With a failed step it is still there, so the second
    // call runs the steps again and returns true; otherwise it is gone, and the call returns false
    // and runs nothing.
    QCOMPARE(s.runInstallSteps(), markerRemains);
    QCOMPARE(ran.isEmpty(), !markerRemains);
}

void tst_startup::countryFromReader()
{
    TempWorkDir dir;
    Startup s;
    // An old value must not survive: init() has removed the reader, and reading without one gives
    // an empty country.
    app::setGccountry(QStringLiteral("stale"));
    s.readCountry();
    QCOMPARE(app::gccountry(), QString());
    app::setCountryReader([] { return QStringLiteral("US"); });
    s.readCountry();
    QCOMPARE(app::gccountry(), QStringLiteral("US"));
}

// No test here opens a window, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(tst_startup)
#include "tst_startup.moc"
