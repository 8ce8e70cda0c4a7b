/*
 * Imports folders of older DBF tables, both by running the program with --import-dbf and by
 * calling importDbfFolder on an open store. Python scripts kept here as strings write the folders,
 * so the tables do not come from the program's own writer. Each test then reads the database back
 * and compares the values, the report lines and the key counters. The program runs store into the
 * data folder below a temporary one, while the direct calls use a MaintStore on each backend. Time
 * entries for dated sessions appear after a program run; with a direct import the test calls
 * updatesystem before counting them.
 */
#include "maint/import/dbfimport.h"
#include "maint/update/updatesystem.h"

#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/store/storedpages.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"
#include "support/tempworkdir.h"
#include "maintfixture.h"
#include "support/emptydbf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace bw;

namespace {

// An older data folder written by an outside writer (python3-dbf), in the
// older program's code page, with memos, a deleted record, an empty date
// and a field name cut to ten characters.
const char *kOlderFolder = R"(
import dbf, sys, datetime, os
folder = sys.argv[1]
def table(name, spec, rows, deleted=()):
    path = os.path.join(folder, name)
    empty_table(path, spec_fields(spec), 0x03)  # code page 1252
    t = dbf.Table(path)
    t.open(dbf.READ_WRITE)
    for i, row in enumerate(rows):
        t.append(row)
        if i in deleted:
            dbf.delete(t[-1])
    t.close()
table('ARTIST.DBF', 'artist_pk I; artist_nme C(30); phone_num C(20); altpho_num C(20); artist_txt M',
      [(1, 'Ørjan Fält', '555-123-4567', '', 'Plays the nyckelharpa\r\nand sings'),
       (2, 'The Quiet', '5550001111', '555-000-2222', ''),
       (3, 'Deleted Band', '', '', 'gone')], deleted=(2,))
table('session.dbf', 'session_pk I; artist_fk I; sess_dte D; sess_tme C(5); ampm_cde C(2); sess_qty N(8,2); '
      'sess_txt M; bill_flg L',
      [(10, 1, datetime.date(2015, 3, 2), '9:30', 'AM', 3, 'Tracking – day one', True),
       (11, 2, None, '10:00', 'AM', 2, '', False)])
table('phone.dbf', 'phone_pk I; phone_num C(20); phonetyp_f I', [(5, '555-987-6543', 2)])
table('tblnextkeys.dbf', 'ctable C(15); ilastkey I', [('ARTIST', 1), ('SESSION', 10)])
)";

// Numbers in number fields of other widths and decimals than the
// program's, date-times, and text in a DOS code page.
const char *kOtherForms = R"(
import dbf, sys, datetime, os
folder = sys.argv[1]
def table(name, spec, rows, codepage):
    path = os.path.join(folder, name)
    empty_table(path, spec_fields(spec), codepage)
    t = dbf.Table(path)
    t.open(dbf.READ_WRITE)
    for row in rows:
        t.append(row)
    t.close()
table('sess_time.dbf', 'sesst_pk N(10,0); session_fk N(10,0); start_dte T; end_dte T; time_dsc C(75); '
      'bill_flg L; stordr_seq N(5,0)',
      [(1, 7, datetime.datetime(2015, 3, 2, 9, 30), datetime.datetime(2015, 3, 2, 12, 30, 5, 600000),
        'Überspielung ½ Band', False, 3),
       (2, None, None, None, '', True, None)], 0x01)
table('inv_det.dbf', 'invdet_pk N(10,0); invhdr_fk N(10,0); invdet_dte D; item_qty N(8,3); item_amt N(10,2); '
      'ext_amt N(14,4)',
      [(1, 4, datetime.date(2016, 1, 31), 1.125, 19.99, 12.5),
       (2, 4, None, -2.375, -0.5, None)], 0x03)
)";

// Track sheets, more than are stored at once, one of them of a session
// that has its track sheet in the database already; and web addresses,
// imported after them.
const char *kTrackSheets = R"(
import dbf, sys, os
folder = sys.argv[1]
def table(name, spec, rows):
    path = os.path.join(folder, name)
    empty_table(path, spec_fields(spec), 0x03)
    t = dbf.Table(path)
    t.open(dbf.READ_WRITE)
    for row in rows:
        t.append(row)
    t.close()
