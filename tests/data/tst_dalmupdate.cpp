/*
 * Drives dalmupdate through buffered cursors and checks what reaches the store when a save meets
 * another copy's change, a broken integrity rule, a bad value or a rebuilt table. A test opens a
 * DataSession, seeds rows, changes them in the buffer and, for conflicts, lets a helper process
 * write to the same store before dalmupdate runs. The scripted prompter supplies the answers and
 * records each question, so answers have to be queued before the save that asks. Assertions
 * compare value(), which reads the buffered change, with currentValue(), which reads the row as
 * stored. Seeded keys are expected to start at 1 and to match record numbers, which lets a helper
 * write and a goRecno call address the same row.
 */
#include "databackend.h"

#include "data/core/prompt.h"
#include "data/procs/procedures.h"

#include <QFile>
#include <QTest>

#include <functional>
#include <utility>

using namespace bw;

// Conflicts with another copy of the program: the helper process changes
// the stored row while this one holds its own change in the buffer.
class TestDalmupdate : public QObject {
    Q_OBJECT
private slots:
    // Rows added in initTestCase_data are global test data in Qt Test: a test function runs once
    // per backend row, and its own _data rows multiply with them.
    void initTestCase_data() { test::addBackends(); }
    void differentFieldsMerge();
    void sameFieldAsks_data();
    void sameFieldAsks();
    void sameValueNoQuestion();
    void saveWhileAskedIsSeen_data();
    void saveWhileAskedIsSeen();
    void wholeTableQuestion();
    void rowBufferingSwitchesFirst();
    void failedOverwriteNotSaved_data();
    // Qt Test pairs a _data slot with its test by name, so the order of these declarations does
    // not matter to it.
    void deletedByOtherNotRevived_data();
    void deletedByOtherNotRevived();
    void failedOverwriteNotSaved();
    void integrityFailureLogged();
    void cascadeAndRestrictRules();
    void overlongTextRefused();
    void duplicateKeyRefused_data();
    void duplicateKeyRefused();
    void countryCodesUnlessEmpty();
    void changedLinkOfStoredRowChecked();
    void commitsAfterTableRebuilt();

private:
    static Cursor *prepare(DataSession &ds);
    // A session type and one session of the first client; the session cursor.
    static Cursor *addSession(DataSession &ds);
    static void otherCopySets(const test::Backend &backend, int key, const char *field, const QString &value);
};

// Seeds three artists, Alpha, Beta and Gamma, all in Austin, and saves them with one whole-table
// update. Tests rely on them getting artist_pk 1, 2 and 3 in that order. Failure is returned as
// null because QVERIFY can only leave a function that returns void; callers must check the pointer
// before using it.
Cursor *TestDalmupdate::prepare(DataSession &ds)
{
    if (!usetable(ds, QStringLiteral("artist")))
        return nullptr;
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    // Mode 5 lets all three appended rows wait for a single save. With mode 3 the first dalmupdate
    // would only switch the mode and return false, as rowBufferingSwitchesFirst shows.
    c->setBufferMode(5);
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
        c->append();
        c->setValue(QStringLiteral("artist_nme"), QString::fromLatin1(name));
        c->setValue(QStringLiteral("city_nme"), QStringLiteral("Austin"));
    }
    return dalmupdate(ds, true) ? c : nullptr;
}

// Needs prepare() to have run on the same session, because the new session row links to artist 1
// and a link without a live parent is refused. Returns null when opening a table or saving a row
// fails.
Cursor *TestDalmupdate::addSession(DataSession &ds)
{
    if (!usetable(ds, QStringLiteral("session,sess_type")))
        return nullptr;
    Cursor *types = ds.cursor(QStringLiteral("sess_type"));
    types->setBufferMode(5);
    types->append();
    // The type has to be stored before the session that points to it with sesstyp_fk 1. The alias
    // is named so that the save does not depend on which cursor is selected.
    if (!dalmupdate(ds, false, false, QStringLiteral("sess_type")))
        return nullptr;
    Cursor *sessions = ds.cursor(QStringLiteral("session"));
    sessions->setBufferMode(5);
    sessions->append();
    sessions->setValue(QStringLiteral("artist_fk"), 1);
    sessions->setValue(QStringLiteral("sesstyp_fk"), 1);
    return dalmupdate(ds, false, false, QStringLiteral("session")) ? sessions : nullptr;
}

