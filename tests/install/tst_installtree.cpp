// The tree `cmake --install` writes, as a desktop and a user meet it: the
// programs and their shipped files, the desktop entries, the icon and the
// AppStream file, checked with the desktop's own validators; and the
// program started from a copy of the tree in another place, which finds
// everything it ships relative to itself.

#include "tempworkdir.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>

using bw::test::TempWorkDir;

namespace {

const QStringList IconSizes{"16", "22", "24", "32", "48", "64", "128", "256", "512"};

// A status of -1 stands for a program that did not start, crashed or ran too long. The reason is
// then in output, so callers can show it when they find the status is not 0.
struct Run {
    int status = -1;
    QString output; // standard output and error together
};

Run runMerged(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Run run;
    // Waits up to two minutes. The exit status is checked as well, because a crashed program has
    // finished too but its exit code means nothing.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        run.output = program + QStringLiteral(" did not finish: ") + p.errorString();
        return run;
    }
    run.status = p.exitCode();
    run.output = QString::fromLocal8Bit(p.readAll());
    return run;
}

// Copies file by file and stops at the first failure. QFile::copy carries the permissions over,
// which keeps the programs executable in the copy, and it refuses to replace an existing file, so
// the target should be new.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    if (!QDir().mkpath(to))
        return false;
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the source root is kept: bin/brindlework under from becomes
        // bin/brindlework under to.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (it.fileInfo().isDir()) {
            // QFile::copy makes no folders, so each one has to be made before the files in it are
            // copied.
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

// The key's value in the [Desktop Entry] group of a desktop entry.
QString entryValue(const QString &file, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The equals sign is part of the match and the line must start with it all, so "Exec" does not
    // pick up a TryExec line, nor "Name" a translated Name[de] line. The first match wins, and a
    // missing key gives an empty string.
    const QString prefix = key + QLatin1Char('=');
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return QString();
}

} // namespace

// Each test looks under m_prefix, which initTestCase sets. Qt Test runs that function first and
// skips the others when it fails.
class tst_installtree : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shippedFiles_data();
    void shippedFiles();
    void iconSizes_data();
    void iconSizes();
    void desktopEntries_data();
    void desktopEntries();
    void appstream();
    void runsFromAnotherPlace();

private:
    QString installed(const QString &relative) const { return QDir(m_prefix).filePath(relative); }
    QString m_prefix;
};

void tst_installtree::initTestCase()
{
    m_prefix = qEnvironmentVariable("BW_INSTALL_DIR");
    // An unset variable leaves the prefix empty, and the path is then taken from the current
    // folder. Checking for the main program here stops the run once, instead of failing row after
    // row.
    QVERIFY2(QFileInfo(installed(QStringLiteral("bin/brindlework"))).isExecutable(), qPrintable(m_prefix));
}

void tst_installtree::shippedFiles_data()
{
    QTest::addColumn<QString>("file");
    // Each file is a data row of its own, named by its path, so the report tells which one is
    // missing.
    for (const char *file : {"bin/brindlework", "bin/reportdesigner", "bin/brindle-copydb",
                             "share/brindlework/reports/sessionlist.frx",
                             "share/brindlework/defaultrows/_sess_type.dbf",
                             "share/brindlework/defaultrows/_countries.dbf",
                             "share/brindlework/metadata/TableMetaData.dbf",
                             "share/brindlework/metadata/IndexMetaData.dbf",
                             "share/brindlework/help/brwhelp.qhc", "share/brindlework/help/brwhelp.qch",
                             "share/brindlework/release_notes.txt",
                             "share/applications/brindlework.desktop",
                             "share/applications/brindlework-reportdesigner.desktop",
                             "share/metainfo/io.github.brindlework.Brindlework.metainfo.xml",
                             "share/icons/hicolor/scalable/apps/brindlework.svg"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void tst_installtree::shippedFiles()
{
    QFETCH(QString, file);
    const QFileInfo info(installed(file));
    QVERIFY2(info.isFile() && info.size() > 0, qPrintable(info.filePath()));
    if (file.startsWith(QLatin1String("bin/")))
        QVERIFY(info.isExecutable());
}

void tst_installtree::iconSizes_data()
{
    QTest::addColumn<int>("size");
    for (const QString &size : IconSizes)
        QTest::newRow(qPrintable(size + u'x' + size)) << size.toInt();
}

void tst_installtree::iconSizes()
{
    QFETCH(int, size);
    // arg replaces both %1 markers with the same number, so 48 gives the folder 48x48.
    const QString file = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/brindlework.png").arg(size));
    const QImage icon(file);
    QVERIFY2(!icon.isNull(), qPrintable(file));
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn, not empty: the tile covers the middle.
    QVERIFY(icon.pixelColor(size / 2, size / 2).alpha() > 0);
}

void tst_installtree::desktopEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("program");
    QTest::newRow("the program") << "brindlework.desktop" << "brindlework";
    QTest::newRow("the report designer") << "brindlework-reportdesigner.desktop" << "reportdesigner";
}

void tst_installtree::desktopEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, program);
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing validator fails the test rather than skipping it, so the entries cannot pass
    // unchecked.
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (scripts/install-deps.sh --tests)");
    const QString file = installed(QStringLiteral("share/applications/") + entry);
    const Run run = runMerged(validator, {file});
    // Any output counts as a failure, so a mere warning from the validator with status 0 is caught
    // too.
    QVERIFY2(run.status == 0 && run.output.trimmed().isEmpty(), qPrintable(run.output));
    // What it starts and shows is installed beside it; a working folder
    // handed over by the desktop reaches the program.
    const QString exec = entryValue(file, QStringLiteral("Exec"));
    // Only the first word of Exec is the program: "brindlework %f" gives bin/brindlework. It has
    // to be a bare name, since the folder is put in front of it here.
    QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + exec.section(u' ', 0, 0))).isExecutable(), qPrintable(exec));
    QVERIFY2(exec.endsWith(QLatin1String(" %f")), qPrintable(exec));
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + entryValue(file, QStringLiteral("TryExec")))).isExecutable());
    QCOMPARE(entryValue(file, QStringLiteral("TryExec")), program);
    const QString icon = entryValue(file, QStringLiteral("Icon"));
    // Icon holds a theme name without folder or ending, so the files are looked up by adding both,
    // once for the scalable picture and once for the 48 pixel one.
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))));
}

