// The Debian package as `cpack -G DEB` writes it from this build, read back
// with dpkg-deb: its name, version and dependencies, and every file a
// desktop and the program need at the places /usr gives them.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs a program to its end in `folder` and returns what it printed, also when it failed, so a
// caller can show the output as the reason. `*ok` is true only if it ended within nine minutes
// (540000 ms), without a crash and with exit code 0; a program that cannot be started counts as
// failed too.
QString run(const QString &program, const QStringList &arguments, const QString &folder, bool *ok)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // readAll() below reads standard output only, so error messages have to be merged into it to
    // reach the caller.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    *ok = p.waitForFinished(540000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

// The package is built once, in initTestCase(); Qt Test runs no other slot if that fails, so the
// rest can rely on m_deb and m_files.
class tst_package : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void control_data();
    void control();
    void contents_data();
    void contents();
    void nothingOfTheBuild();

private:
    QString field(const QString &name) const;
    // Holds the built package and is removed together with the test object.
    QTemporaryDir m_out;
    QString m_deb;
    QStringList m_files;
};

void tst_package::initTestCase()
{
    const QString cpack = qEnvironmentVariable("BW_CPACK");
    QVERIFY2(QFileInfo(cpack).isExecutable(), qPrintable(cpack));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty(),
             "dpkg-shlibdeps is missing (package dpkg-dev, scripts/install-deps.sh --tests)");
    bool ok = false;
    const QString config = qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/CPackConfig.cmake");
    const QString log = run(cpack, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"), config,
                                    QStringLiteral("-B"), m_out.path()},
                            m_out.path(), &ok);
    QVERIFY2(ok, qPrintable(log));
    const QStringList debs = QDir(m_out.path()).entryList({QStringLiteral("brindlework_*.deb")}, QDir::Files);
    // No package, or several, stops the run here, so debs.first() below is the one candidate.
    QCOMPARE(debs.size(), 1);
    m_deb = QDir(m_out.path()).filePath(debs.first());
    // brindlework_1.0.0_amd64.deb matches; a version with a revision such as 1.0.0-1 does not, as
    // an underscore has to follow the third number.
    QVERIFY2(QRegularExpression(QStringLiteral("^brindlework_\\d+\\.\\d+\\.\\d+_[a-z0-9]+\\.deb$")).match(debs.first()).hasMatch(),
             qPrintable(debs.first()));
    const QString listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb}, m_out.path(), &ok);
    QVERIFY2(ok, qPrintable(listing));
    // "-rwxr-xr-x root/root 123 2026-01-01 10:00 ./usr/bin/brindlework"
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The two characters skipped are the blank and the dot, which leaves /usr/bin/brindlework
        // of the line above. A link's target after " -> " is cut off.
        const qsizetype at = line.indexOf(QLatin1String(" ./"));
        if (at >= 0)
            m_files << line.mid(at + 2).section(QStringLiteral(" -> "), 0, 0);
    }
    // With an empty list nothingOfTheBuild() would loop over nothing and pass.
    QVERIFY(!m_files.isEmpty());
}

// A failed call gives an empty string, which matches none of the patterns in control_data(), so
// control() fails on that row.
QString tst_package::field(const QString &name) const
{
    bool ok = false;
    const QString value = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, name}, m_out.path(), &ok);
    return ok ? value.trimmed() : QString();
}

void tst_package::control_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // a regular expression over the field
    QTest::newRow("package") << "Package" << "^brindlework$";
    // Open at the end, so a revision as in 1.0.0-1 is accepted in this field.
    QTest::newRow("version") << "Version" << "^1\\.0\\.0";
    // Found by dpkg-shlibdeps from what the programs link.
    QTest::newRow("widgets") << "Depends" << "libqt6widgets6";
    // The Depends patterns match anywhere in the list, so version bounds and longer names pass:
    // libcurl4 is also found in "libcurl4t64 (>= 7)".
    QTest::newRow("help") << "Depends" << "libqt6help6";
    QTest::newRow("keyring") << "Depends" << "libqt6keychain1";
    QTest::newRow("mail") << "Depends" << "libgmime-3\\.0";
    QTest::newRow("curl") << "Depends" << "libcurl4";
    // Loaded at run time, named by the package.
    QTest::newRow("sqlite driver") << "Depends" << "libqt6sql6-sqlite";
    QTest::newRow("postgresql driver") << "Depends" << "libqt6sql6-psql";
    QTest::newRow("xdg-open") << "Depends" << "xdg-utils";
    QTest::newRow("description") << "Description" << "recording studio";
}

void tst_package::control()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString value = field(name);
    QVERIFY2(QRegularExpression(expected).match(value).hasMatch(), qPrintable(name + QStringLiteral(": ") + value));
}

void tst_package::contents_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file : {"/usr/bin/brindlework", "/usr/bin/reportdesigner", "/usr/bin/brindle-copydb",
                             "/usr/share/brindlework/reports/sessionlist.frx",
                             "/usr/share/brindlework/defaultrows/_sess_type.dbf",
                             "/usr/share/brindlework/metadata/TableMetaData.dbf",
                             "/usr/share/brindlework/help/brwhelp.qhc",
                             "/usr/share/brindlework/help/brwhelp.qch",
                             "/usr/share/brindlework/release_notes.txt",
                             "/usr/share/applications/brindlework.desktop",
                             "/usr/share/applications/brindlework-reportdesigner.desktop",
                             "/usr/share/metainfo/io.github.brindlework.Brindlework.metainfo.xml",
                             "/usr/share/icons/hicolor/scalable/apps/brindlework.svg",
                             "/usr/share/icons/hicolor/48x48/apps/brindlework.png",
                             "/usr/share/icons/hicolor/256x256/apps/brindlework.png"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void tst_package::contents()
{
    QFETCH(QString, file);
    // Whole paths are compared, case included; a folder is listed with a trailing slash and cannot
    // stand in for a file.
    QVERIFY2(m_files.contains(file), qPrintable(file + QStringLiteral(" is not in ") + m_deb));
}

void tst_package::nothingOfTheBuild()
{
    // Tests, benchmarks and the build's helper programs stay out; every
    // file is below /usr.
    for (const QString &file : std::as_const(m_files)) {
        // The package's root entry is listed as "./" and becomes "/", the one path allowed outside
        // /usr/.
        QVERIFY2(file.startsWith(QLatin1String("/usr/")) || file == QLatin1String("/"), qPrintable(file));
        // Looked for anywhere in the path, folder names included. The last one needs its full
        // spelling because the defaultrows folder itself is shipped.
        QVERIFY2(!file.contains(QLatin1String("tst_")) && !file.contains(QLatin1String("bench"))
                     && !file.contains(QLatin1String("guideshots")) && !file.contains(QLatin1String("defaultrows/makedefaultrows")),
                 qPrintable(file));
    }
}

QTEST_GUILESS_MAIN(tst_package)
#include "tst_package.moc"