// Writes one field of one artist row from a separate process and waits for its exit code, so the
// change is in the store before the caller goes on. A failed QCOMPARE here marks the test as
// failed but returns only from this helper; the caller still runs its next lines.
void TestDalmupdate::otherCopySets(const test::Backend &backend, int key, const char *field, const QString &value)
{
    // Starts at a value that is not success, so a helper that never reports an exit code also
    // fails the comparison.
    int code = -1;
    test::runHelper({backend.connection(), QStringLiteral("set"), QStringLiteral("artist"), QStringLiteral("artist_pk"),
                     QString::number(key), QString::fromLatin1(field), value},
                    &code);
    QCOMPARE(code, 0);
}

// Two copies change different fields of row 2, first_nme here and last_nme there. A single-row
// save keeps both values and asks nothing.
void TestDalmupdate::differentFieldsMerge()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    QVERIFY(c->goRecno(2));
    // The buffered change has to exist before the helper writes; otherwise there would be no
    // pending edit for the other copy's save to meet.
    c->setValue(QStringLiteral("first_nme"), QStringLiteral("Mine"));
    otherCopySets(backend, 2, "last_nme", QStringLiteral("Theirs"));
    QVERIFY(dalmupdate(ds, false));
    QVERIFY(prompter.asked().isEmpty());
    QCOMPARE(c->currentValue(QStringLiteral("first_nme")).toString(), QStringLiteral("Mine"));
    QCOMPARE(c->currentValue(QStringLiteral("last_nme")).toString(), QStringLiteral("Theirs"));
    // The buffered view must show the merged value as well, or the user would go on editing a row
    // that still lacks the other copy's change.
    QCOMPARE(c->value(QStringLiteral("last_nme")).toString(), QStringLiteral("Theirs"));
}

void TestDalmupdate::sameFieldAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("OK overwrites") << int(Answer::Ok) << "Mine";
    QTest::newRow("Cancel reverts") << int(Answer::Cancel) << "Theirs";
}

// Both copies change city_nme of row 1, so the save asks once. Either answer settles the conflict:
// the call returns true and nothing stays pending, with "Mine" stored after OK and "Theirs" after
// Cancel.
void TestDalmupdate::sameFieldAsks()
{
    QFETCH(int, answer);
    QFETCH(QString, stored);
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    QVERIFY(c->goRecno(1));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Mine"));
    // A second changed field that the other copy did not touch. It must not raise a question of
    // its own, which the count of one below confirms.
    c->setValue(QStringLiteral("genre_dsc"), QStringLiteral("Jazz"));
    otherCopySets(backend, 1, "city_nme", QStringLiteral("Theirs"));
    prompter.queue(Answer(answer));
    QVERIFY(dalmupdate(ds, false));
    QCOMPARE(prompter.asked().size(), 1);
    const Message &m = prompter.asked().first();
    QCOMPARE(m.text, QStringLiteral("Another user also changed this record. Do you want to overwrite their changes "
                                    "(OK), or cancel your own changes (Cancel)?"));
    QCOMPARE(m.title, QStringLiteral("Problem Saving Record!"));
    QCOMPARE(m.icon, Icon::Exclamation);
    QCOMPARE(m.buttons, Buttons::OkCancel);
    QCOMPARE(c->currentValue(QStringLiteral("city_nme")).toString(), stored);
    QVERIFY(!c->hasPending());
    QCOMPARE(c->value(QStringLiteral("city_nme")).toString(), stored);
}