table('ts_hdr.dbf', 'tshdr_pk I; session_fk I; eng_nme C(75)',
      [(k, 5 if k == 2500 else 1000 + k, 'Engineer %d' % k) for k in range(2, 3002)])
table('weburl.dbf', 'weburl_pk I; web_dsc C(254); weburl_val C(254); webtyp_fk I',
      [(k, 'Site %d' % k, 'https://example.org/%d' % k, 1) for k in range(1, 4)])
)";

// Owns the temporary folder and removes it with its files when it goes, so it has to live until
// the import is over.
class OlderFolder {
public:
    // Returns false when Python fails or the damaged file cannot be made, so callers wrap it in
    // QVERIFY and stop there.
    bool write(bool damaged, const char *script = kOlderFolder)
    {
        bool ok = false;
        // The helper functions go in front of the script, which uses them. With -c, the folder
        // arrives as sys.argv[1]. The script is read as UTF-8 because it holds letters such as Ø.
        const QByteArray out = test::runTool(test::python3(), {"-c", QString::fromLatin1(test::EmptyTablePython) + QString::fromUtf8(script), dir.path()}, &ok);
        if (!ok) {
            qWarning() << out;
            return false;
        }
        if (damaged) {
            // An invoice table cut off inside its header.
            QFile file(dir.filePath("inv_hdr.dbf"));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            // The length is given because the bytes include zeros, at which a plain C string would
            // end. A DBF header begins with a block of 32 bytes, so eight are too few to read.
            file.write(QByteArray("\x30\x7d\x0c\x16\x05\x00\x00\x00", 8));
        }
        return true;
    }
    QTemporaryDir dir;
};

// Reads a table through a Store of its own and gives the shown text of the wanted fields by key,
// in the order of the fields argument. The table and the fields must be in the schema, as neither
// is checked. A store that does not open gives an empty map, just as an empty table does.
QMap<qint64, QStringList> rows(const StoreSettings &settings, const QString &table, const QStringList &fields)
{
    Store store(settings);
    QMap<qint64, QStringList> out;
    if (!store.open())
        return out;
    const TableDef &def = *store.schema().table(table);
    eachStoredRow(store, def, [&](StoredRow &&r) {
        // Rows marked deleted are passed over, so the sizes compared in the tests count live rows.
        if (r.deleted)
            return;
        QStringList values;
        for (const QString &f : fields)
            values << fieldvalue::display(def.fields[def.fieldIndex(f)], r.values.value(def.fieldIndex(f)));
        // The key is the auto key field, or the first field where a table has none. Two rows with
        // one key would leave the later one in the map.
        out.insert(r.values.value(def.autoKeyIndex() >= 0 ? def.autoKeyIndex() : 0).toLongLong(), values);
    });
    return out;
}

// Drops the error text, for tests that need just the yes or no.
bool hasBusinessRowsOf(Store &store)
{
    QString error;
    return hasBusinessRows(store, &error);
}

} // namespace

// The first three tests start the program as a user would and look at its exit status and output.
// The others call the import in this process, once for each backend row.
class tst_dbfimport : public QObject {
    Q_OBJECT
private slots:
    void olderFolderImported();
    void damagedTableSkippedOthersImported();
    void refusedIntoDatabaseWithBusinessRows();
    void importedOnEitherEngine_data();
    void importedOnEitherEngine();
    void otherFieldFormsImported_data();
    void otherFieldFormsImported();
    void tableTheStoreRefusesLeftAsItWas_data();
    void tableTheStoreRefusesLeftAsItWas();
};

