/*
 * Runs the table procedures (opening, key numbering, record movement, queries into cursors,
 * emptying and temporary names) against real stores. Each test takes its own backend and a fresh
 * DataSession, fills tables through cursors and saves them with dalmupdate before looking at the
 * outcome. Results are checked in the cursor and, where it matters, in the store behind it.
 * Messages and failures are caught by a scripted prompter or a failure handler, so no test waits
 * for a user.
 */
#include "databackend.h"

#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace bw;

class TestProcedures : public QObject {
    Q_OBJECT
private slots:
    // Rows added here are global test data: Qt Test runs every test function once for each of
    // them.
    void initTestCase_data() { test::addBackends(); }
    void usetableListsAndMessages();
    void newidFirstKeyAndNext();
    void newidDuplicateProbe();
    void newidContinuesOlderKeyTable();
    void newidRebuildsMissingIndex();
    void goNextAfterDeletes();
    void goRecOutOfRange();
    void safeselectKeepsCursor();
    void safeselectFailedQueryKeepsRows();
    void zapitKeepsTableBuffering();
    void zapitNeedsExclusiveUse();
    void tempNames();
};

void TestProcedures::usetableListsAndMessages()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    QVERIFY(!usetable(ds, QString()));
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Please pass in the name of the table you wish to open."));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Missing Parameter"));
    QCOMPARE(prompter.asked().value(0).icon, Icon::Stop);
    // Blanks around the names are dropped, so " artist , session " opens two tables.
    QVERIFY(usetable(ds, QStringLiteral(" artist , session ")));
    QCOMPARE(ds.aliases(), (QStringList{"artist", "session"}));
    // Opening tables that are already open succeeds and adds no second alias, so the count stays
    // at 2.
    QVERIFY(usetable(ds, QStringLiteral("artist,session")));
    QCOMPARE(ds.aliases().size(), 2);
    // Names are handled from left to right, and the first one that fails ends the call: project
    // stays open, while contacts is never reached.
    QVERIFY(!usetable(ds, QStringLiteral("project,nosuch,contacts")));
    QCOMPARE(prompter.asked().last().text, QStringLiteral("The file NOSUCH.dbf does not exist and could not be created."));
    QCOMPARE(prompter.asked().last().title, QStringLiteral("File Not Found"));
    QVERIFY(ds.isOpen(QStringLiteral("project")));
    QVERIFY(!ds.isOpen(QStringLiteral("contacts")));
    // The third argument replaces the table name as alias. Aliases are found without regard to
    // case, as the lookup below shows.
    QVERIFY(usetable(ds, QStringLiteral("inv_hdr"), QStringLiteral("curInvoice")));
    QVERIFY(ds.isOpen(QStringLiteral("curinvoice")));
}

void TestProcedures::newidFirstKeyAndNext()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    // Zero stands for "no key given", which works because numbering starts at 1.
    QCOMPARE(newid(ds, QString()), qint64(0));
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Error in function Newid--no table parameter was passed."));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("No Parameter Passed"));
    // Opened only to have a selected table: newid opens its key table on the way and must leave
    // this selection as it was.
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    QCOMPARE(newid(ds, QStringLiteral("projtype")), qint64(1));
    // Table names share one counter whatever their case, so this continues from 1 to 2, while
    // "other" starts its own count.
    QCOMPARE(newid(ds, QStringLiteral("PROJTYPE")), qint64(2));
    QCOMPARE(newid(ds, QStringLiteral("other")), qint64(1));
    QCOMPARE(ds.selectedAlias(), QStringLiteral("artist"));
    Cursor *keys = ds.cursor(QStringLiteral("tblnextkeys"));
    QVERIFY(keys);
    // The seek looks in the current order, so the order has to be set first. The key is in upper
    // case, as the counter row stores it.
    QVERIFY(keys->setOrder(QStringLiteral("ctable")));
    QVERIFY(keys->seek(QStringLiteral("PROJTYPE")));
    QCOMPARE(keys->value(QStringLiteral("ilastkey")).toLongLong(), qint64(2));
}