namespace {
// Answers as scripted; before its first answer another copy saves.
class MeanwhilePrompter : public ScopedScriptedPrompter {
public:
    std::function<void()> meanwhile;
    Answer ask(const Message &message) override
    {
        // The callback is cleared before it runs, so the extra save happens at the first question
        // only. Without that, every further question would meet yet another save by the other
        // copy.
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return ScopedScriptedPrompter::ask(message);
    }
};
} // namespace

void TestDalmupdate::saveWhileAskedIsSeen_data()
{
    // The answer to the second question; the first is OK in both rows.
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("stored");
    QTest::newRow("OK again") << int(Answer::Ok) << "Mine";
    QTest::newRow("Cancel") << int(Answer::Cancel) << "Third";
}

void TestDalmupdate::saveWhileAskedIsSeen()
{
    // While the user decides, a third copy saves the same field: the
    // overwrite does not go over that save unseen, the merge asks again.
    QFETCH(int, second);
    QFETCH(QString, stored);
    BW_BACKEND(backend);
    MeanwhilePrompter prompter;
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    QVERIFY(c->goRecno(2));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Mine"));
    otherCopySets(backend, 2, "city_nme", QStringLiteral("Theirs"));
    // Stored values of city_nme go Austin, Theirs, then Third while the first question is open.
    // The first OK was given against "Theirs", so it does not cover "Third" and a second question
    // has to follow.
    prompter.meanwhile = [&] { otherCopySets(backend, 2, "city_nme", QStringLiteral("Third")); };
    prompter.queue({Answer::Ok, Answer(second)});
    QVERIFY(dalmupdate(ds, false));
    QCOMPARE(prompter.asked().size(), 2);
    QCOMPARE(prompter.asked().last().title, QStringLiteral("Problem Saving Record!"));
    // A second OK stores "Mine" over "Third"; Cancel leaves "Third", not the "Theirs" that the
    // first question was about.
    QCOMPARE(c->currentValue(QStringLiteral("city_nme")).toString(), stored);
    QVERIFY(!c->hasPending());
}

// Both copies set city_nme of row 3 to Dallas. The field changed on both sides but the values
// agree, so there is nothing to decide and the buffer is simply cleared.
void TestDalmupdate::sameValueNoQuestion()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    QVERIFY(c->goRecno(3));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Dallas"));
    otherCopySets(backend, 3, "city_nme", QStringLiteral("Dallas"));
    QVERIFY(dalmupdate(ds, false));
    QVERIFY(prompter.asked().isEmpty());
    QVERIFY(!c->hasPending());
}

// A whole-table save does not merge field by field. Another copy's change to zip_cde raises the
// question although this copy changed only city_nme, a case that a single-row save merges silently
// in differentFieldsMerge.
void TestDalmupdate::wholeTableQuestion()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    QVERIFY(c->goRecno(1));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("One"));
    QVERIFY(c->goRecno(3));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Three"));
    otherCopySets(backend, 1, "zip_cde", QStringLiteral("78701"));
    prompter.queue(Answer::Ok);
    QVERIFY(dalmupdate(ds, true));
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().first().text,
             QStringLiteral("Another user recently updated the cursor ARTIST. Do you want to Overwrite the other "
                            "user's changes (OK), or Cancel your own changes (Cancel)?"));
    QCOMPARE(prompter.asked().first().title, QStringLiteral("An Update Conflict Has Occurred"));
    QVERIFY(!c->hasPending());
    // Row 3 had no conflict of its own; its change has to be written along with the overwritten
    // row 1.
    QVERIFY(c->goRecno(3));
    QCOMPARE(c->currentValue(QStringLiteral("city_nme")).toString(), QStringLiteral("Three"));
}

void TestDalmupdate::failedOverwriteNotSaved_data()
{
    QTest::addColumn<bool>("allRows");
    QTest::newRow("field merge, OK") << false;
    QTest::newRow("whole table, OK") << true;
}

