/*
 * Checks how an AutoCompStore keeps typed entries per source in a dBASE file and hands them back.
 * Each test builds its store on a path in its own TempWorkDir, feeds it through remember, and
 * reads the result through entries, so no state passes from one test to the next. Some tests put a
 * second reader or writer on the same path, be it another store, DbfTable or a Python script, to
 * show that the file and not one object's memory is what counts.
 */
#include "data/autocomp/autocompstore.h"
#include "data/dbf/dbftable.h"

#include "support/tempworkdir.h"

#include <QFile>
#include <QTest>

using namespace bw;

class tst_autocomp : public QObject {
    Q_OBJECT
private slots:
    void remembersAndOrdersByUse();
    void prefixAndSourcesApart_data();
    void prefixAndSourcesApart();
    void secondCopySeesEntries();
    void readableByDbfReader();
    void blankAndOverlongNotKept();
    void forgetRemovesEveryRow();
    void foreignFileIsRefused();
};

// The order follows the number of uses: 07:30 is remembered three times, 10:00 twice and 12:15
// once, which gives the expected list. The first read comes before the file has been written and
// must give an empty list.
void tst_autocomp::remembersAndOrdersByUse()
{
    test::TempWorkDir dir;
    AutoCompStore store(dir.filePath(QStringLiteral("autocomp.dbf")));
    QVERIFY(store.entries(QStringLiteral("session.sess_tme")).isEmpty());
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("07:30")));
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("10:00")));
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("10:00")));
    // The blanks around the value have to be dropped. Kept apart, this would be a fourth entry in
    // the list and leave 07:30 level with 10:00 at two uses.
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral(" 07:30 ")));
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("07:30")));
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("12:15")));
    QCOMPARE(store.entries(QStringLiteral("session.sess_tme")),
             QStringList({QStringLiteral("07:30"), QStringLiteral("10:00"), QStringLiteral("12:15")}));
    QVERIFY(store.errorString().isEmpty());
}

// Each row runs against the same three remembered entries. Alex and alan have one use each, and
// alan is expected first although it was remembered second; a plain byte order would put the
// capital A first.
void tst_autocomp::prefixAndSourcesApart_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all engineers") << "ts_hdr.eng_nme" << "" << QStringList{"alan", "Alex"};
    QTest::newRow("prefix ignores case") << "ts_hdr.eng_nme" << "AL" << QStringList{"alan", "Alex"};
    QTest::newRow("longer prefix") << "ts_hdr.eng_nme" << "ale" << QStringList{"Alex"};
    QTest::newRow("source name ignores case") << "TS_HDR.ENG_NME" << "ala" << QStringList{"alan"};
    QTest::newRow("other source") << "ts_det.inst_nme" << "" << QStringList{"Bass"};
    QTest::newRow("unknown source") << "ts_det.adc_nme" << "" << QStringList{};
}

void tst_autocomp::prefixAndSourcesApart()
{
    QFETCH(QString, source);
    QFETCH(QString, prefix);
    QFETCH(QStringList, expected);
    test::TempWorkDir dir;
    AutoCompStore store(dir.filePath(QStringLiteral("autocomp.dbf")));
    QVERIFY(store.remember(QStringLiteral("ts_hdr.eng_nme"), QStringLiteral("Alex")));
    QVERIFY(store.remember(QStringLiteral("ts_hdr.eng_nme"), QStringLiteral("alan")));
    QVERIFY(store.remember(QStringLiteral("ts_det.inst_nme"), QStringLiteral("Bass")));
    QCOMPARE(store.entries(source, prefix), expected);
}

// Two stores share one path, and each must notice what the other wrote after its own last read. In
// the end 09:00 has two uses and 08:00 one, so 09:00 leads.
void tst_autocomp::secondCopySeesEntries()
{
    test::TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("autocomp.dbf"));
    AutoCompStore first(path), second(path);
    // This early read lets the second store see the empty state before the first one writes;
    // without it the test would not show that old knowledge is replaced.
    QVERIFY(second.entries(QStringLiteral("session.sess_tme")).isEmpty());
    QVERIFY(first.remember(QStringLiteral("session.sess_tme"), QStringLiteral("08:00")));
    QCOMPARE(second.entries(QStringLiteral("session.sess_tme")), QStringList{QStringLiteral("08:00")});
    QVERIFY(second.remember(QStringLiteral("session.sess_tme"), QStringLiteral("09:00")));
    QVERIFY(second.remember(QStringLiteral("session.sess_tme"), QStringLiteral("09:00")));
    QCOMPARE(first.entries(QStringLiteral("session.sess_tme")),
             QStringList({QStringLiteral("09:00"), QStringLiteral("08:00")}));
}

