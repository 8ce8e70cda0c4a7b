/*
 * Runs IniMgr against real files in a temporary work folder and compares both its answers and the
 * exact bytes left on disk, so line endings and untouched lines count too. Most tests create the
 * TempWorkDir first, because file names without a folder are resolved against the current folder.
 * The functions ending in _data supply rows that the test of the same name fetches. The program
 * has a second role: started with --write-keys it is a plain writer process, and the test of
 * parallel writing starts several such copies of itself on one file.
 */
#include "framework/settings/inimgr.h"

#include "smallfilesystem.h"
#include "tempworkdir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <unistd.h>

using bw::IniMgr;
using bw::test::TempWorkDir;

class tst_inimgr : public QObject {
    Q_OBJECT
private slots:
    void adopt_data();
    void adopt();
    void getValue_data();
    void getValue();
    void setValue_data();
    void setValue();
    void setIniFile();
    void noCreate();
    void longValueIsCut();
    void sharedFileSeenAtOnce();
    void unreadableFile();
    void failedWriteKeepsFile_data();
    void failedWriteKeepsFile();
    void copiesWritingAtOnceKeepEveryKey();
};

// File content before adopting, and after.
void tst_inimgr::adopt_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // A null array means that no file is written at all; adopt() checks isNull() for this. The
    // manager then has to create the file with its header line.
    QTest::newRow("missing file") << QByteArray() << QByteArray("[BRINDLE]\r\n");
    // The blanks and line breaks at both ends are cut before the header goes in front, so the
    // result ends in "DATAPATH=x" without a line break.
    QTest::newRow("header missing: put in front of trimmed content")
        << QByteArray("  \r\n[FILE PATHS]\r\nDATAPATH=x\r\n\r\n")
        << QByteArray("[BRINDLE]\r\n[FILE PATHS]\r\nDATAPATH=x");
    // The header need not come first and its case does not matter. Nothing is rewritten, so the LF
    // line ends stay as they are.
    QTest::newRow("header present in other case: untouched")
        << QByteArray("[FILE PATHS]\nX=1\n[brindle]\n") << QByteArray("[FILE PATHS]\nX=1\n[brindle]\n");
    // The header is searched as text in the whole content and not as a line of its own, so a value
    // that contains it is enough to leave the file alone.
    QTest::newRow("header text inside a line counts")
        << QByteArray("NOTE=[Brindle]") << QByteArray("NOTE=[Brindle]");
}

// Adopting happens in the constructor, so the file has to be on disk before the IniMgr is made.
// The name is passed with blanks around it, which must not show up in the path.
void tst_inimgr::adopt()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TempWorkDir dir;
    if (!before.isNull())
        dir.write(QStringLiteral("brindle.ini"), before);
    IniMgr ini(QStringLiteral("  brindle.ini "));
    QCOMPARE(ini.GetIniFile(), dir.filePath(QStringLiteral("brindle.ini")));
    QCOMPARE(dir.read(QStringLiteral("brindle.ini")), after);
}

void tst_inimgr::getValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // One content serves most rows and holds the awkward cases together: blanks around a value, a
    // second = inside a value, a comment with an =, a line without one, and DATAPATH in two
    // sections.
    const QByteArray file("[BRINDLE]\r\nSCREENPOS= 1,2,3,4 \r\n[FILE PATHS]\r\nDATAPATH=/srv/data=x\r\n"
                          "; COMMENT=no\r\nplain line\r\nEMPTY=\r\n[OTHER]\r\nDATAPATH=other\r\n");
    QTest::newRow("value trimmed") << file << "BRINDLE" << "SCREENPOS" << "1,2,3,4";
    // The line is split at its first = only: "DATAPATH=/srv/data=x" gives the key DATAPATH and the
    // value "/srv/data=x". The section name is trimmed before it is compared.
    QTest::newRow("case ignored, text after first =") << file << " file paths " << "datapath" << "/srv/data=x";
    QTest::newRow("key of another section not taken") << file << "BRINDLE" << "DATAPATH" << "";
    QTest::newRow("missing section") << file << "NOPE" << "DATAPATH" << "";
    QTest::newRow("missing key") << file << "FILE PATHS" << "TEMPPATH" << "";
    QTest::newRow("empty value") << file << "FILE PATHS" << "EMPTY" << "";
    QTest::newRow("comment is no entry") << file << "FILE PATHS" << "; COMMENT" << "";
    // DATAPATH does exist in two sections; an empty section name must not act as "any section".
    QTest::newRow("empty section") << file << "" << "DATAPATH" << "";
    QTest::newRow("empty key") << file << "FILE PATHS" << "  " << "";
    QTest::newRow("LF only lines") << QByteArray("[A]\nK=v\n") << "a" << "k" << "v";
    // The length 16 is given because the content holds a zero byte, where a plain C string would
    // end. "[A" lacks its closing bracket and so opens no section, which leaves "K=v" outside of
    // A.
    QTest::newRow("malformed bytes") << QByteArray("\x01\xff[\x00]=\n[A\n=K\nK=v", 16) << "A" << "K" << "";
}