void TestDalmupdate::failedOverwriteNotSaved()
{
    // The user chooses to overwrite, and the write a rule then refuses is
    // not reported as saved: the changes stay pending.
    QFETCH(bool, allRows);
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    QVERIFY(prepare(ds));
    Cursor *c = addSession(ds);
    QVERIFY(c);
    c->append();
    c->setValue(QStringLiteral("artist_fk"), 2);
    c->setValue(QStringLiteral("sesstyp_fk"), 1);
    QVERIFY(dalmupdate(ds, false, false, QStringLiteral("session")));
    QVERIFY(c->goRecno(1));
    c->setValue(QStringLiteral("sess_dsc"), QStringLiteral("Mine"));
    // Decides which row gets the bad link. In the field merge it is row 1, the conflicting row
    // itself; with all rows it is row 2, so the overwrite of row 1 can succeed before row 2 is
    // refused.
    if (allRows)
        QVERIFY(c->goRecno(2));
    c->setValue(QStringLiteral("artist_fk"), 99); // no such client
    int code = -1;
    test::runHelper({backend.connection(), QStringLiteral("set"), QStringLiteral("session"),
                     QStringLiteral("session_pk"), QStringLiteral("1"), QStringLiteral("sess_dsc"),
                     QStringLiteral("Theirs")},
                    &code);
    QCOMPARE(code, 0);
    // The conflict is on row 1, so the single-row save must start there. In the whole-table case
    // this also moves off the row with the bad link.
    QVERIFY(c->goRecno(1));
    prompter.queue(Answer::Ok);
    QVERIFY(!dalmupdate(ds, allRows, false, QStringLiteral("session")));
    // First the conflict question, answered with OK, then the integrity message for artist_fk 99.
    QCOMPARE(prompter.asked().size(), 2);
    QCOMPARE(prompter.asked().last().text,
             QStringLiteral("This operation could not be completed due to Database Integrity constraints."));
    QVERIFY(c->hasPending());
    // Read before moving the cursor again. In the whole-table case the cursor was left on row 1,
    // so finding 99 here shows that the failed save stopped on row 2, the refused row.
    QCOMPARE(c->value(QStringLiteral("artist_fk")).toLongLong(), qint64(99));
    QVERIFY(c->goRecno(1));
    // With all rows, row 1 was written before row 2 failed and holds "Mine". In the field merge
    // the description and the bad link belong to the same row, so neither is stored and "Theirs"
    // remains.
    QCOMPARE(c->currentValue(QStringLiteral("sess_dsc")).toString(),
             allRows ? QStringLiteral("Mine") : QStringLiteral("Theirs"));
}

void TestDalmupdate::deletedByOtherNotRevived_data()
{
    QTest::addColumn<bool>("allRows");
    QTest::addColumn<bool>("force");
    QTest::newRow("current row") << false << false;
    QTest::newRow("whole table, OK") << true << false;
    QTest::newRow("forced") << false << true;
}