void tst_dbfimport::olderFolderImported()
{
    QTemporaryDir work;
    OlderFolder older;
    QVERIFY(older.write(false));
    StoreSettings settings;
    // The program gets work.path() and keeps its database in data below it, so these settings open
    // what it wrote.
    settings.dataFolder = work.filePath("data");
    const test::JobRun run = test::runProgram({"--import-dbf", older.dir.path(), work.path()});
    QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    // The figures add up: 3 read are 2 imported, 1 deleted and 0 refused.
    QVERIFY(run.out.contains("ARTIST: 3 read, 2 imported, 1 deleted left out, 0 refused"));
    QVERIFY(run.out.contains("SESSION: 2 read, 2 imported, 0 deleted left out, 0 refused"));
    // Session 11 was written without a date.
    QVERIFY(run.out.contains("Sessions without a time entry because they have no date: 1"));

    const QMap<qint64, QStringList> artists = rows(settings, "artist", {"artist_nme", "phone_num", "altpho_num", "artist_txt"});
    QCOMPARE(artists.size(), 2);
    // Text converted from the code page; memos as stored; hyphens gone.
    QCOMPARE(artists.value(1), QStringList({"Ørjan Fält", "5551234567", "", "Plays the nyckelharpa\r\nand sings"}));
    QCOMPARE(artists.value(2), QStringList({"The Quiet", "5550001111", "5550002222", ""}));
    const QMap<qint64, QStringList> sessions = rows(settings, "session", {"artist_fk", "sess_dte", "sess_txt", "bill_flg"});
    // Positions follow the field list passed to rows(): 0 is artist_fk, 1 sess_dte, 2 sess_txt.
    QCOMPARE(sessions.value(10).value(0), QStringLiteral("1"));
    QCOMPARE(sessions.value(10).value(2), QStringLiteral("Tracking – day one"));
    QVERIFY(sessions.value(11).value(1).isEmpty()); // the empty date stays empty
    const QMap<qint64, QStringList> phones = rows(settings, "phone", {"phone_num", "phonetyp_fk"});
    // The phone table keeps its hyphens, unlike the numbers of an artist. The 2 was stored under
    // the cut name phonetyp_f and has to arrive in phonetyp_fk.
    QCOMPARE(phones.value(5), QStringList({"555-987-6543", "2"}));

    // The session with a date got its time entry, read with its one-digit hour.
    Store store(settings);
    QVERIFY(store.open());
    const QueryResult entries = store.select("SELECT session_fk, start_dte, end_dte, bill_flg FROM sess_time");
    QVERIFY(entries.ok);
    // Two sessions came in, but just session 10 has a date.
    QCOMPARE(entries.rows.size(), 1);
    QCOMPARE(entries.rows[0].value(0).toLongLong(), 10);
    QCOMPARE(entries.rows[0].value(1).toDateTime(), QDateTime(QDate(2015, 3, 2), QTime(9, 30)));
    // The end is the start plus sess_qty taken as hours: 9:30 and 3 give 12:30.
    QCOMPARE(entries.rows[0].value(2).toDateTime(), QDateTime(QDate(2015, 3, 2), QTime(12, 30)));
    // New keys continue above the imported ones, in both counters.
    QVERIFY(store.reserveAutoKey(*store.schema().table("artist")) > 2);
    QVERIFY(store.reserveAutoKey(*store.schema().table("session")) > 11);
    // Sorted by name, so ARTIST is row 0 and SESSION row 1.
    const QueryResult keys = store.select("SELECT ctable, ilastkey FROM tblnextkeys ORDER BY ctable");
    QVERIFY(keys.ok);
    QCOMPARE(keys.rows.size(), 2);
    // The folder's own counters said 1 and 10, below the keys in use. Taking them over unchanged
    // would give out keys 2 and 11 a second time.
    QCOMPARE(keys.rows[0].value(1).toLongLong(), 2);  // ARTIST: highest imported key
    QCOMPARE(keys.rows[1].value(1).toLongLong(), 11); // SESSION
}

void tst_dbfimport::damagedTableSkippedOthersImported()
{
    QTemporaryDir work;
    OlderFolder older;
    QVERIFY(older.write(true));
    const test::JobRun run = test::runProgram({"--import-dbf", older.dir.path(), work.path()});
    // One unreadable table makes the exit status a failure, though the others are stored.
    QVERIFY(run.status != 0);
    QVERIFY2(run.err.contains("INV_HDR: not imported, the file"), qPrintable(run.err));
    // The lines of the good tables are looked for in the error output here, where the run without
    // damage had them in the normal output.
    QVERIFY(run.err.contains("ARTIST: 3 read, 2 imported"));
    StoreSettings settings;
    settings.dataFolder = work.filePath("data");
    QCOMPARE(rows(settings, "artist", {"artist_nme"}).size(), 2);
    QCOMPARE(rows(settings, "inv_hdr", {"inv_dte"}).size(), 0);
}