void tst_inimgr::getValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TempWorkDir dir;
    dir.write(QStringLiteral("brindle.ini"), content);
    // Contents without a [BRINDLE] header, such as the "LF only lines" row, get one in front here,
    // so the lookup works on the adopted file and not on the bytes written above.
    IniMgr ini(QStringLiteral("brindle.ini"));
    const QString value = ini.GetValue(section, key);
    QCOMPARE(value, expected);
    // QCOMPARE treats a null and an empty QString as equal, so this needs its own check: a missing
    // entry gives an empty string, never a null one.
    QVERIFY(!value.isNull());
}

// The result is 1 when the value was written and -1 when the arguments are refused. In the refused
// rows the expected content is the starting content.
void tst_inimgr::setValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("after");
    const QByteArray file("[BRINDLE]\r\nSCREENPOS=1\r\n; note\r\n[FILE PATHS]\r\nPROGPATH=/p/\r\n\r\n");
    // The value is trimmed, and the line keeps its place and its upper case key although the
    // caller wrote "screenpos".
    QTest::newRow("replace in place, case ignored")
        << file << "brindle" << "screenpos" << QVariant(QStringLiteral("  0,0,0,0 ")) << 1
        << QByteArray("[BRINDLE]\r\nSCREENPOS=0,0,0,0\r\n; note\r\n[FILE PATHS]\r\nPROGPATH=/p/\r\n\r\n");
    // The new line goes after the last entry of the section and before the blank line that follows
    // it, so the blank line stays at the end.
    QTest::newRow("add to existing section after its entries")
        << file << "FILE PATHS" << "DATAPATH" << QVariant(QStringLiteral("/d")) << 1
        << QByteArray("[BRINDLE]\r\nSCREENPOS=1\r\n; note\r\n[FILE PATHS]\r\nPROGPATH=/p/\r\nDATAPATH=/d\r\n\r\n");
    // The content has no final line break, so one is added before the new section; otherwise both
    // headers would share a line. Section and key are stored in upper case, the value as given.
    QTest::newRow("new section at the end")
        << QByteArray("[BRINDLE]") << "New" << "Key" << QVariant(QStringLiteral("v")) << 1
        << QByteArray("[BRINDLE]\r\n[NEW]\r\nKEY=v\r\n");
    QTest::newRow("empty value keeps the key")
        << file << "BRINDLE" << "SCREENPOS" << QVariant(QString()) << 1
        << QByteArray("[BRINDLE]\r\nSCREENPOS=\r\n; note\r\n[FILE PATHS]\r\nPROGPATH=/p/\r\n\r\n");
    // QVariant(5) could be converted to "5". The manager stores text only, so the key stays with
    // nothing after the =.
    QTest::newRow("a number is not text: empty value")
        << file << "BRINDLE" << "SCREENPOS" << QVariant(5) << 1
        << QByteArray("[BRINDLE]\r\nSCREENPOS=\r\n; note\r\n[FILE PATHS]\r\nPROGPATH=/p/\r\n\r\n");
    // The CR LF pair becomes a single blank. Kept as it is, it would start a new line that reads
    // back as a DATAPATH entry.
    QTest::newRow("line breaks cannot add entries")
        << QByteArray("[BRINDLE]\r\n") << "BRINDLE" << "K" << QVariant(QStringLiteral("a\r\nDATAPATH=/evil")) << 1
        << QByteArray("[BRINDLE]\r\nK=a DATAPATH=/evil\r\n");
    QTest::newRow("empty section: -1, file untouched") << file << " " << "K" << QVariant(QStringLiteral("v")) << -1 << file;
    QTest::newRow("empty key: -1, file untouched") << file << "BRINDLE" << "" << QVariant(QStringLiteral("v")) << -1 << file;
    QTest::newRow("key with =: -1") << file << "BRINDLE" << "A=B" << QVariant(QStringLiteral("v")) << -1 << file;
    QTest::newRow("key read as a header: -1") << file << "BRINDLE" << "[FILE PATHS" << QVariant(QStringLiteral("v")) << -1 << file;
    QTest::newRow("key read as a comment: -1") << file << "BRINDLE" << " ;KEY" << QVariant(QStringLiteral("v")) << -1 << file;
    QTest::newRow("value ending in ]: -1") << file << "BRINDLE" << "K" << QVariant(QStringLiteral("x]")) << -1 << file;
    // The value is trimmed before its end is checked: "[FILE PATHS] " loses its blank, then ends
    // in ] and is refused. A ] further inside, as in "a]b" below, passes.
    QTest::newRow("value ending in ] before blanks: -1")
        << file << "BRINDLE" << "K" << QVariant(QStringLiteral("[FILE PATHS] ")) << -1 << file;
    QTest::newRow("] inside a value is kept")
        << QByteArray("[BRINDLE]\r\n") << "BRINDLE" << "K" << QVariant(QStringLiteral("a]b")) << 1
        << QByteArray("[BRINDLE]\r\nK=a]b\r\n");
}