void tst_installtree::appstream()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!validator.isEmpty(), "appstreamcli is missing (scripts/install-deps.sh --tests)");
    const QString file = installed(QStringLiteral("share/metainfo/io.github.brindlework.Brindlework.metainfo.xml"));
    // Here only the status decides, and the output is shown just on failure. The --no-net option
    // keeps the result independent of a network connection.
    const Run run = runMerged(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
    QVERIFY2(run.status == 0, qPrintable(run.output));

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QString launchable, icon, firstRelease;
    int screenshots = 0;
    bool description = false;
    // One pass collects what is compared below. Only the first release with a version is kept, so
    // the file must list the newest on top: with 2.1 before 2.0 the program has to report 2.1.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (name == QLatin1String("icon"))
            icon = xml.readElementText();
        else if (name == QLatin1String("description"))
            description = true;
        else if (name == QLatin1String("screenshot"))
            ++screenshots;
        else if (name == QLatin1String("release") && firstRelease.isEmpty())
            firstRelease = xml.attributes().value(QLatin1String("version")).toString();
    }
    // atEnd() is also true after a parse error, so a broken file would end the loop quietly
    // without this check.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(description);
    QVERIFY(screenshots > 0);
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/applications/") + launchable)));
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));
    // The newest release is the version the installed program reports.
    const Run version = runMerged(installed(QStringLiteral("bin/brindlework")), {QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.output.trimmed(), QStringLiteral("Brindlework ") + firstRelease);
}

// Runs the program twice from a copied tree: once to set up a new working folder, then to export a
// table from it. The second run reads what the first one wrote, so the first must have ended
// before it starts.
void tst_installtree::runsFromAnotherPlace()
{
    TempWorkDir dir;
    const QString prefix = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(copyTree(m_prefix, prefix));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString studio = dir.filePath(QStringLiteral("studio"));
    // Only the home folder is made beforehand. The studio folder is left for the program to create
    // from its argument.
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BW_NO_SPLASH_WAIT"), QStringLiteral("1"));
    // HOME and XDG_CONFIG_HOME both point into the temporary folder, so settings found through
    // them are neither read from nor written to the real user's account.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    const QString program = prefix + QStringLiteral("/bin/brindlework");

    // The first start sets the new working folder up from what the program
    // ships: the structure metadata, the default rows, the layouts.
    QProcess p;
    p.setProcessEnvironment(env);
    // The current folder is neither the copied tree nor the studio folder, so shipped files cannot
    // be found by a path relative to it by chance.
    p.setWorkingDirectory(home);
    p.start(program, {studio});
    QVERIFY(p.waitForStarted());
    // Both conditions are needed. INSTALL.TXT is also absent before the program has done anything,
    // so its absence means something only once config.fpw exists. If the minute runs out the test
    // returns, and the QProcess destructor kills the program.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(studio + QStringLiteral("/config.fpw"))
                                 && !QFileInfo::exists(studio + QStringLiteral("/INSTALL.TXT")), 60000);
    QTest::qWait(500);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    // SIGTERM has to lead to an orderly end: the program must finish within 30 seconds and report
    // exit code 0.
    QVERIFY(p.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    // Leaving out the first letter matches both "Error" and "error".
    QVERIFY2(!errors.contains(QLatin1String("rror")), qPrintable(errors));
    QVERIFY(QFileInfo::exists(studio + QStringLiteral("/reports/sessionlist.frx")));

    // The session types of the shipped default rows are in its database.
    const QString csv = dir.filePath(QStringLiteral("types.csv"));
    // Uses the copied program and the same environment again, so the export also depends on
    // nothing from the original tree or the real home.
    const Run exported = runMerged(program, {QStringLiteral("--export-csv"), QStringLiteral("sess_type"), csv, studio}, env);
    QVERIFY2(exported.status == 0, qPrintable(exported.output));
    QFile types(csv);
    QVERIFY(types.open(QIODevice::ReadOnly));
    const QString rows = QString::fromUtf8(types.readAll());
    // At least four line ends are required, so a heading with one or two rows is not enough.
    QVERIFY2(rows.contains(QLatin1String("Mixing")) && rows.count(QLatin1Char('\n')) > 3, qPrintable(rows));
}

// No GUI application is needed in the test itself: QImage works without one, and the programs run
// as separate processes.
QTEST_GUILESS_MAIN(tst_installtree)
#include "tst_installtree.moc"