void TestProcedures::newidDuplicateProbe()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("projtype")));
    Cursor *types = ds.cursor(QStringLiteral("projtype"));
    types->setBufferMode(5);
    // Key 3 is left out on purpose. The rows get record numbers 1 to 3, so record 3 holds key 4.
    for (int key : {1, 2, 4}) {
        QVERIFY(types->append());
        types->setValue(QStringLiteral("projtyp_pk"), key);
    }
    QVERIFY(dalmupdate(ds, true));
    QVERIFY(types->goRecno(3));
    QVERIFY(types->deleteRow()); // a deleted row does not hold its key
    QVERIFY(dalmupdate(ds, true));
    // Given a key field, newid skips numbers that live rows hold: the new counter offers 1 and 2,
    // both taken, and settles on 3. The next call returns 4, because the row with that key is
    // deleted.
    QCOMPARE(newid(ds, QStringLiteral("projtype"), QStringLiteral("projtyp_pk")), qint64(3));
    QCOMPARE(newid(ds, QStringLiteral("projtype"), QStringLiteral("projtyp_pk")), qint64(4));
    Cursor *keys = ds.cursor(QStringLiteral("tblnextkeys"));
    keys->goTop();
    // The counter must hold the key last handed out, not the number of calls, or later calls would
    // probe the same taken keys again.
    QCOMPARE(keys->value(QStringLiteral("ilastkey")).toLongLong(), qint64(4));
}

void TestProcedures::newidContinuesOlderKeyTable()
{
    BW_BACKEND(backend);
    DataSession ds;
    // The older table is made from today's tblnextkeys definition under its former name, so the
    // row's values must follow that definition's column order.
    TableDef old = *Schema::brindle().table(QStringLiteral("tblnextkeys"));
    old.name = QStringLiteral("tblsystable");
    QVERIFY(backend.store().createTable(old));
    StoredRow row;
    row.values = {QStringLiteral("PROJTYPE"), 41};
    QVERIFY(backend.store().insertRows(old, {row}));
    // 41 was the last key used, so the next is 42. The counts move to tblnextkeys and the old
    // table disappears; starting afresh would hand out 1 again.
    QCOMPARE(newid(ds, QStringLiteral("projtype")), qint64(42));
    QVERIFY(!backend.store().hasTable(QStringLiteral("tblsystable")));
    QVERIFY(backend.store().hasIndexes(QStringLiteral("tblnextkeys")));
}

void TestProcedures::newidRebuildsMissingIndex()
{
    BW_BACKEND(backend);
    DataSession ds;
    QCOMPARE(newid(ds, QStringLiteral("artist")), qint64(1));
    // newid leaves tblnextkeys open in the session. Closing it makes the next call open the table
    // anew and meet the missing indexes.
    ds.closeAll();
    QVERIFY(backend.store().dropIndexes(QStringLiteral("tblnextkeys")));
    QVERIFY(!backend.store().hasIndexes(QStringLiteral("tblnextkeys")));
    // Getting 2 shows that the rebuild restores the indexes and keeps the stored count.
    QCOMPARE(newid(ds, QStringLiteral("artist")), qint64(2));
    QVERIFY(backend.store().hasIndexes(QStringLiteral("tblnextkeys")));
}

void TestProcedures::goNextAfterDeletes()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("cont_type")));
    Cursor *c = ds.cursor(QStringLiteral("cont_type"));
    c->setBufferMode(5);
    for (const char *name : {"Phone", "Mail", "Visit"}) {
        QVERIFY(c->append());
        c->setValue(QStringLiteral("contyp_dsc"), QString::fromLatin1(name));
    }
    QVERIFY(dalmupdate(ds, true));
    // Mail, the middle row, goes first. GoNext must then move forward to Visit; once Visit is
    // deleted nothing follows, so it has to fall back to Phone.
    QVERIFY(c->goRecno(2));
    QVERIFY(c->deleteRow());
    QVERIFY(dalmupdate(ds, false));
    GoNext(ds);
    QCOMPARE(c->value(QStringLiteral("contyp_dsc")).toString(), QStringLiteral("Visit"));
    QVERIFY(c->deleteRow()); // the last row
    QVERIFY(dalmupdate(ds, false));
    GoNext(ds);
    QCOMPARE(c->value(QStringLiteral("contyp_dsc")).toString(), QStringLiteral("Phone"));
    QVERIFY(c->deleteRow()); // the only row left
    QVERIFY(dalmupdate(ds, false));
    GoNext(ds);
    // With no rows left, GoNext must end without a current row and at end of file, not on a
    // deleted one.
    QVERIFY(!c->hasRow());
    QVERIFY(c->eof());
}