// Comparing the whole file, and not just the value read back, shows that the comment, the other
// section and the blank line at the end are left alone.
void tst_inimgr::setValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, result);
    QFETCH(QByteArray, after);
    TempWorkDir dir;
    dir.write(QStringLiteral("brindle.ini"), before);
    IniMgr ini(QStringLiteral("brindle.ini"));
    QCOMPARE(ini.SetValue(section, key, value), result);
    QCOMPARE(dir.read(QStringLiteral("brindle.ini")), after);
}

// Takes one manager through a chain of files, so the order of the steps matters: later steps rely
// on other.ini and brindle.ini having been adopted earlier. SetIniFile gives 1 for an adopted
// file, 0 for one that cannot be adopted and -1 for an empty name.
void tst_inimgr::setIniFile()
{
    TempWorkDir dir;
    IniMgr ini;
    // Without a current file, reading gives an empty string and writing gives -1; neither creates
    // anything.
    QCOMPARE(ini.GetIniFile(), QString());
    QCOMPARE(ini.GetValue(QStringLiteral("A"), QStringLiteral("B")), QString(""));
    QCOMPARE(ini.SetValue(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c")), -1);
    QCOMPARE(ini.SetIniFile(QString()), -1);
    // No extension: ".ini" added, in the current folder, header from the stem.
    QCOMPARE(ini.SetIniFile(QStringLiteral("other")), 1);
    QCOMPARE(ini.GetIniFile(), dir.filePath(QStringLiteral("other.ini")));
    QCOMPARE(dir.read(QStringLiteral("other.ini")), QByteArray("[OTHER]\r\n"));
    QCOMPARE(ini.SetIniFile(QStringLiteral("brindle.ini")), 1);
    // Already adopted, named in another case: made current again.
    QCOMPARE(ini.SetIniFile(QStringLiteral("OTHER.INI")), 1);
    // The path comes back as the file was first adopted, in lower case, and not as "OTHER.INI" was
    // just typed.
    QCOMPARE(ini.GetIniFile(), dir.filePath(QStringLiteral("other.ini")));
    // The normalised form is the full path in upper case, folder included, with the extension
    // added, so names that differ only in case or outer blanks become equal.
    QCOMPARE(IniMgr::normalise(QStringLiteral(" other ")), dir.filePath(QStringLiteral("other")).toUpper() + ".INI");
    // A named file must exist; the current file is not changed by naming one.
    QCOMPARE(ini.SetValue(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("z"), QStringLiteral("absent.ini")), -1);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("absent.ini"))));
    QCOMPARE(ini.SetValue(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("z"), QStringLiteral("BRINDLE")), 1);
    // The named file now holds the value. The next line asks the current file, still other.ini,
    // and gets nothing, which proves that the write went to the named file alone.
    QCOMPARE(ini.GetValue(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("brindle.ini")), QStringLiteral("z"));
    QCOMPARE(ini.GetValue(QStringLiteral("x"), QStringLiteral("y")), QString(""));
    // A folder in the way cannot be adopted.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dir.ini")));
    QCOMPARE(ini.SetIniFile(QStringLiteral("dir.ini")), 0);
}