void TestDalmupdate::deletedByOtherNotRevived()
{
    // Another copy deleted the row: this copy's change of it is reported,
    // kept in the buffer, and the row stays deleted.
    QFETCH(bool, allRows);
    QFETCH(bool, force);
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    // With all rows, row 1 is a conflict that the user overwrites, and the
    // forced write then meets row 3 deleted.
    const int gone = allRows ? 3 : 1;
    QVERIFY(c->goRecno(1));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Mine"));
    if (allRows) {
        QVERIFY(c->goRecno(3));
        c->setValue(QStringLiteral("city_nme"), QStringLiteral("Three"));
        // Back to row 1, so that the later check of recno() proves the save itself moved the
        // cursor to the deleted row 3.
        QVERIFY(c->goRecno(1));
        otherCopySets(backend, 1, "city_nme", QStringLiteral("Theirs"));
    }
    int code = -1;
    test::runHelper({backend.connection(), QStringLiteral("delete"), QStringLiteral("artist"),
                     QStringLiteral("artist_pk"), QString::number(gone)},
                    &code);
    QCOMPARE(code, 0);
    prompter.queue(Answer::Ok);
    QVERIFY(!dalmupdate(ds, allRows, force));
    QCOMPARE(prompter.asked().last().text,
             QStringLiteral("Another user has deleted this record, so your changes could not be saved. They are "
                            "kept until you cancel them."));
    QCOMPARE(prompter.asked().last().title, QStringLiteral("Problem Saving Record!"));
    // Only the change to the deleted row stays pending. In the whole-table case two rows were
    // changed, and the overwritten row 1 has already been saved.
    QCOMPARE(c->pendingCount(), 1);
    // The cursor is left on the row that could not be saved, so that the user sees which change
    // the message is about.
    QCOMPARE(c->recno(), gone);
    QCOMPARE(c->value(QStringLiteral("city_nme")).toString(), allRows ? QStringLiteral("Three") : QStringLiteral("Mine"));
    const QueryResult live = backend.store().select(QStringLiteral("SELECT artist_pk, city_nme FROM artist ORDER BY artist_pk"));
    // Three rows were seeded and one was deleted. A third row here would mean that the save had
    // inserted the deleted one again.
    QCOMPARE(live.rows.size(), 2);
    for (const QVariantList &row : live.rows)
        QVERIFY(row.value(0).toLongLong() != gone);
    if (allRows)
        QCOMPARE(live.rows.first().value(1).toString(), QStringLiteral("Mine"));
    // Cancelling the change shows the row deleted.
    c->revert(true);
    QVERIFY(!c->hasPending());
    QCOMPARE(c->count(), 2);
}

// Called on a cursor in mode 3, dalmupdate switches it to mode 5 and returns false without
// writing. The edit survives the switch, and a second call saves it.
void TestDalmupdate::rowBufferingSwitchesFirst()
{
    BW_BACKEND(backend);
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    c->setBufferMode(3);
    c->goTop();
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Waco"));
    QVERIFY(!dalmupdate(ds, false));
    QCOMPARE(c->bufferMode(), 5);
    QCOMPARE(c->currentValue(QStringLiteral("city_nme")).toString(), QStringLiteral("Austin"));
    QVERIFY(dalmupdate(ds, false));
    QCOMPARE(c->currentValue(QStringLiteral("city_nme")).toString(), QStringLiteral("Waco"));
    DataSession none;
    // An alias that is not open has nothing to save, and this counts as success.
    QVERIFY(dalmupdate(none, false, false, QStringLiteral("notopen")));
}