// An independent reader, the Python module dbfread, must understand the file and its field names.
// The whole output is compared, so two uses must be one row with COUNT 2: a second row would add a
// line and fail.
void tst_autocomp::readableByDbfReader()
{
    test::TempWorkDir dir;
    AutoCompStore store(dir.filePath(QStringLiteral("autocomp.dbf")));
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("07:30")));
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("07:30")));
    bool ok = false;
    const QByteArray out = test::runTool(
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import dbfread,sys\n"
                        "for r in dbfread.DBF(sys.argv[1]):\n"
                        "    print(r['SOURCE'].strip(), r['DATA'].strip(), int(r['COUNT']), r['LASTUSED'] is not None)"),
         dir.filePath(QStringLiteral("autocomp.dbf"))},
        &ok);
    QVERIFY2(ok, out.constData());
    QCOMPARE(out.trimmed(), QByteArray("session.sess_tme 07:30 2 True"));
}

// A blank value, an overlong one and an empty source are not errors: remember returns true and
// keeps nothing. The empty list also shows that the overlong text was dropped whole and not cut to
// fit.
void tst_autocomp::blankAndOverlongNotKept()
{
    test::TempWorkDir dir;
    AutoCompStore store(dir.filePath(QStringLiteral("autocomp.dbf")));
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("   ")));
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QString(AutoCompStore::DataWidth + 1, QLatin1Char('x'))));
    QVERIFY(store.remember(QString(), QStringLiteral("07:30")));
    QVERIFY(store.entries(QStringLiteral("session.sess_tme")).isEmpty());
    // Exactly DataWidth characters is the longest text that is kept. If the list were empty,
    // value(0) would give an empty string, so the size check would fail without an index out of
    // range.
    QVERIFY(store.remember(QStringLiteral("session.sess_tme"), QString(AutoCompStore::DataWidth, QLatin1Char('y'))));
    QCOMPARE(store.entries(QStringLiteral("session.sess_tme")).value(0).size(), AutoCompStore::DataWidth);
}

void tst_autocomp::forgetRemovesEveryRow()
{
    test::TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("autocomp.dbf"));
    AutoCompStore store(path);
    QVERIFY(store.remember(QStringLiteral("ts_hdr.eng_nme"), QStringLiteral("Alex")));
    // A second copy that had read the file before adds the same entry again.
    {
        // The row goes in past the store, in another case than the first entry, so the file holds
        // Alex and alex for one source. The block ends the table object's life before the store
        // goes on.
        DbfTable table = DbfTable::open(path, DbfTable::Mode::ReadWrite);
        QVERIFY(table.append({{QStringLiteral("SOURCE"), QStringLiteral("ts_hdr.eng_nme")},
                              {QStringLiteral("DATA"), QStringLiteral("alex")},
                              {QStringLiteral("COUNT"), 1}}));
    }
    // One call with a third spelling must remove both rows, as the match ignores case. The fresh
    // store below reads the file anew and so proves that the rows are gone from there too.
    QVERIFY(store.forget(QStringLiteral("ts_hdr.eng_nme"), QStringLiteral("ALEX")));
    QVERIFY(store.entries(QStringLiteral("ts_hdr.eng_nme")).isEmpty());
    AutoCompStore fresh(path);
    QVERIFY(fresh.entries(QStringLiteral("ts_hdr.eng_nme")).isEmpty());
}

void tst_autocomp::foreignFileIsRefused()
{
    test::TempWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("autocomp.dbf"));
    {
        // A valid table, but with one field NAME and none of the fields the store uses. Here
        // remember returns false, unlike for values that it merely does not keep.
        DbfTable table = DbfTable::create(path, {DbfField::text(QStringLiteral("NAME"), 10)});
        QVERIFY(table.isOpen());
    }
    AutoCompStore store(path);
    QVERIFY(store.entries(QStringLiteral("session.sess_tme")).isEmpty());
    QVERIFY(!store.errorString().isEmpty());
    QVERIFY(!store.remember(QStringLiteral("session.sess_tme"), QStringLiteral("07:30")));

    dir.write(QStringLiteral("broken.dbf"), QByteArray("not a table at all"));
    AutoCompStore broken(dir.filePath(QStringLiteral("broken.dbf")));
    QVERIFY(broken.entries(QStringLiteral("session.sess_tme")).isEmpty());
    QVERIFY(!broken.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(tst_autocomp)
#include "tst_autocomp.moc"