void tst_inimgr::noCreate()
{
    TempWorkDir dir;
    // The second argument forbids creating files. It stays in force for the later SetIniFile call,
    // which therefore reports 0.
    IniMgr ini(QStringLiteral("brindle.ini"), true);
    QCOMPARE(ini.GetIniFile(), QString());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("brindle.ini"))));
    QCOMPARE(ini.SetIniFile(QStringLiteral("brindle.ini")), 0);
}

// Writing 2500 characters still reports 1, yet only the first 1999 come back. A caller cannot tell
// from the result that a value was cut.
void tst_inimgr::longValueIsCut()
{
    TempWorkDir dir;
    IniMgr ini(QStringLiteral("brindle.ini"));
    const QString longValue(2500, QLatin1Char('x'));
    QCOMPARE(ini.SetValue(QStringLiteral("BRINDLE"), QStringLiteral("LONG"), longValue), 1);
    QCOMPARE(ini.GetValue(QStringLiteral("BRINDLE"), QStringLiteral("LONG")), QString(1999, QLatin1Char('x')));
}

// Both managers exist before the write, and the second one opened the file under another case. It
// must still see the new value, so a manager may not keep answering from content it read when it
// was made.
void tst_inimgr::sharedFileSeenAtOnce()
{
    TempWorkDir dir;
    IniMgr first(QStringLiteral("brindle.ini"));
    IniMgr second(QStringLiteral("BRINDLE.INI"));
    QCOMPARE(second.GetIniFile(), first.GetIniFile());
    QCOMPARE(first.SetValue(QStringLiteral("BRINDLE"), QStringLiteral("PASTSESSIONS"), QStringLiteral("1")), 1);
    QCOMPARE(second.GetValue(QStringLiteral("brindle"), QStringLiteral("pastsessions")), QStringLiteral("1"));
}