// The first import fills the database, which makes the second one, from the same folder, hit the
// rule against business rows.
void tst_dbfimport::refusedIntoDatabaseWithBusinessRows()
{
    QTemporaryDir work;
    OlderFolder older;
    QVERIFY(older.write(false));
    QCOMPARE(test::runProgram({"--import-dbf", older.dir.path(), work.path()}).status, 0);
    const test::JobRun again = test::runProgram({"--import-dbf", older.dir.path(), work.path()});
    QVERIFY(again.status != 0);
    QVERIFY(again.err.contains("nothing was imported"));
    StoreSettings settings;
    settings.dataFolder = work.filePath("data");
    QCOMPARE(rows(settings, "artist", {"artist_nme"}).size(), 2);
    // A folder that does not exist ends with status 1.
    QCOMPARE(test::runProgram({"--import-dbf", work.filePath("none"), work.path()}).status, 1);
}

void tst_dbfimport::importedOnEitherEngine_data() { test::addBackendRows(); }

// Takes one store through an import, a refusal and an import with consent, so each step depends on
// the rows left by the one before.
void tst_dbfimport::importedOnEitherEngine()
{
    BW_FETCH_BACKEND(backend)
    test::MaintStore t(backend);
    QVERIFY(t.ready);
    OlderFolder older;
    QVERIFY(older.write(true));
    // The lookup table's own rows give way to the folder's.
    QVERIFY(t.insert("sess_type", {{{"sesstyp_pk", 1}, {"sestyp_dsc", "Shipped"}}}));
    // A row in a lookup table does not count as business data, so the import below may go ahead
    // without asking.
    QVERIFY(!hasBusinessRowsOf(*t.store));
    // The empty third argument means no consent function; none is needed while there are no
    // business rows.
    const ImportReport report = importDbfFolder(*t.store, older.dir.path(), {});
    QVERIFY(!report.ok()); // the damaged file
    // A damaged file makes ok() false without an entry in problems, which the refusal further down
    // does fill.
    QVERIFY(report.problems.isEmpty());
    QCOMPARE(t.rows("artist").size(), 2);
    QCOMPARE(t.rows("phone").value(0).value("phonetyp_fk").toLongLong(), 2);
    QCOMPARE(t.rows("inv_hdr").size(), 0);
    QCOMPARE(t.rows("sess_type").size(), 1); // not in the folder: kept
    // Makes the time entry for the one dated session, which the next line counts.
    QVERIFY(updatesystem(*t.store).ok());
    QCOMPARE(t.rows("sess_time").size(), 1);
    // Into a database with business rows only with consent.
    int asked = 0;
    // Counts the calls: consent is asked for once for the whole folder, not for each table. The
    // answer no leaves one problem and the rows as they were.
    const ImportReport refused = importDbfFolder(*t.store, older.dir.path(), [&] { ++asked; return false; });
    QCOMPARE(asked, 1);
    QCOMPARE(refused.problems.size(), 1);
    QCOMPARE(t.rows("artist").size(), 2);
    // With consent, a record whose key is already given is refused, and the row of that key stays.
    const ImportReport again = importDbfFolder(*t.store, older.dir.path(), [] { return true; });
    QVERIFY(!again.ok());
    // Record 1 is the position in the file and key 1 its artist_pk; here they happen to be equal.
    QVERIFY(again.lines().contains("  ARTIST record 1: its key 1 is already in the database"));
    QCOMPARE(t.rows("artist").size(), 2);
    QCOMPARE(t.rows("session").size(), 2);
}

void tst_dbfimport::otherFieldFormsImported_data() { test::addBackendRows(); }