void TestProcedures::goRecOutOfRange()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("cont_type")));
    Cursor *c = ds.cursor(QStringLiteral("cont_type"));
    c->setBufferMode(5);
    c->append();
    c->append();
    QVERIFY(dalmupdate(ds, true));
    GoRec(ds, 2);
    QCOMPARE(c->recno(), 2);
    // A record number outside the table moves to end of file instead of staying on record 2.
    GoRec(ds, 0);
    QVERIFY(c->eof());
    GoRec(ds, 1, QStringLiteral("cont_type"));
    QCOMPARE(c->recno(), 1);
    // Leaving the alias out means the selected table, as in the first calls, but passing an empty
    // one is a different case.
    GoRec(ds, 2, QString()); // an empty alias does nothing
    QCOMPARE(c->recno(), 1);
}

void TestProcedures::safeselectKeepsCursor()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("sess_type")));
    Cursor *t = ds.cursor(QStringLiteral("sess_type"));
    t->setBufferMode(5);
    for (int i = 1; i <= 4; ++i) {
        t->append();
        t->setValue(QStringLiteral("sestyp_dsc"), QStringLiteral("Type %1").arg(i));
        t->setValue(QStringLiteral("sort_seq"), i);
    }
    QVERIFY(dalmupdate(ds, true));
    const QString sql = QStringLiteral("SELECT sesstyp_pk, sestyp_dsc FROM sess_type WHERE sort_seq > ? ORDER BY sort_seq");
    // The value 2 is bound to the question mark, so sort_seq 3 and 4 match and two rows come back.
    // Binding 0 later gives all four.
    QVERIFY(safeselect(ds, sql, QStringLiteral("curTypes"), {2}));
    Cursor *bound = ds.cursor(QStringLiteral("curTypes"));
    QCOMPARE(bound->count(), 2);
    bound->setBufferMode(5);
    bound->goTop();
    // Leaves an unsaved edit behind, which a successful query must discard together with the old
    // rows. Columns are counted from zero, so 1 is sestyp_dsc.
    bound->setValue(1, QStringLiteral("edited"));
    QSignalSpy reset(bound, &Cursor::rowsReset);
    // Another table is selected first, so that the check below can tell whether safeselect
    // restores the selection.
    ds.select(QStringLiteral("sess_type"));
    QVERIFY(safeselect(ds, sql, QStringLiteral("curTypes"), {0}));
    QCOMPARE(ds.cursor(QStringLiteral("curTypes")), bound); // same object: grids stay bound
    QCOMPARE(bound->count(), 4);
    QVERIFY(!bound->hasPending());
    QCOMPARE(bound->bufferMode(), 5);
    QVERIFY(reset.count() >= 1);
    QCOMPARE(ds.selectedAlias(), QStringLiteral("sess_type"));
    // Values are bound, never pasted into the text.
    QVERIFY(safeselect(ds, QString(sql).replace(QStringLiteral("sort_seq > ?"), QStringLiteral("sestyp_dsc = ?")),
                       QStringLiteral("curTypes"), {QStringLiteral("x' OR '1'='1")}));
    QCOMPARE(bound->count(), 0);
}

void TestProcedures::safeselectFailedQueryKeepsRows()
{
    BW_BACKEND(backend);
    DataSession ds;
    // Columns come by name, whatever order the query gives them in.
    QVERIFY(safeselect(ds, QStringLiteral("SELECT 1 AS n, 'one' AS word"), QStringLiteral("curWords")));
    Cursor *c = ds.cursor(QStringLiteral("curWords"));
    // The cursor keeps the columns n and word from the first query. This one swaps them and adds a
    // third, so matching by position would put the word into n.
    QVERIFY(safeselect(ds, QStringLiteral("SELECT 'two  ' AS word, 2 AS n, 7 AS unused"), QStringLiteral("curWords")));
    QCOMPARE(c->count(), 1);
    c->goTop();
    QCOMPARE(c->value(QStringLiteral("n")), QVariant(qint64(2)));
    QCOMPARE(c->value(QStringLiteral("word")).toString().trimmed(), QStringLiteral("two"));
    c->setBufferMode(5);
    c->setValue(QStringLiteral("word"), QStringLiteral("edited"));
    QVERIFY(c->hasPending());
    QSignalSpy reset(c, &Cursor::rowsReset);
    // A query that cannot run changes nothing: rows, edits and buffering
    // stay; the failure goes to the handler.
    backend.failures().expect(err::TableNotAccessible);
    // The call returns true here as well, so the result does not tell whether the rows were
    // renewed. The old row, the pending edit and the silent rowsReset signal do.
    QVERIFY(safeselect(ds, QStringLiteral("SELECT n, word FROM no_such_table"), QStringLiteral("curWords")));
    QCOMPARE(c->count(), 1);
    QVERIFY(c->hasPending());
    QCOMPARE(c->value(QStringLiteral("word")).toString(), QStringLiteral("edited"));
    QCOMPARE(c->bufferMode(), 5);
    QCOMPARE(reset.count(), 0);
}

