/*
 * Runs dbcmaint against temporary stores: the structure check, the index rebuild with its optional
 * packing, and the log of reindex times. Apart from the metadata test, each test builds a
 * MaintStore and usually brings it into a special state, such as an older structure or a table
 * held by a second Store on the same settings. It then runs the maintenance and compares the
 * return value, the done() lines, the questions asked and the rows left. Questions go to a
 * prompter that has to be in place before the call that asks. Python reads or writes some of the
 * DBF files, so the program's own DBF code is not the sole judge of them.
 */
#include "maint/defaultrows/defaultrows.h"
#include "maint/metadata/metadatafiles.h"
#include "maint/structure/dbcmaint.h"
#include "maint/structure/tablesetup.h"

#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"
#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"
#include "support/tempworkdir.h"
#include "maintfixture.h"
#include "support/emptydbf.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace bw;

namespace {

// The metadata as the program finds it: in the shipped folder beside it.
QStringList shippedPlaces()
{
    // The build folder comes from the environment, so BW_BINARY_DIR has to be set for the test
    // run; unset, the path shrinks to /src/shell.
    return {defaultrows::shippedFolder(qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell"))
            + QStringLiteral("/metadata")};
}

// Answers the question with OK after the other copy has let the table go.
class ReleasingPrompter : public Prompter {
public:
    // May stay empty; ask() tests it before the call.
    std::function<void()> release;
    QList<Message> asked;
    Answer ask(const Message &m) override
    {
        // Noted before release runs, so the question counts whatever the callback does.
        asked << m;
        if (release)
            release();
        // The answer is OK every time, so release has to free the table really: a caller that
        // tries again on OK would otherwise keep asking.
        return Answer::Ok;
    }
    // Notices are dropped and do not count in asked.
    void notice(const QString &) override {}
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is no test of its
// own but supplies the data rows for the test named before the ending. The class has no fields, so
// the tests share no state through it.
class tst_dbcmaint : public QObject {
    Q_OBJECT
private slots:
    void shippedMetadataMatchesTheSchema();
    void olderStructureKeepsEveryRow_data();
    void olderStructureKeepsEveryRow();
    void tableInUseAsksAndCancelEndsWithFalse();
    void tableInUseAsksAndOkTriesAgain();
    void reindexWithPackRemovesDeletedRowsAndLogsTimes();
    void reindexCancelledRunsNothing();
    void reindexRefusedWhileAnotherCopyHasATable();
    void reindexWithoutMetadataSaysSo();
    void olderLogWithNarrowNameIsWidened();
};

// Holds the shipped metadata against the built-in schema, first through the program's own loader
// and then through Python's dbfread.
void tst_dbcmaint::shippedMetadataMatchesTheSchema()
{
    metadata::Metadata meta;
    QString error;
    QVERIFY2(metadata::load(shippedPlaces(), &meta, &error), qPrintable(error));
    QVERIFY(metadata::disagreements(meta, Schema::brindle()).isEmpty());
    // Counted from the schema, not written as a number, so a field added to the schema alone makes
    // the test fail. Comparing totals also catches a surplus or repeated metadata row.
    int fields = 0;
    for (const TableDef &def : Schema::brindle().tables())
        fields += int(def.fields.size());
    QCOMPARE(int(meta.fields.size()), fields);
    QCOMPARE(meta.relations.size(), Schema::brindle().relations().size());
    // Read by an outside reader: the long field names and the relation rows.
    bool ok = false;
    // The script prints two lines: the number of field records with the number named exactly
    // phonetyp_fk, then the number of relations with the first one's INTEGRITY. Without a relation
    // rel[0] raises an error and the script fails.
    const QByteArray out = test::runTool(
        test::python3(),
        {"-c", "import dbfread,sys\n"
               "rows=list(dbfread.DBF(sys.argv[1]))\n"
               "print(len(rows), sum(1 for r in rows if r['FIELD_NAME']=='phonetyp_fk'))\n"
               "rel=[r for r in dbfread.DBF(sys.argv[2]) if r['CHILD_T']]\n"
               "print(len(rel), rel[0]['INTEGRITY'])\n",
         metadata::find(metadata::TableFile, shippedPlaces()), metadata::find(metadata::IndexFile, shippedPlaces())},
        &ok);
    QVERIFY2(ok, out.constData());
    // trimmed() takes off the last line break, and value() gives an empty array for a missing
    // line, so short output fails the comparison instead of reading past the list.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // The 1 says that the eleven-character name is there once and uncut; a plain DBF field name
    // has room for ten.
    QCOMPARE(lines.value(0), QByteArray::number(fields) + " 1");
    // The space after the count keeps 12 from matching 120. The INTEGRITY text behind it is not
    // compared.
    QVERIFY(lines.value(1).startsWith(QByteArray(QByteArray::number(Schema::brindle().relations().size()) + ' ')));
}

void tst_dbcmaint::olderStructureKeepsEveryRow_data()
{
    test::addBackendRows();
}

// Fills tables of the current structure, notes their rows, takes the structure back to an older
// one by SQL and lets the check bring it forward again. The rows must come out as they were noted.
void tst_dbcmaint::olderStructureKeepsEveryRow()
{
    BW_FETCH_BACKEND(backend)
    test::MaintStore t(backend);
    QVERIFY(t.ready);
    Store &store = *t.store;
    // The second list marks the deleted rows, here artist 2. The first name has 33 characters, so
    // it still fits when the column is narrowed to 40 below, and memb_txt is left unset because
    // its column is dropped.
    QVERIFY(t.insert("artist", {{{"artist_pk", 1}, {"artist_nme", "Ørjan Fält and the Long Name Band"}, {"perf_txt", "x"},
                                 {"artist_txt", "Line one\nLine two"}},
                                {{"artist_pk", 2}, {"artist_nme", "Gone"}}},
                     {false, true}));
    QVERIFY(t.insert("phone", {{{"phone_pk", 5}, {"phone_num", "5551234567"}, {"phonetyp_fk", 7}}}));
    // One decimal, so narrowing the column to NUMERIC(6,1) loses nothing.
    QVERIFY(t.insert("inv_det", {{{"invdet_pk", 9}, {"item_qty", QVariant::fromValue(Decimal::fromString("12.5"))}}}));
    QVERIFY(t.insert("session", {{{"session_pk", 3}, {"sess_dte", QDate(2015, 3, 2)}, {"sess_tme", "09:00"}}}));

    const QStringList artistsBefore = t.dump("artist");
    const QStringList sessionsBefore = t.dump("session");
    // dump() counts the deleted row too, so the comparison after the check covers deleted rows as
    // well.
    QCOMPARE(artistsBefore.size(), 2);

    // The older structure.
    QVERIFY(store.dropTable("artist_web"));
    // The view goes first, because the database refuses to drop a column that a view still uses.
    QVERIFY(store.execute("DROP VIEW artist"));
    QVERIFY(store.execute("ALTER TABLE artist_rows DROP COLUMN memb_txt"));
    QVERIFY(store.execute("DROP VIEW phone"));
    // A rename keeps the stored 7, which the check must carry back to the full name; dropping and
    // adding the field would lose it.
    QVERIFY(store.execute("ALTER TABLE phone_rows RENAME COLUMN phonetyp_fk TO phonetyp_f"));
    // SQLite does not enforce declared lengths and has no ALTER COLUMN TYPE, so narrowed columns
    // are tried on PostgreSQL alone.
    if (t.isPg()) {
        QVERIFY(store.execute("ALTER TABLE artist_rows ALTER COLUMN artist_nme TYPE VARCHAR(40)"));
        QVERIFY(store.execute("DROP VIEW inv_det"));
        QVERIFY(store.execute("ALTER TABLE inv_det_rows ALTER COLUMN item_qty TYPE NUMERIC(6,1)"));
    }
    QVERIFY(store.dropIndexes("session"));
    QVERIFY(!store.hasIndexes("session"));
    // Closed and opened again, so that the store meets the altered tables from the start.
    store.close();
    QVERIFY(store.open());

    dbcmaint maint(store, shippedPlaces());
    maint.setLogFolder(t.dir.path());
    QVERIFY2(maint.checktablestructures(), qPrintable(maint.problems().join('\n')));
    QVERIFY(maint.done().contains("Table ARTIST_WEB created"));
    QVERIFY(maint.done().contains("Field ARTIST.MEMB_TXT added"));
    QVERIFY(maint.done().contains("Field PHONE.PHONETYP_F renamed to PHONETYP_FK"));
    QVERIFY(store.hasTable("artist_web"));
    QVERIFY(store.hasIndexes("session"));
    QVERIFY(store.storedFields("phone").contains("phonetyp_fk"));
    QVERIFY(!store.storedFields("phone").contains("phonetyp_f"));
    // Every row with its values; the added field is blank.
    QCOMPARE(t.dump("artist"), artistsBefore);
    QCOMPARE(t.dump("session"), sessionsBefore);
    // value(0) of an empty list is an empty string, so a lost row fails here without a crash.
    QVERIFY(t.dump("phone").value(0).contains("phonetyp_fk=7"));
    if (t.isPg()) {
        QVERIFY(maint.done().contains("Field ARTIST.ARTIST_NME widened to TEXT"));
        // The value noted with one decimal shows two again: 12.5 reads as 12.50.
        QVERIFY(t.dump("inv_det").value(0).contains("item_qty=12.50"));
        // 60 characters would not go into VARCHAR(40), so the insert proves that the column itself
        // was widened, not just reported so.
        QVERIFY(t.insert("artist", {{{"artist_pk", 4}, {"artist_nme", QString(60, 'w')}}}));
    }
    // A second check finds nothing to change.
    dbcmaint again(store, shippedPlaces());
    again.setLogFolder(t.dir.path());
    QVERIFY(again.checktablestructures());
    // Just the lines about structure changes are ruled out; other lines in done() do not matter
    // here.
    QVERIFY(again.done().filter(QRegularExpression("created|added|renamed|widened")).isEmpty());
}

void tst_dbcmaint::tableInUseAsksAndCancelEndsWithFalse()
{
    test::MaintStore t(QStringLiteral("sqlite"));
    QVERIFY(t.ready);
    // A second Store on the same settings plays the other running copy of the program. It takes
    // contacts before the check starts.
    Store other(t.store->settings());
    QVERIFY(other.open());
    QVERIFY(other.usage().acquire("contacts"));
    ScopedScriptedPrompter prompter;
    prompter.queue(Answer::Cancel);
    dbcmaint maint(*t.store, shippedPlaces());
    maint.setLogFolder(t.dir.path());
    QVERIFY(!maint.checktablestructures());
    // One question in all: after Cancel the check neither tries again nor goes on to ask about
    // another table.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("Cannot Open Exclusively"));
    QVERIFY(prompter.asked()[0].text.startsWith("Cannot open file CONTACTS exclusively"));
    QCOMPARE(prompter.asked()[0].buttons, Buttons::OkCancel);
    QVERIFY(!QFile::exists(t.dir.filePath(dbcmaint::LogFile))); // no reindex ran
}

void tst_dbcmaint::tableInUseAsksAndOkTriesAgain()
{
    test::MaintStore t(QStringLiteral("sqlite"));
    QVERIFY(t.ready);
    Store other(t.store->settings());
    QVERIFY(other.open());
    QVERIFY(other.usage().acquire("contacts"));
    ReleasingPrompter prompter;
    // Runs inside ask(), so contacts is already free when OK goes back and the check tries again.
    prompter.release = [&] { other.usage().release("contacts"); };
    prompt::install(&prompter);
    dbcmaint maint(*t.store, shippedPlaces());
    maint.setLogFolder(t.dir.path());
    // Kept in a variable, because a failing QVERIFY returns from the test at once and would leave
    // the pointer to the local prompter installed.
    const bool checked = maint.checktablestructures();
    prompt::install(nullptr);
    QVERIFY2(checked, qPrintable(maint.problems().join('\n')));
    // A single question shows that the second try got the table.
    QCOMPARE(prompter.asked.size(), 1);
}

// Packs one chosen table and leaves the others alone, then follows the reindex time into the log
// and back into the next run's list.
void tst_dbcmaint::reindexWithPackRemovesDeletedRowsAndLogsTimes()
{
    test::MaintStore t(QStringLiteral("sqlite"));
    QVERIFY(t.ready);
    QVERIFY(t.insert("artist", {{{"artist_pk", 1}, {"artist_nme", "A"}}, {{"artist_pk", 2}, {"artist_nme", "B"}},
                                {{"artist_pk", 3}, {"artist_nme", "C"}}, {{"artist_pk", 4}, {"artist_nme", "D"}}},
                     {false, true, false, true}));
    QVERIFY(t.insert("session", {{{"session_pk", 1}}, {{"session_pk", 2}}}, {false, true}));
    // One second early, so a time cut to whole seconds still does not fall before it.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    QList<ReindexChoice> offered;
    dbcmaint maint(*t.store, shippedPlaces());
    maint.setLogFolder(t.dir.path());
    // The chooser changes the list in place, so the offered state is copied before the ticks are
    // touched. Returning true starts the run.
    maint.setChooser([&](QList<ReindexChoice> &tables, bool *pack) {
        offered = tables;
        for (ReindexChoice &c : tables)
            c.reindex = c.table == QLatin1String("artist");
        *pack = true;
        return true;
    });
    QVERIFY2(maint.rebuildindexes(ReindexMode::Choose), qPrintable(maint.problems().join('\n')));
    // Offered ticked, with the time the list was made for tables never reindexed.
    QVERIFY(offered.size() > 20);
    for (const ReindexChoice &c : offered) {
        QVERIFY(c.reindex);
        QVERIFY(c.lasttime >= started);
    }
    QVERIFY(maint.done().contains("ARTIST packed: 2 deleted rows removed"));
    // dump() counts deleted rows as well, so two rows mean that B and D are really gone and not
    // just hidden.
    QStringList artists = t.dump("artist");
    QCOMPARE(artists.size(), 2);
    QVERIFY(artists[0].contains("artist_nme=A") && artists[1].contains("artist_nme=C"));
    QCOMPARE(t.dump("session").size(), 2); // not chosen: not packed
    QVERIFY(t.store->hasIndexes("artist"));

    // The log, read by an outside reader: artist has its time, the others none yet.
    bool ok = false;
    // Prints the width of FILENAME first, then each logged table with whether it has a time.
    const QByteArray out = test::runTool(
        test::python3(),
        {"-c", "import dbfread,sys\n"
               "t=dbfread.DBF(sys.argv[1])\n"
               "print([f.length for f in t.fields if f.name=='FILENAME'][0])\n"
               "for r in t: print(r['FILENAME'].strip(), r['LASTTIME'] is not None)\n",
         t.dir.filePath(dbcmaint::LogFile)},
        &ok);
    QVERIFY2(ok, out.constData());
    QVERIFY(out.startsWith("25\n"));
    // The line breaks on both sides make this match a whole line, not the end of a longer table
    // name.
    QVERIFY(out.contains("\nartist True\n"));
    QVERIFY(out.contains("\nsession False\n"));

    // The next run offers the times of the log.
    dbcmaint next(*t.store, shippedPlaces());
    next.setLogFolder(t.dir.path());
    next.setChooser([&](QList<ReindexChoice> &tables, bool *) {
        offered = tables;
        return false;
    });
    QVERIFY(!next.rebuildindexes(ReindexMode::Choose));
    // The tables logged without a time now come with an invalid one, while the first run, before
    // there was a log, offered the current time.
    for (const ReindexChoice &c : offered)
        QCOMPARE(c.lasttime.isValid(), c.table == QLatin1String("artist"));
}

void tst_dbcmaint::reindexCancelledRunsNothing()
{
    test::MaintStore t(QStringLiteral("sqlite"));
    QVERIFY(t.ready);
    QVERIFY(t.insert("artist", {{{"artist_pk", 1}}, {{"artist_pk", 2}}}, {false, true}));
    // Both ways of choosing nothing: the first pass returns false from the chooser, the second
    // returns true with no table ticked. Either way rebuildindexes gives false.
    for (bool cancel : {true, false}) {
        dbcmaint maint(*t.store, shippedPlaces());
        maint.setLogFolder(t.dir.path());
        maint.setChooser([&](QList<ReindexChoice> &tables, bool *pack) {
            *pack = true;
            for (ReindexChoice &c : tables)
                c.reindex = false; // "Select None", then OK; or Cancel
            return !cancel;
        });
        QVERIFY(!maint.rebuildindexes(ReindexMode::Choose));
        QVERIFY(maint.done().isEmpty());
        // Pack was asked for in both passes, yet the deleted row is still there: packing touches
        // just the chosen tables.
        QCOMPARE(t.dump("artist").size(), 2);
    }
    // Other copies may go on: nothing is held after the run.
    Store other(t.store->settings());
    QVERIFY(other.open());
    QVERIFY(other.usage().acquire("artist"));
}

void tst_dbcmaint::reindexRefusedWhileAnotherCopyHasATable()
{
    test::MaintStore t(QStringLiteral("sqlite"));
    QVERIFY(t.ready);
    Store other(t.store->settings());
    QVERIFY(other.open());
    // One held table out of all is enough to refuse the whole run.
    QVERIFY(other.usage().acquire("sess_time"));
    ScopedScriptedPrompter prompter;
    dbcmaint maint(*t.store, shippedPlaces());
    maint.setLogFolder(t.dir.path());
    QVERIFY(!maint.rebuildindexes(ReindexMode::All));
    // No answer is queued and one message is expected, so there is no second try here.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("Could Not Open Database Exclusively"));
    QCOMPARE(prompter.asked()[0].icon, Icon::Stop);
    // Nothing was held back: the other copy's tables are its own, ours free again.
    QVERIFY(other.usage().acquire("artist"));
}

void tst_dbcmaint::reindexWithoutMetadataSaysSo()
{
    test::MaintStore t(QStringLiteral("sqlite"));
    QVERIFY(t.ready);
    ScopedScriptedPrompter prompter;
    // The store's own folder is the one place searched, and it has no metadata files.
    dbcmaint maint(*t.store, {t.dir.path()});
    QVERIFY(!maint.rebuildindexes(ReindexMode::All));
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text, QStringLiteral("The Indexing Metadata File Is Not Available. Unable To Rebuild Indexes"));
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("Indexing Error"));
}

void tst_dbcmaint::olderLogWithNarrowNameIsWidened()
{
    test::MaintStore t(QStringLiteral("sqlite"));
    QVERIFY(t.ready);
    bool ok = false;
    // empty_table and spec_fields come from the text put before the script. The log gets a
    // 20-character name field and one record.
    const QByteArray made = test::runTool(
        test::python3(),
        {"-c", QString::fromLatin1(test::EmptyTablePython)
                   + "import dbf,sys,datetime\n"
                     "empty_table(sys.argv[1], spec_fields('filename C(20); lasttime T'))\n"
                     "t=dbf.Table(sys.argv[1])\n"
                     "t.open(dbf.READ_WRITE)\n"
                     "t.append(('artist', datetime.datetime(2020,1,2,3,4,5)))\n"
                     "t.close()\n",
         t.dir.filePath(dbcmaint::LogFile)},
        &ok);
    QVERIFY2(ok, made.constData());
    QHash<QString, QDateTime> times;
    QString error;
    // Reading is what widens the file: no dbcmaint is made in this test, and the new width is
    // looked up afterwards.
    QVERIFY2(optimizlog::read(t.dir.path(), &times, &error), qPrintable(error));
    QCOMPARE(times.value("artist"), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    DbfTable log = DbfTable::open(t.dir.filePath(dbcmaint::LogFile));
    QVERIFY(log.isOpen());
    QCOMPARE(log.fields()[log.fieldIndex("FILENAME")].length, 25);
    // The record is carried over once, neither lost nor doubled.
    QCOMPARE(log.recordCount(), 1);
}

// Makes a main() without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(tst_dbcmaint)
#include "tst_dbcmaint.moc"