// Feeds in fields whose type, width or decimals differ from the schema's, and a second record that
// is mostly blank.
void tst_dbfimport::otherFieldFormsImported()
{
    BW_FETCH_BACKEND(backend)
    test::MaintStore t(backend);
    QVERIFY(t.ready);
    OlderFolder older;
    QVERIFY(older.write(false, kOtherForms));
    const ImportReport report = importDbfFolder(*t.store, older.dir.path(), {});
    QVERIFY2(report.ok(), qPrintable(report.lines().join('\n')));

    QList<QVariantMap> entries = t.rows("sess_time");
    QCOMPARE(entries.size(), 2);
    // Sorted by key, so the checks below do not depend on the order in which a backend returns
    // rows.
    std::sort(entries.begin(), entries.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value("sesst_pk").toLongLong() < b.value("sesst_pk").toLongLong();
    });
    QCOMPARE(entries[0].value("session_fk").toLongLong(), 7);
    QCOMPARE(entries[0].value("start_dte").toDateTime(), QDateTime(QDate(2015, 3, 2), QTime(9, 30)));
    // Whole seconds are kept, the milliseconds are not.
    QCOMPARE(entries[0].value("end_dte").toDateTime(), QDateTime(QDate(2015, 3, 2), QTime(12, 30, 5)));
    // Ü and ½ have other byte values in the DOS code pages than in 1252, so reading with the wrong
    // page would change this text.
    QCOMPARE(entries[0].value("time_dsc").toString(), QStringLiteral("Überspielung ½ Band"));
    QCOMPARE(entries[0].value("bill_flg").toBool(), false);
    QCOMPARE(entries[0].value("stordr_seq").toLongLong(), 3);
    // Blank fields read as the field's blank.
    QCOMPARE(entries[1].value("session_fk").toLongLong(), 0);
    QVERIFY(!entries[1].value("start_dte").toDateTime().isValid());
    QCOMPARE(entries[1].value("time_dsc").toString(), QString());
    // Written as True, so the flag of the otherwise blank record must not fall back to false.
    QCOMPARE(entries[1].value("bill_flg").toBool(), true);
    QCOMPARE(entries[1].value("stordr_seq").toLongLong(), 0);

    QList<QVariantMap> lines = t.rows("inv_det");
    QCOMPARE(lines.size(), 2);
    std::sort(lines.begin(), lines.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value("invdet_pk").toLongLong() < b.value("invdet_pk").toLongLong();
    });
    // Shows amounts with two decimals, so that 12.5 and 12.50 compare alike.
    const auto amount = [](const QVariant &v) { return v.value<Decimal>().toString(2); };
    QCOMPARE(lines[0].value("invdet_dte").toDate(), QDate(2016, 1, 31));
    // More decimals than the field's are rounded half away from zero.
    QCOMPARE(amount(lines[0].value("item_qty")), QStringLiteral("1.13"));
    QCOMPARE(amount(lines[0].value("item_amt")), QStringLiteral("19.99"));
    QCOMPARE(amount(lines[0].value("ext_amt")), QStringLiteral("12.50"));
    QVERIFY(!lines[1].value("invdet_dte").toDate().isValid());
    // The negative half, -2.375, goes down to -2.38, where rounding halves upward would give
    // -2.37.
    QCOMPARE(amount(lines[1].value("item_qty")), QStringLiteral("-2.38"));
    QCOMPARE(amount(lines[1].value("item_amt")), QStringLiteral("-0.50"));
    // An empty number field becomes zero, not a missing value.
    QCOMPARE(amount(lines[1].value("ext_amt")), QStringLiteral("0.00"));
}

void tst_dbfimport::tableTheStoreRefusesLeftAsItWas_data() { test::addBackendRows(); }

// Shows that a table goes in whole or not at all, and that its failure does not stop the next one.
void tst_dbfimport::tableTheStoreRefusesLeftAsItWas()
{
    BW_FETCH_BACKEND(backend)
    test::MaintStore t(backend);
    QVERIFY(t.ready);
    // Session 5 has its track sheet already. The script gives its key 2500 the same session, while
    // the other keys get 1000 plus the key, from 1002 to 4001, and clash with nothing.
    QVERIFY(t.insert("ts_hdr", {{{"tshdr_pk", 1}, {"session_fk", 5}, {"eng_nme", "Kept"}}}));
    OlderFolder older;
    QVERIFY(older.write(false, kTrackSheets));
    // One track sheet per session: the store refuses the table's rows
    // part of the way through, and the table after it still goes in.
    const ImportReport report = importDbfFolder(*t.store, older.dir.path(), [] { return true; });
    const QStringList lines = report.lines();
    QVERIFY(!report.ok());
    // One line for each table of the folder, in the order imported.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.value(0).startsWith("TS_HDR: not imported, the rows could not be stored"), qPrintable(lines.join('\n')));
    QCOMPARE(lines.value(1), QStringLiteral("WEBURL: 3 read, 3 imported, 0 deleted left out, 0 refused"));
    const QList<QVariantMap> sheets = t.rows("ts_hdr");
    // The clash is in the 2499th of 3000 records, so the 2498 before it must be taken back as
    // well, including those of batches already sent.
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets[0].value("eng_nme").toString(), QStringLiteral("Kept"));
    // The store still takes rows after the failed table: all three addresses are in.
    QCOMPARE(t.rows("weburl").size(), 3);
}

QTEST_GUILESS_MAIN(tst_dbfimport)
#include "tst_dbfimport.moc"