void TestDalmupdate::integrityFailureLogged()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    Cursor *artists = prepare(ds);
    QVERIFY(artists);
    Cursor *sessions = addSession(ds);
    QVERIFY(sessions);
    // Removes a log left from earlier, since the checks below expect the file to begin with this
    // test's first failure and to hold exactly two.
    QFile(backend.folder() + QStringLiteral("/RIFailures.log")).remove();

    QVERIFY(artists->goRecno(1));
    QVERIFY(artists->deleteRow());
    // The save below names no alias and so works on the selected cursor; addSession has opened
    // other tables since prepare().
    ds.select(QStringLiteral("artist"));
    // Artist 1 still has the session made by addSession, so its deletion is refused.
    QVERIFY(!dalmupdate(ds, false));
    QCOMPARE(prompter.asked().last().text,
             QStringLiteral("This operation could not be completed due to Database Integrity constraints."));
    QCOMPARE(prompter.asked().last().title, QStringLiteral("Error"));
    QCOMPARE(prompter.asked().last().icon, Icon::Stop);
    QVERIFY(artists->hasPending()); // kept for the caller to revert
    QCOMPARE(artists->currentValue(QStringLiteral("artist_nme")).toString(), QStringLiteral("Alpha"));
    // A second failure appends after a separator line.
    QVERIFY(!dalmupdate(ds, false));
    // Opened without the text flag, so the bytes come back unchanged and the carriage returns can
    // be compared on any platform. An unreadable file gives an empty array, which fails the first
    // check below.
    const QByteArray log = [&] {
        QFile f(backend.folder() + QStringLiteral("/RIFailures.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY2(log.startsWith("******** Failure occurred on "), log.constData());
    QVERIFY(log.contains(" to Alias: ARTIST ********\r\nCall Stack: \r\n"));
    QVERIFY(log.contains("\r\n \r\n******** Failure occurred on "));
    QCOMPARE(log.count("******** Failure"), 2);
    // A link to no live parent is refused too.
    sessions->append();
    sessions->setValue(QStringLiteral("artist_fk"), 99);
    sessions->setValue(QStringLiteral("sesstyp_fk"), 1);
    QVERIFY(!dalmupdate(ds, false, false, QStringLiteral("session")));
}

// Builds one chain of linked rows and checks deletion from both ends: a row in use is refused,
// while deleting a session removes the rows under it. Each step depends on the one before, as the
// item and the artist can be deleted only once the session is gone.
void TestDalmupdate::cascadeAndRestrictRules()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    QVERIFY(prepare(ds));
    QVERIFY(usetable(ds, QStringLiteral("sess_type,session,sess_time,ts_hdr,ts_det,inv_item,item_type")));
    // Appends one row with the given links and saves it by alias. Parents must be added before
    // children, and since each table gets a single row, the links can use key 1.
    auto add = [&](const char *alias, QList<QPair<const char *, QVariant>> values) {
        Cursor *c = ds.cursor(QString::fromLatin1(alias));
        c->setBufferMode(5);
        c->append();
        for (const auto &v : values)
            c->setValue(QString::fromLatin1(v.first), v.second);
        return dalmupdate(ds, false, false, QString::fromLatin1(alias));
    };
    QVERIFY(add("sess_type", {}));
    QVERIFY(add("item_type", {}));
    QVERIFY(add("inv_item", {{"itemtyp_fk", 1}}));
    QVERIFY(add("session", {{"artist_fk", 2}, {"sesstyp_fk", 1}}));
    QVERIFY(add("sess_time", {{"session_fk", 1}, {"invitem_fk", 1}}));
    QVERIFY(add("ts_hdr", {{"session_fk", 1}}));
    QVERIFY(add("ts_det", {{"tshdr_fk", 1}}));
    // An invoice item in use cannot be deleted.
    Cursor *items = ds.cursor(QStringLiteral("inv_item"));
    items->goTop();
    items->deleteRow();
    QVERIFY(!dalmupdate(ds, false, false, QStringLiteral("inv_item")));
    // Drops the refused deletion, so the item is a plain live row again when it is deleted a
    // second time further down.
    items->revert(true);
    // Deleting the session takes its time entries and track sheet along.
    Cursor *sessions = ds.cursor(QStringLiteral("session"));
    sessions->goTop();
    sessions->deleteRow();
    QVERIFY(dalmupdate(ds, false, false, QStringLiteral("session")));
    // ts_det links to ts_hdr and not to the session, so its row proves that the cascade goes down
    // two levels.
    for (const char *alias : {"sess_time", "ts_hdr", "ts_det"}) {
        Cursor *c = ds.cursor(QString::fromLatin1(alias));
        QVERIFY(c->refresh());
        QCOMPARE(c->count(), 0);
        // The record is still counted by reccount() while count() leaves it out: the rows are
        // marked deleted, not removed.
        QCOMPARE(c->reccount(), 1);
    }
    // Now the item is free and the client has no sessions left.
    items->goTop();
    items->deleteRow();
    QVERIFY(dalmupdate(ds, false, false, QStringLiteral("inv_item")));
    Cursor *artists = ds.cursor(QStringLiteral("artist"));
    QVERIFY(artists->goRecno(2));
    artists->deleteRow();
    QVERIFY(dalmupdate(ds, false, false, QStringLiteral("artist")));
}

// Text of 31 characters is too long for artist_nme. The buffer accepts it and the save refuses it,
// so the user's typing is kept. A value of the wrong type is treated differently and fails at once
// in setValue.
void TestDalmupdate::overlongTextRefused()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    c->goTop();
    QVERIFY(c->setValue(QStringLiteral("artist_nme"), QString(31, QLatin1Char('x'))));
    QVERIFY(!dalmupdate(ds, false));
    QCOMPARE(prompter.asked().last().title, QStringLiteral("Error"));
    QCOMPARE(c->value(QStringLiteral("artist_nme")).toString().size(), 31); // nothing lost
    QCOMPARE(c->currentValue(QStringLiteral("artist_nme")).toString(), QStringLiteral("Alpha"));
    // The refused value stays until the user mends it; an empty value is
    // the field's blank, and the row then commits.
    QVERIFY(c->setValue(QStringLiteral("artist_nme"), QVariant()));
    QCOMPARE(c->value(QStringLiteral("artist_nme")).toString(), QString());
    QVERIFY(dalmupdate(ds, false));
    QCOMPARE(c->currentValue(QStringLiteral("artist_nme")).toString(), QString());
    QVERIFY(!c->hasPending());
    // Remembered so that the check further down can show that the type failure adds no question to
    // those already asked.
    const int before = int(prompter.asked().size());
    Cursor *other = nullptr;
    QVERIFY(usetable(ds, QStringLiteral("project")));
    other = ds.cursor(QStringLiteral("project"));
    other->setBufferMode(5);
    other->append();
    // A value of the wrong type is the caller's fault: a failure with its
    // number, no box of the data layer's own.
    backend.failures().expect(err::DataTypeMismatch);
    // February has no 30th day, so the text cannot become a date. The field keeps its null date
    // instead of a nearby valid one.
    QVERIFY(!other->setValue(QStringLiteral("start_dte"), QStringLiteral("02/30/2023")));
    QVERIFY(backend.failures().expectationsMet());
    QCOMPARE(prompter.asked().size(), before);
    QVERIFY(other->value(QStringLiteral("start_dte")).toDate().isNull());
}