void tst_inimgr::unreadableFile()
{
    if (::geteuid() == 0)
        QSKIP("running as root: file permissions do not stop root");
    TempWorkDir dir;
    // The content lacks the [BRINDLE] header on purpose: a manager that took a failed read for an
    // empty file would write the header over it.
    const QByteArray content("[FILE PATHS]\r\nDATAPATH=/x\r\n");
    dir.write(QStringLiteral("brindle.ini"), content);
    QFile::setPermissions(dir.filePath(QStringLiteral("brindle.ini")), QFileDevice::WriteOwner);
    IniMgr ini(QStringLiteral("brindle.ini"));
    QCOMPARE(ini.GetValue(QStringLiteral("FILE PATHS"), QStringLiteral("DATAPATH")), QString(""));
    // The result is 0 and not -1: the arguments are valid, but the file could not be processed.
    QCOMPARE(ini.SetValue(QStringLiteral("FILE PATHS"), QStringLiteral("DATAPATH"), QStringLiteral("/y")), 0);
    // Reading has to be allowed again before the test can compare the content.
    QFile::setPermissions(dir.filePath(QStringLiteral("brindle.ini")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Nothing was lost: no header was forced onto a file that could not be read.
    QCOMPARE(dir.read(QStringLiteral("brindle.ini")), content);
}

void tst_inimgr::failedWriteKeepsFile_data()
{
    bw::test::addFullDiskRows();
}

void tst_inimgr::failedWriteKeepsFile()
{
    QFETCH(bool, onTmpfs);
    // Declared before the disk, so it is destroyed after it: the work folder must outlast the file
    // system object that uses a path inside it.
    TempWorkDir dir;
    bw::test::SmallFileSystem disk(dir.filePath(QStringLiteral("program")));
    if (onTmpfs && !disk.isValid())
        QSKIP(qPrintable(disk.why()));
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    const QString path = dir.filePath(QStringLiteral("program/brindle.ini"));
    IniMgr ini(path);
    // Written while there is still room; this is the entry that must survive the failed write.
    QCOMPARE(ini.SetValue(QStringLiteral("FILE PATHS"), QStringLiteral("DATAPATH"), QStringLiteral("/studio/data")), 1);
    QByteArray before = dir.read(QStringLiteral("program/brindle.ini"));
    const QString longValue(IniMgr::MaxValueLength, u'v');
    // Starts at a value that none of these tests expects from SetValue, so the final check for 0
    // cannot pass if the loop never ran.
    int result = -2;
    // Several writes, so that the last free bytes are certainly used.
    QVERIFY(bw::test::onFullDisk(onTmpfs, disk, before.size() + 100, [&] {
        for (int i = 0; i < 200 && result != 0; ++i) {
            // Taken anew before each write, because the earlier writes succeed and do change the
            // file. If K0 and K1 fit and K2 fails, this holds the content with K0 and K1.
            before = dir.read(QStringLiteral("program/brindle.ini"));
            result = ini.SetValue(QStringLiteral("BRINDLE"), QStringLiteral("K%1").arg(i), longValue);
        }
    }));
    QCOMPARE(result, 0);
    // The write that failed changed nothing: the folder value is still there.
    QCOMPARE(dir.read(QStringLiteral("program/brindle.ini")), before);
    QCOMPARE(ini.GetValue(QStringLiteral("FILE PATHS"), QStringLiteral("DATAPATH")), QStringLiteral("/studio/data"));
}

// Four processes each add 150 keys to one file, 600 in all. A writer that read the file, changed
// it and wrote it back without regard to the others would drop their keys, and the lookups at the
// end would miss them.
void tst_inimgr::copiesWritingAtOnceKeepEveryKey()
{
    TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("brindle.ini"));
    constexpr int copies = 4, each = 150;
    QList<QProcess *> running;
    for (int i = 0; i < copies; ++i) {
        // All copies are started before the first one is waited for, so that their writes overlap.
        // The test object is the parent, so it still owns the remaining processes if a check
        // returns early.
        auto *p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--write-keys"), path, QStringLiteral("C%1_").arg(i), QString::number(each)});
        running << p;
    }
    for (QProcess *p : running) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
        delete p;
    }
    // Opened without permission to create: if the copies left no file, the lookups fail instead of
    // working on a new one.
    IniMgr ini(path, true);
    for (int i = 0; i < copies; ++i)
        for (int k = 1; k <= each; ++k)
            QCOMPARE(ini.GetValue(QStringLiteral("BRINDLE"), QStringLiteral("C%1_%2").arg(i).arg(k)),
                     QStringLiteral("value %1 of copy %2").arg(k).arg(i));
    QVERIFY(dir.read(QStringLiteral("brindle.ini")).startsWith("[BRINDLE]\r\n"));
}

// A second copy of the program: writes `count` keys one by one.
static int writeKeys(const QString &file, const QString &prefix, int count)
{
    IniMgr ini(file);
    for (int k = 1; k <= count; ++k) {
        const QString key = prefix + QString::number(k);
        // Cuts the copy number out of the prefix: "C2_" has three characters, and one character
        // from position 1 is "2". Key C2_7 then holds "value 7 of copy 2", the text the parent
        // looks for.
        const QString copy = prefix.mid(1, prefix.size() - 2);
        // Stops at the first write that does not give 1. The 1 returned here becomes the exit code
        // that the waiting test compares with 0.
        if (ini.SetValue(QStringLiteral("BRINDLE"), key, QStringLiteral("value %1 of copy %2").arg(k).arg(copy)) != 1)
            return 1;
    }
    return 0;
}

// Written by hand because the writer role has to be picked before Qt Test sees the arguments; it
// would not know --write-keys. The count of 5 is the program name, the switch, the file, the
// prefix and the number of keys.
int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--write-keys") == 0) {
        QCoreApplication app(argc, argv);
        return writeKeys(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }
    QCoreApplication app(argc, argv);
    tst_inimgr test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_inimgr.moc"