void TestProcedures::zapitKeepsTableBuffering()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(safeselect(ds, QStringLiteral("SELECT 1 AS n"), QStringLiteral("tmpPrint")));
    Cursor *c = ds.cursor(QStringLiteral("tmpPrint"));
    c->setBufferMode(5);
    c->append();
    c->goTop();
    c->setValue(0, 5);
    QVERIFY(c->hasPending());
    // Emptying drops rows and pending edits alike but keeps the buffer mode, so callers need not
    // set it again.
    zapit(ds, QStringLiteral("tmpPrint"));
    QCOMPARE(c->count(), 0);
    QCOMPARE(c->bufferMode(), 5);
    QVERIFY(!c->hasPending());
    // An alias that is not open and an empty one are both accepted and leave nothing to do.
    zapit(ds, QStringLiteral("notopen"));
    zapit(ds, QString());
}

void TestProcedures::zapitNeedsExclusiveUse()
{
    BW_BACKEND(backend);
    QList<Failure> reported;
    // The handler records into a local list by reference, so it has to be uninstalled before this
    // function ends. Answering Ignore gives up the refused operation instead of trying it again.
    failure::install([&](const Failure &f) {
        reported << f;
        return Resolution::Ignore;
    });
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    c->setBufferMode(5);
    for (int i = 0; i < 2; ++i)
        QVERIFY(c->append());
    QVERIFY(dalmupdate(ds, true));
    // Opened shared, as other copies may have it: nothing is removed.
    zapit(ds, QStringLiteral("artist"));
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first().number, err::ExclusiveRequired);
    QCOMPARE(c->count(), 2);
    // Counted in the store as well, since the cursor alone could still show rows that were already
    // gone from the table.
    QCOMPARE(backend.store().select(QStringLiteral("SELECT count(*) FROM artist")).rows.value(0).value(0).toInt(), 2);
    // The shared use must end before the table can be reopened with the last argument asking for
    // exclusive use.
    ds.close(QStringLiteral("artist"));
    QVERIFY(usetable(ds, QStringLiteral("artist"), QString(), true));
    // Fetched again because the earlier pointer belongs to the table that was closed.
    c = ds.cursor(QStringLiteral("artist"));
    QVERIFY(c->isExclusive());
    zapit(ds, QStringLiteral("artist"));
    // Still one report, the one from the shared attempt, so the exclusive call raised no failure.
    QCOMPARE(reported.size(), 1);
    QCOMPARE(c->count(), 0);
    QCOMPARE(backend.store().select(QStringLiteral("SELECT count(*) FROM artist")).rows.value(0).value(0).toInt(), 0);
    failure::install(nullptr);
}

void TestProcedures::tempNames()
{
    BW_BACKEND(backend);
    const QString first = get_tempname();
    const QString second = get_tempname();
    QVERIFY(first != second);
    QCOMPARE(QFileInfo(first).fileName().size(), 8); // "_" and seven characters
    // The returned path uses forward slashes, so the folder is converted before comparing.
    QVERIFY(first.startsWith(QDir::fromNativeSeparators(backend.folder())));
    // Passing an extension shortens the name by one character. The length of 7 also shows that the
    // extension itself is not appended.
    const QString pdf = get_tempname(QStringLiteral("pdf"));
    QCOMPARE(QFileInfo(pdf).fileName().size(), 7); // "_" and six characters
}

QTEST_GUILESS_MAIN(TestProcedures)
#include "tst_procedures.moc"