void TestDalmupdate::duplicateKeyRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::newRow("project type") << "projtype" << "projtyp_pk";
    QTest::newRow("client") << "artist" << "artist_pk";
}

// The key is set by hand to force a clash, once on insert and once on update of a stored row. The
// cursor stays on the second row from its append to the end.
void TestDalmupdate::duplicateKeyRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    QVERIFY(usetable(ds, table));
    Cursor *c = ds.cursor(table);
    c->setBufferMode(5);
    QVERIFY(c->append());
    QVERIFY(c->setValue(key, 1));
    QVERIFY(dalmupdate(ds, false));
    QVERIFY(c->append());
    QVERIFY(c->setValue(key, 1));
    QVERIFY(!dalmupdate(ds, false));
    QCOMPARE(prompter.asked().last().text,
             QStringLiteral("This operation could not be completed due to Database Integrity constraints."));
    QVERIFY(c->hasPending());
    // The refused row is still in the buffer, so correcting its key from 1 to 2 is enough; it is
    // not appended again.
    QVERIFY(c->setValue(key, 2));
    QVERIFY(dalmupdate(ds, false));
    // A stored row cannot take another's key either.
    QVERIFY(c->setValue(key, 1));
    QVERIFY(!dalmupdate(ds, false));
    // Reads the store directly, past the cursor, whose buffer still holds the refused key 1 for
    // the second row. The stored keys must still be 1 and 2.
    const QueryResult keys = backend.store().select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table));
    QCOMPARE(keys.rows.size(), 2);
    QCOMPARE(keys.rows[0].value(0).toLongLong(), qint64(1));
    QCOMPARE(keys.rows[1].value(0).toLongLong(), qint64(2));
}

void TestDalmupdate::countryCodesUnlessEmpty()
{
    // Clients find their country by its code: one country per code, while
    // new countries may wait with no code yet.
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("countries")));
    Cursor *c = ds.cursor(QStringLiteral("countries"));
    c->setBufferMode(5);
    for (const char *code : {"", "", "US"}) {
        QVERIFY(c->append());
        QVERIFY(c->setValue(QStringLiteral("ctry_cde"), QString::fromLatin1(code)));
        QVERIFY(dalmupdate(ds, false));
    }
    QVERIFY(c->append());
    QVERIFY(c->setValue(QStringLiteral("ctry_cde"), QStringLiteral("US")));
    QVERIFY(!dalmupdate(ds, false));
    QCOMPARE(prompter.asked().last().title, QStringLiteral("Error"));
    QVERIFY(c->setValue(QStringLiteral("ctry_cde"), QStringLiteral("CA")));
    QVERIFY(dalmupdate(ds, false));
    // Three records from the loop and the fourth, which was refused as US and then saved as CA.
    // The refused attempt left no extra record behind.
    QCOMPARE(c->reccount(), 4);
}

void TestDalmupdate::changedLinkOfStoredRowChecked()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    QVERIFY(prepare(ds));
    Cursor *sessions = addSession(ds);
    QVERIFY(sessions);
    // A plain field is written at once; a link still needs a live parent.
    QVERIFY(sessions->setValue(QStringLiteral("sess_dsc"), QStringLiteral("Tracking")));
    QVERIFY(dalmupdate(ds, false, false, QStringLiteral("session")));
    QCOMPARE(sessions->currentValue(QStringLiteral("sess_dsc")).toString(), QStringLiteral("Tracking"));
    QVERIFY(sessions->setValue(QStringLiteral("artist_fk"), 99));
    // A valid change in the same row as the bad link. A row is saved as a whole or not at all, so
    // "Mixing" must not be stored while artist_fk is 99.
    QVERIFY(sessions->setValue(QStringLiteral("sess_dsc"), QStringLiteral("Mixing")));
    QVERIFY(!dalmupdate(ds, false, false, QStringLiteral("session")));
    QCOMPARE(prompter.asked().last().text,
             QStringLiteral("This operation could not be completed due to Database Integrity constraints."));
    QCOMPARE(sessions->currentValue(QStringLiteral("artist_fk")).toLongLong(), qint64(1));
    QCOMPARE(sessions->currentValue(QStringLiteral("sess_dsc")).toString(), QStringLiteral("Tracking"));
    // Artist 3 exists, so the same pending row now passes, and the description held since the
    // refused save is stored with it.
    QVERIFY(sessions->setValue(QStringLiteral("artist_fk"), 3));
    QVERIFY(dalmupdate(ds, false, false, QStringLiteral("session")));
    QCOMPARE(sessions->currentValue(QStringLiteral("artist_fk")).toLongLong(), qint64(3));
    QCOMPARE(sessions->currentValue(QStringLiteral("sess_dsc")).toString(), QStringLiteral("Mixing"));
}

// Saves must keep working after the artist table is dropped and created again within the same
// process.
void TestDalmupdate::commitsAfterTableRebuilt()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    {
        // The inner scope ends this session and its cursor before the table under them is dropped.
        DataSession ds;
        Cursor *c = prepare(ds);
        QVERIFY(c);
        c->goTop();
        c->setValue(QStringLiteral("city_nme"), QStringLiteral("Waco"));
        QVERIFY(dalmupdate(ds, false));
    }
    // The table is made again under statements kept from the commits above.
    Store &store = backend.store();
    // Copied by value, because the pointer leads into the store's schema and the definition is
    // still needed after the drop.
    const TableDef def = *store.schema().table(QStringLiteral("artist"));
    QVERIFY(store.dropTable(QStringLiteral("artist")));
    QVERIFY(store.createTable(def));
    DataSession ds;
    Cursor *c = prepare(ds);
    QVERIFY(c);
    // Three records and not six: the new table started without the rows of the old one.
    QCOMPARE(c->reccount(), 3);
    QVERIFY(c->goRecno(2));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Tyler"));
    QVERIFY(dalmupdate(ds, false));
    QCOMPARE(c->currentValue(QStringLiteral("city_nme")).toString(), QStringLiteral("Tyler"));
    QVERIFY(prompter.asked().isEmpty());
}

// Supplies a main function with a QCoreApplication, so no display is needed. The moc output is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDalmupdate)
#include "tst_dalmupdate.moc"
