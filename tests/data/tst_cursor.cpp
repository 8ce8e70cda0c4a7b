/*
 * Tests how cursors number, order, filter, buffer and commit rows, on database tables and on free
 * cursors that live only in a session. The database tests fill tables through a session and store
 * pending edits with dalmupdate; a second session, or an OtherCopy with its own store, then shows
 * what was really written. The free cursors are built from a definition and filled with
 * appendValues. A cursor stands on one row at a time, so calls such as goTop, goRecno, seek and
 * append decide which row the next value, setValue or deleteRow works on.
 */
#include "databackend.h"

#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/values/decimal.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace bw;

namespace {
// Another copy of the program: its own store connection and session, with
// `table` open in table buffering.
struct OtherCopy {
    // Opens a second store with the settings of the backend's, so its commits reach the tested
    // session through the database. Tests must check ready before they use cursor: usetable is not
    // even tried when the store does not open.
    OtherCopy(const test::Backend &backend, const QString &table) : store(backend.store().settings())
    {
        ds.setStore(&store);
        ready = store.open() && usetable(ds, table);
        cursor = ds.cursor(table);
        if (cursor)
            cursor->setBufferMode(5);
    }
    // Runs before the members are destroyed, so the tables are closed while the store is still
    // there.
    ~OtherCopy() { ds.closeAll(); }
    // Declared before ds and so destroyed after it, because the session keeps a pointer to this
    // store.
    Store store;
    DataSession ds;
    Cursor *cursor = nullptr;
    bool ready = false;
};
} // namespace

class TestCursor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void recordNumbersAndNewRows();
    void orderSeekAndRange();
    void deletedRowsInvisible();
    void bufferingStates();
    void revertAndFirstModified();
    void exactAmountsRoundTrip();
    void dateTimesRoundTrip();
    void refreshShowsOthersChanges();
    void pendingEditThroughRefreshAndRevert();
    void freeCursorEditUntilCommitted();
    void signalsForBoundWidgets();
    void freeCursorOrders();
    void appendUnderActiveOrder_data();
    void appendUnderActiveOrder();
    void sessionOrderRebuiltMatchesAppends_data();
    void sessionOrderRebuiltMatchesAppends();

private:
    static void addArtists(DataSession &ds, const QStringList &names);
    // A free cursor of names and quantities with an order on the quantity.
    static Cursor *workCursor(DataSession &ds);
};

// Adds one artist per name and commits them together, so in a new table the record numbers and
// keys follow the list from 1. The cursor is left in table buffering: what a test edits afterwards
// stays pending until it commits or changes the mode.
void TestCursor::addArtists(DataSession &ds, const QStringList &names)
{
    QVERIFY(usetable(ds, QStringLiteral("artist")));
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    c->setBufferMode(5);
    for (const QString &name : names) {
        QVERIFY(c->append());
        QVERIFY(c->setValue(QStringLiteral("artist_nme"), name));
        QVERIFY(c->setValue(QStringLiteral("ctry_cde"), QStringLiteral("US")));
    }
    QVERIFY(dalmupdate(ds, true));
}

Cursor *TestCursor::workCursor(DataSession &ds)
{
    TableDef def;
    def.name = QStringLiteral("tmpwork");
    def.fields = {Field{QStringLiteral("name"), FieldType::Text, 20, 0, false, {}, {}},
                  Field{QStringLiteral("qty"), FieldType::Decimal, 8, 2, false, {}, {}}};
    Cursor *c = ds.createCursor(QStringLiteral("tmpWork"), def);
    const bool tagged = c->addTag(Tag{QStringLiteral("QTY"), QStringLiteral("qty"), {KeyPart{QStringLiteral("qty")}},
                                      TagType::Regular, true, {}, QStringLiteral("MACHINE")});
    // A refused tag gives null instead of a cursor without its order, so callers check the result
    // before using it.
    return tagged ? c : nullptr;
}

void TestCursor::recordNumbersAndNewRows()
{
    BW_BACKEND(backend);
    DataSession ds;
    addArtists(ds, {QStringLiteral("Zed"), QStringLiteral("Abba")});
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    QCOMPARE(c->reccount(), 2);
    QVERIFY(c->append());
    // A row that is not yet committed has no record number of 1 or more.
    QVERIFY(c->recno() < 1);
    // State 3 is a field of an appended row that nobody has set. In a stored row, 1 is an
    // unchanged field and 2 a changed one.
    QCOMPARE(c->fieldState(c->fieldIndex(QStringLiteral("artist_nme"))), 3);
    const qint64 key = c->value(QStringLiteral("artist_pk")).toLongLong();
    QCOMPARE(key, qint64(3)); // reserved at append
    QCOMPARE(c->revert(true), 1);
    QCOMPARE(c->count(), 2);
    // The abandoned key leaves a gap.
    QVERIFY(c->append());
    QCOMPARE(c->value(QStringLiteral("artist_pk")).toLongLong(), qint64(4));
    QVERIFY(c->setValue(QStringLiteral("artist_nme"), QStringLiteral("Mid")));
    QVERIFY(dalmupdate(ds, false));
    // Key 4 but record number 3: the key was reserved at the append, the number given at the
    // commit, so an abandoned row leaves a gap only among the keys.
    QCOMPARE(c->recno(), 3);
    QCOMPARE(c->reccount(), 3);

    DataSession other;
    QVERIFY(usetable(other, QStringLiteral("artist")));
    Cursor *o = other.cursor(QStringLiteral("artist"));
    QCOMPARE(o->count(), 3);
    QVERIFY(o->goRecno(2));
    QCOMPARE(o->value(QStringLiteral("artist_nme")).toString(), QStringLiteral("Abba"));
    // A record number that does not exist sends the cursor to the end, where recno is one past the
    // last record: 3 + 1 = 4.
    QVERIFY(!o->goRecno(9));
    QVERIFY(o->eof());
    QCOMPARE(o->recno(), 4);
}

void TestCursor::orderSeekAndRange()
{
    BW_BACKEND(backend);
    DataSession ds;
    addArtists(ds, {QStringLiteral("delta"), QStringLiteral("Alpha"), QStringLiteral("charlie"), QStringLiteral("Bravo")});
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    QVERIFY(c->setOrder(QStringLiteral("ARTIST_NME")));
    QStringList seen;
    for (c->goTop(); !c->eof(); c->skip())
        seen << c->value(QStringLiteral("artist_nme")).toString();
    QCOMPARE(seen, (QStringList{"Alpha", "Bravo", "charlie", "delta"}));
    QVERIFY(c->setOrder(QStringLiteral("artist_nme"), true));
    c->goTop();
    QCOMPARE(c->value(QStringLiteral("artist_nme")).toString(), QStringLiteral("delta"));
    // seek matches the beginning of a text key and ignores case, in a descending order too, so
    // "BRA" finds Bravo.
    QVERIFY(c->seek(QStringLiteral("BRA")));
    QCOMPARE(c->value(QStringLiteral("artist_nme")).toString(), QStringLiteral("Bravo"));
    // A seek that finds nothing leaves the cursor at the end and not on a nearby row.
    QVERIFY(!c->seek(QStringLiteral("Echo")));
    QVERIFY(c->eof());
    QVERIFY(!c->setOrder(QStringLiteral("nosuchtag")));

    // Rows of one session through the SESS_TIME prefix.
    QVERIFY(usetable(ds, QStringLiteral("sess_type,session,sess_time")));
    Cursor *types = ds.cursor(QStringLiteral("sess_type"));
    types->setBufferMode(5);
    // A row with nothing but its key, 1, for the sessions below to refer to.
    QVERIFY(types->append());
    QVERIFY(dalmupdate(ds, true, false, QStringLiteral("sess_type")));
    Cursor *sessions = ds.cursor(QStringLiteral("session"));
    sessions->setBufferMode(5);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(sessions->append());
        sessions->setValue(QStringLiteral("artist_fk"), 1);
        sessions->setValue(QStringLiteral("sesstyp_fk"), 1);
    }
    QVERIFY(dalmupdate(ds, true, false, QStringLiteral("session")));
    Cursor *times = ds.cursor(QStringLiteral("sess_time"));
    times->setBufferMode(5);
    // The loop gives these entries stordr_seq 10, 9, 8, 7 and 6, so within a session the order
    // wanted is the reverse of the order of entry.
    const QList<int> owners{2, 1, 2, 3, 2};
    for (int i = 0; i < owners.size(); ++i) {
        QVERIFY(times->append());
        times->setValue(QStringLiteral("session_fk"), owners[i]);
        times->setValue(QStringLiteral("stordr_seq"), 10 - i);
    }
    QVERIFY(dalmupdate(ds, true, false, QStringLiteral("sess_time")));
    QVERIFY(times->setOrder(QStringLiteral("SESS_TIME")));
    // Only the first part of the SESS_TIME key is given, which takes in all entries of session 2.
    // They were entered with 10, 8 and 6 and must come out as 6, 8, 10.
    times->setRange({2});
    QCOMPARE(times->count(), 3);
    QList<qint64> order;
    for (times->goTop(); !times->eof(); times->skip())
        order << times->value(QStringLiteral("stordr_seq")).toLongLong();
    QCOMPARE(order, (QList<qint64>{6, 8, 10}));
    times->setRange({7});
    QCOMPARE(times->count(), 0);
    // With no row in range, the cursor is at both ends at once.
    QVERIFY(times->eof() && times->bof());
    times->clearRange();
    QCOMPARE(times->count(), 5);

    // Sessions in time order: 12:30 PM comes before 01:00 PM.
    DataSession free;
    TableDef def = *Schema::brindle().table(QStringLiteral("session"));
    Cursor *list = free.createCursor(QStringLiteral("tmpSession"), def);
    const QStringList times12{QStringLiteral("01:00"), QStringLiteral("12:30"), QStringLiteral("11:00")};
    // appendValues takes the values in field order: four numbers, then the date, the clock text
    // and the AM/PM half.
    for (const QString &t : times12)
        list->appendValues({0, 0, 0, 0, QDate(2024, 5, 1), t, QStringLiteral("PM")});
    QVERIFY(list->setOrder(QStringLiteral("SESSDT")));
    list->goTop();
    QCOMPARE(list->value(QStringLiteral("sess_tme")).toString(), QStringLiteral("12:30"));
}

void TestCursor::deletedRowsInvisible()
{
    BW_BACKEND(backend);
    DataSession ds;
    addArtists(ds, {QStringLiteral("Keep"), QStringLiteral("Gone")});
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    QVERIFY(c->setOrder(QStringLiteral("artist_nme")));
    QVERIFY(c->seek(QStringLiteral("Gone")));
    QVERIFY(c->deleteRow());
    QVERIFY(c->isDeleted());
    // The row disappears from the count at once, before the deletion is committed.
    QCOMPARE(c->count(), 1);
    QVERIFY(dalmupdate(ds, false));
    QVERIFY(!c->seek(QStringLiteral("Gone")));

    DataSession other;
    QVERIFY(usetable(other, QStringLiteral("artist")));
    Cursor *o = other.cursor(QStringLiteral("artist"));
    QCOMPARE(o->count(), 1);
    // reccount still includes the deleted row, count only those that can be seen.
    QCOMPARE(o->reccount(), 2);
    // Plain SQL leaves the deleted row out as well, both through the session here and straight
    // through the store below.
    QVERIFY(safeselect(other, QStringLiteral("SELECT artist_nme FROM artist ORDER BY artist_nme"),
                       QStringLiteral("curlist")));
    QCOMPARE(other.cursor(QStringLiteral("curlist"))->count(), 1);
    QCOMPARE(backend.store().select(QStringLiteral("SELECT count(*) FROM artist")).rows.value(0).value(0).toInt(), 1);
    // Once deleted rows are shown, seek finds them again and recall can take the mark off.
    o->setShowDeleted(true);
    QCOMPARE(o->count(), 2);
    QVERIFY(o->setOrder(QStringLiteral("artist_nme")));
    QVERIFY(o->seek(QStringLiteral("Gone")));
    // In table buffering the recall is a pending change like any other; the commit below stores
    // it, and the row stays visible when deleted rows are hidden again.
    o->setBufferMode(5);
    QVERIFY(o->recall());
    QVERIFY(dalmupdate(other, false));
    o->setShowDeleted(false);
    QCOMPARE(o->count(), 2);
}

void TestCursor::bufferingStates()
{
    BW_BACKEND(backend);
    DataSession ds;
    addArtists(ds, {QStringLiteral("One")});
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    c->goTop();
    const int name = c->fieldIndex(QStringLiteral("artist_nme"));
    QCOMPARE(c->fieldState(name), 1);
    QVERIFY(c->setValue(name, QStringLiteral("Two")));
    QCOMPARE(c->fieldState(name), 2);
    // value gives the pending edit, oldValue what the field held before it, and currentValue what
    // is stored.
    QCOMPARE(c->oldValue(name).toString(), QStringLiteral("One"));
    QCOMPARE(c->currentValue(name).toString(), QStringLiteral("One"));
    QCOMPARE(c->value(name).toString(), QStringLiteral("Two"));
    // Setting the field back to its stored value undoes the edit: the state returns to 1 and
    // nothing is left to commit.
    QVERIFY(c->setValue(name, QStringLiteral("One")));
    QCOMPARE(c->fieldState(name), 1);
    QVERIFY(!c->hasPending());

    // Row buffering commits when the row is left.
    c->setBufferMode(3);
    QVERIFY(c->setValue(name, QStringLiteral("Three")));
    // Moving to the end is enough to leave the row and so to commit it.
    c->goEnd();
    QVERIFY(!c->hasPending());
    QCOMPARE(c->currentValue(name).toString(), QString()); // no row
    c->goTop();
    QCOMPARE(c->currentValue(name).toString(), QStringLiteral("Three"));

    // Mode 1 writes at once.
    c->setBufferMode(1);
    QVERIFY(c->setValue(name, QStringLiteral("Four")));
    QVERIFY(!c->hasPending());
    QCOMPARE(c->currentValue(name).toString(), QStringLiteral("Four"));

    // Modes 2 to 5 hold rows; leaving table buffering with pending rows is refused.
    c->setBufferMode(5);
    QVERIFY(c->setValue(name, QStringLiteral("Five")));
    // Two rows are now pending, the edited one and this new one.
    QVERIFY(c->append());
    QVERIFY(!c->setBufferMode(1));
    QCOMPARE(getbuff(ds), 5);
    // Unlike setBufferMode, setbuff does get to mode 1 with rows pending. Afterwards nothing is
    // pending and the appended row is gone, so the count is 1.
    setbuff(ds, 1);
    QCOMPARE(getbuff(ds), 1);
    QVERIFY(!c->hasPending());
    QCOMPARE(c->count(), 1);
}

void TestCursor::revertAndFirstModified()
{
    BW_BACKEND(backend);
    DataSession ds;
    addArtists(ds, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    QCOMPARE(c->firstModified(), 0);
    QVERIFY(c->goRecno(2));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Austin"));
    QVERIFY(c->goRecno(3));
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("Boston"));
    // Gives the first pending record after the number passed, or 0 when there is none. With
    // records 2 and 3 pending, no argument gives 2, 2 gives 3, and 3 gives 0.
    QCOMPARE(c->firstModified(), 2);
    QCOMPARE(c->firstModified(2), 3);
    QCOMPARE(c->firstModified(3), 0);
    // false takes back only the current row, here record 3, and true all that are pending. The
    // return value is the number of rows taken back.
    QCOMPARE(c->revert(false), 1);
    QCOMPARE(c->firstModified(), 2);
    QCOMPARE(c->revert(true), 1);
    QVERIFY(!c->hasPending());
    QVERIFY(c->goRecno(2));
    QCOMPARE(c->value(QStringLiteral("city_nme")).toString(), QString());
}

void TestCursor::exactAmountsRoundTrip()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("inv_item")));
    Cursor *c = ds.cursor(QStringLiteral("inv_item"));
    c->setBufferMode(5);
    // 0.10 has no exact binary form, so an amount that passed through a floating-point number
    // could come back slightly off.
    const QStringList amounts{QStringLiteral("0.10"), QStringLiteral("-1234567.89"), QStringLiteral("99999999.99")};
    for (const QString &a : amounts) {
        QVERIFY(c->append());
        QVERIFY(c->setValue(QStringLiteral("item_amt"), QVariant::fromValue(Decimal::fromString(a))));
    }
    QVERIFY(dalmupdate(ds, true));
    DataSession other;
    QVERIFY(usetable(other, QStringLiteral("inv_item")));
    Cursor *o = other.cursor(QStringLiteral("inv_item"));
    QStringList read;
    for (o->goTop(); !o->eof(); o->skip())
        read << o->value(QStringLiteral("item_amt")).value<Decimal>().toString(2);
    QCOMPARE(read, amounts);
    // The database's own sum must be exact too: 0.10 - 1234567.89 + 99999999.99 = 98765432.20.
    QVERIFY(safeselect(other, QStringLiteral("SELECT sum(item_amt) AS item_amt FROM inv_item"), QStringLiteral("tot")));
    QCOMPARE(other.cursor(QStringLiteral("tot"))->value(0).value<Decimal>().toString(2), QStringLiteral("98765432.20"));
}

void TestCursor::dateTimesRoundTrip()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("sess_time")));
    Cursor *c = ds.cursor(QStringLiteral("sess_time"));
    c->setBufferMode(5);
    // A leap day, an empty value, and a time before 1970, which is negative when counted in
    // seconds from the epoch.
    const QList<QDateTime> stamps{QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime(),
                                  QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40))};
    for (const QDateTime &s : stamps) {
        QVERIFY(c->append());
        QVERIFY(c->setValue(QStringLiteral("start_dte"), s));
    }
    QVERIFY(dalmupdate(ds, true));
    // Read by a second session, then changed and read again by refresh.
    DataSession other;
    QVERIFY(usetable(other, QStringLiteral("sess_time")));
    Cursor *o = other.cursor(QStringLiteral("sess_time"));
    // Walks the rows from the top. As long as no order is set, they come in record order and line
    // up with stamps.
    auto read = [&] {
        QList<QDateTime> values;
        for (o->goTop(); !o->eof(); o->skip())
            values << o->value(QStringLiteral("start_dte")).toDateTime();
        return values;
    };
    QCOMPARE(read(), stamps);
    // Record 2 is the one stored empty, so the refresh has to replace an empty value by a real
    // one.
    QVERIFY(c->goRecno(2));
    const QDateTime later(QDate(2031, 12, 1), QTime(7, 0, 0));
    QVERIFY(c->setValue(QStringLiteral("start_dte"), later));
    QVERIFY(dalmupdate(ds, false));
    // o belongs to another session and shows the new time only after it has refreshed.
    QVERIFY(o->refresh());
    QCOMPARE(read(), (QList<QDateTime>{stamps[0], later, stamps[2]}));
    // No session or sequence was set on these rows, so the start time decides: 1969 comes before
    // 2024 and 2031.
    QVERIFY(o->setOrder(QStringLiteral("SESS_TIME")));
    o->goTop();
    QCOMPARE(o->value(QStringLiteral("start_dte")).toDateTime(), stamps[2]);
}

void TestCursor::refreshShowsOthersChanges()
{
    BW_BACKEND(backend);
    DataSession ds;
    addArtists(ds, {QStringLiteral("First")});
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    OtherCopy other(backend, QStringLiteral("artist"));
    QVERIFY(other.ready);
    Cursor *c2 = other.cursor;
    DataSession &ds2 = other.ds;
    c2->goTop();
    c2->setValue(QStringLiteral("city_nme"), QStringLiteral("Nashville"));
    QVERIFY(c2->append());
    c2->setValue(QStringLiteral("artist_nme"), QStringLiteral("Second"));
    QVERIFY(dalmupdate(ds2, true));
    // The other copy's new row is stored by now, but this cursor does not show it until it
    // refreshes.
    QCOMPARE(c->count(), 1);
    QVERIFY(c->refresh());
    QCOMPARE(c->count(), 2);
    c->goTop();
    QCOMPARE(c->value(QStringLiteral("city_nme")).toString(), QStringLiteral("Nashville"));
    // The refresh interval makes navigation pick changes up by itself.
    c2->goTop();
    c2->setValue(QStringLiteral("city_nme"), QStringLiteral("Memphis"));
    QVERIFY(dalmupdate(ds2, true));
    // With an interval of 0, goTop does not read anything anew: the row still shows Nashville
    // although Memphis is stored.
    c->setRefreshInterval(0);
    c->goTop();
    QCOMPARE(c->value(QStringLiteral("city_nme")).toString(), QStringLiteral("Nashville"));
}

// A pending edit is what the row shows, orders by and seeks on; a refresh
// leaves it alone, and a revert shows what the other copy stored meanwhile.
void TestCursor::pendingEditThroughRefreshAndRevert()
{
    BW_BACKEND(backend);
    DataSession ds;
    addArtists(ds, {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")});
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    c->setBufferMode(5);
    // An interval this long keeps navigation from refreshing during the test, so the other copy's
    // change comes in only at the explicit refresh below.
    c->setRefreshInterval(3600);
    const int name = c->fieldIndex(QStringLiteral("artist_nme"));
    const int city = c->fieldIndex(QStringLiteral("city_nme"));
    Tag byName;
    byName.name = QStringLiteral("BYNAME");
    byName.parts = {KeyPart{QStringLiteral("artist_nme")}};
    QVERIFY(c->addTag(byName));
    QVERIFY(c->setOrder(QStringLiteral("BYNAME")));
    c->goTop();
    QVERIFY(c->setValue(name, QStringLiteral("Zulu")));
    QVERIFY(c->setValue(city, QStringLiteral("Here")));
    QStringList order;
    // valueAt reads by place in the active order. The edited row was first as Alpha and is now
    // last as Zulu, though nothing has been committed.
    for (int i = 0; i < c->count(); ++i)
        order << c->valueAt(i, name).toString();
    QCOMPARE(order, (QStringList{QStringLiteral("Bravo"), QStringLiteral("Charlie"), QStringLiteral("Zulu")}));
    QVERIFY(c->seek(QStringLiteral("Zu")));
    QCOMPARE(c->value(city).toString(), QStringLiteral("Here"));
    QCOMPARE(c->oldValue(name).toString(), QStringLiteral("Alpha"));

    OtherCopy other(backend, QStringLiteral("artist"));
    QVERIFY(other.ready);
    Cursor *c2 = other.cursor;
    c2->goTop();
    // The other copy still reads Alpha, because the new name exists only as a pending edit. It
    // then changes the city of the very row that is being edited here.
    QCOMPARE(c2->value(name).toString(), QStringLiteral("Alpha"));
    QVERIFY(c2->setValue(city, QStringLiteral("There")));
    QVERIFY(dalmupdate(other.ds, true));

    QVERIFY(c->refresh());
    QVERIFY(c->seek(QStringLiteral("Zulu")));
    QCOMPARE(c->value(city).toString(), QStringLiteral("Here"));
    // The refresh brought the other copy's city in beneath the pending one. The revert below must
    // uncover There, not the blank city the row had when the edit began.
    QCOMPARE(c->currentValue(city).toString(), QStringLiteral("There"));
    QCOMPARE(c->revert(true), 1);
    QVERIFY(c->seek(QStringLiteral("Alpha")));
    QCOMPARE(c->value(city).toString(), QStringLiteral("There"));
    QVERIFY(!c->hasPending());
}

// A free cursor's stored value is the one last committed; an edit shows,
// orders and reverts without touching it.
void TestCursor::freeCursorEditUntilCommitted()
{
    DataSession ds;
    Cursor *c = workCursor(ds);
    QVERIFY(c);
    QVERIFY(c->appendValues({QStringLiteral("a"), QVariant::fromValue(Decimal(100, 2))}));
    QVERIFY(c->appendValues({QStringLiteral("b"), QVariant::fromValue(Decimal(200, 2))}));
    QVERIFY(c->setBufferMode(5));
    QVERIFY(c->setOrder(QStringLiteral("QTY")));
    c->goTop();
    QVERIFY(c->setValue(1, QVariant::fromValue(Decimal(300, 2))));
    // Raising the quantity from 100 to 300 takes row a past b with its 200, so b is now in place 0
    // and the edited row in place 1.
    QCOMPARE(c->valueAt(0, 0).toString(), QStringLiteral("b"));
    QCOMPARE(c->valueAt(1, 1).value<Decimal>(), Decimal(300, 2));
    // currentValue looks at the row the cursor stands on, which is still the edited one after it
    // changed places.
    QCOMPARE(c->currentValue(1).value<Decimal>(), Decimal(100, 2));
    QCOMPARE(c->revert(true), 1);
    QCOMPARE(c->valueAt(0, 0).toString(), QStringLiteral("a"));
    c->goTop();
    QVERIFY(c->setValue(1, QVariant::fromValue(Decimal(300, 2))));
    QVERIFY(c->commit(true, false).ok());
    QCOMPARE(c->currentValue(1).value<Decimal>(), Decimal(300, 2));
    // After the commit the row keeps its place behind b, where the earlier revert had put it back
    // in front.
    QCOMPARE(c->valueAt(1, 0).toString(), QStringLiteral("a"));
}

void TestCursor::signalsForBoundWidgets()
{
    BW_BACKEND(backend);
    DataSession ds;
    addArtists(ds, {QStringLiteral("A"), QStringLiteral("B")});
    Cursor *c = ds.cursor(QStringLiteral("artist"));
    // The spies are connected after the rows were added, so only the moves and changes made below
    // are counted.
    QSignalSpy moved(c, &Cursor::recordMoved);
    QSignalSpy changed(c, &Cursor::valueChanged);
    QSignalSpy reset(c, &Cursor::rowsReset);
    c->goTop();
    c->skip();
    // One signal from goTop and one from skip.
    QCOMPARE(moved.count(), 2);
    c->setValue(QStringLiteral("city_nme"), QStringLiteral("X"));
    QCOMPARE(changed.count(), 1);
    // The first argument of the signal is the index of the changed field.
    QCOMPARE(changed.at(0).at(0).toInt(), c->fieldIndex(QStringLiteral("city_nme")));
    c->setOrder(QStringLiteral("artist_nme"));
    QCOMPARE(reset.count(), 1);
}

void TestCursor::freeCursorOrders()
{
    DataSession ds;
    Cursor *c = workCursor(ds);
    QVERIFY(c);
    // The quantities are passed as text but must sort as numbers: -1, 2.5, 10. Sorted as text, 10
    // would come before 2.5.
    c->appendValues({QStringLiteral("b"), QStringLiteral("2.5")});
    c->appendValues({QStringLiteral("a"), QStringLiteral("10")});
    c->appendValues({QStringLiteral("c"), QStringLiteral("-1")});
    QVERIFY(c->setOrder(QStringLiteral("qty")));
    c->goTop();
    QCOMPARE(c->value(0).toString(), QStringLiteral("c"));
    // Found by value: the row was entered as "10" and is sought as 10.00.
    QVERIFY(c->seek(QVariant::fromValue(Decimal::fromString("10.00"))));
    QCOMPARE(c->value(0).toString(), QStringLiteral("a"));
    // Only quantities above zero pass, so the row with -1 drops out.
    c->setFilter([](const RowView &row) { return row.value(1).value<Decimal>() > Decimal(); });
    QCOMPARE(c->count(), 2);
    QCOMPARE(ds.selectedAlias(), QStringLiteral("tmpWork"));
}

void TestCursor::appendUnderActiveOrder_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("ranged");
    QTest::newRow("ascending") << false << false << false;
    QTest::newRow("descending") << true << false << false;
    QTest::newRow("filter") << false << true << false;
    QTest::newRow("descending range") << true << false << true;
}

// Appends 600 rows while an order is active, checks after each where the cursor stands, and then
// compares the order grown row by row with one built in a single step.
void TestCursor::appendUnderActiveOrder()
{
    QFETCH(bool, descending);
    QFETCH(bool, filtered);
    QFETCH(bool, ranged);
    DataSession ds;
    Cursor *c = workCursor(ds);
    QVERIFY(c);
    QVERIFY(c->setOrder(QStringLiteral("qty"), descending));
    if (filtered)
        c->setFilter([](const RowView &row) { return row.value(1).value<Decimal>() > Decimal(); });
    const Decimal from = Decimal::fromString("-20.00"), to = Decimal::fromString("20.00");
    if (ranged)
        c->setRange({QVariant::fromValue(from)}, {QVariant::fromValue(to)});
    // Connected only after the order, filter and range are set, because those steps would
    // otherwise add to the counts checked below.
    QSignalSpy moved(c, &Cursor::recordMoved);
    QSignalSpy reset(c, &Cursor::rowsReset);
    const int rows = 600;
    quint32 seed = 7;
    for (int i = 0; i < rows; ++i) {
        // The product wraps around at 32 bits, as unsigned arithmetic does, and the fixed seed
        // gives the same rows in each run. The upper 16 bits modulo 101, less 50, make a whole
        // quantity from -50 to 50: 30000 leaves 3 and gives -47. With 101 values for 600 rows,
        // some must repeat.
        seed = seed * 1103515245u + 12345u;
        // Repeated values too, so that ties keep record order.
        const Decimal qty(qint64(seed >> 16) % 101 - 50, 0);
        const QString name = QStringLiteral("row%1").arg(i + 1);
        QVERIFY(c->appendValues({name, QVariant::fromValue(qty)}));
        // Worked out apart from the cursor as a check on it. Both ends belong to the range, so -20
        // and 20 are shown while -21 and 21 are not.
        const bool shown = (!filtered || qty > Decimal()) && (!ranged || (!(qty < from) && !(to < qty)));
        if (shown) {
            // A row that is shown becomes the current one, and index gives its place in the order.
            // A row kept out by the filter or the range leaves the cursor at the end, yet still
            // takes a record number.
            QVERIFY(c->hasRow());
            QCOMPARE(c->recno(), i + 1);
            QCOMPARE(c->value(0).toString(), name);
            QCOMPARE(c->recnoAt(c->index()), i + 1);
        } else {
            QVERIFY(c->eof());
        }
    }
    QCOMPARE(c->reccount(), rows);
    // Each append gives one move and one reset, also when the new row is not shown.
    QCOMPARE(moved.count(), rows);
    QCOMPARE(reset.count(), rows);
    // The order built row by row is the one a full rebuild gives.
    QList<int> built;
    for (int i = 0; i < c->count(); ++i)
        built << c->recnoAt(i);
    QVERIFY(c->setOrder(QStringLiteral("qty"), descending));
    // The range is set again after the order. The filter is not, and must still hold, or the
    // rebuilt list would have all 600 rows.
    if (ranged)
        c->setRange({QVariant::fromValue(from)}, {QVariant::fromValue(to)});
    QList<int> rebuilt;
    for (int i = 0; i < c->count(); ++i)
        rebuilt << c->recnoAt(i);
    QCOMPARE(built, rebuilt);
    QVERIFY(!built.isEmpty());
    // Makes sure that the filter or range really left rows out; otherwise these cases would test
    // no more than the plain ones.
    if (filtered || ranged)
        QVERIFY(built.size() < rows);
    else
        QCOMPARE(built.size(), rows);
    for (int i = 1; i < built.size(); ++i) {
        const Decimal a = c->valueAt(i - 1, 1).value<Decimal>(), b = c->valueAt(i, 1).value<Decimal>();
        // Neighbours with equal quantities pass in both directions; only a step the wrong way
        // fails.
        QVERIFY(descending ? !(a < b) : !(b < a));
    }
}

QTEST_GUILESS_MAIN(TestCursor)
void TestCursor::sessionOrderRebuiltMatchesAppends_data()
{
    QTest::addColumn<bool>("descending");
    // Days from 1 January 1950 to the last date used: 3 stays within the same week, 80000 reaches
    // into the year 2169.
    QTest::addColumn<int>("spanDays");
    QTest::newRow("few days") << false << 3;
    QTest::newRow("few days descending") << true << 3;
    QTest::newRow("centuries") << false << 80000;
    QTest::newRow("centuries descending") << true << 80000;
}

// SESSDT orders by date (blank first), then AM/PM (blank first), then the
// 12-hour clock text, where 12 comes before 01. The rows are listed here in
// that order, appended shuffled and twice each (ties, one copy with a
// trailing blank), and must come back in it: as placed row by row and after
// a full rebuild. More than 64 rows, so that the packed sort keys are used.
void TestCursor::sessionOrderRebuiltMatchesAppends()
{
    QFETCH(bool, descending);
    QFETCH(int, spanDays);
    // 4 days, 3 halves and 7 clock texts make 84 keys and, at two rows each, 168 rows.
    const QList<QDate> days{QDate(), QDate(1950, 1, 1), QDate(1950, 1, 2), QDate(1950, 1, 1).addDays(spanDays)};
    const QStringList halves{QString(), QStringLiteral("AM"), QStringLiteral("PM")};
    // Listed in the order expected. "9:30" has no leading zero and comes after "11:59" because the
    // clock is compared as text.
    const QStringList clocks{QString(),              QStringLiteral("12:00"), QStringLiteral("12:15"),
                             QStringLiteral("01:00"), QStringLiteral("10:00"), QStringLiteral("11:59"),
                             QStringLiteral("9:30")};
    QStringList expected;
    QList<QVariantList> rowsIn;
    for (const QDate &day : days)
        for (const QString &half : halves)
            for (const QString &clock : clocks) {
                const QString key = day.toString(Qt::ISODate) + u'|' + half + u'|' + clock;
                // Both rows are expected under the same text, so the one stored with a trailing
                // blank must come back without it.
                expected << key << key;
                rowsIn << QVariantList{0, 0, 0, 0, day, clock, half};
                rowsIn << QVariantList{0, 0, 0, 0, day, clock.isEmpty() ? clock : clock + u' ', half};
            }
    // Reversing the list is enough for descending order: the two rows of a tie look the same here,
    // so their order among themselves does not show.
    if (descending)
        std::reverse(expected.begin(), expected.end());
    quint32 seed = 11;
    // Shuffles from the end, swapping each row with one at or before its own place; i + 1 choices
    // let it stay where it is. The fixed seed makes the shuffle the same in each run.
    for (qsizetype i = rowsIn.size() - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        rowsIn.swapItemsAt(i, qsizetype((seed >> 8) % quint32(i + 1)));
    }

    DataSession ds;
    TableDef def = *Schema::brindle().table(QStringLiteral("session"));
    Cursor *c = ds.createCursor(QStringLiteral("tmpSession"), def);
    // Set before the first append, so that each row has to be placed into an order that already
    // exists.
    QVERIFY(c->setOrder(QStringLiteral("SESSDT"), descending));
    for (const QVariantList &row : rowsIn)
        QVERIFY(c->appendValues(row));
    const int date = c->fieldIndex(QStringLiteral("sess_dte")), clock = c->fieldIndex(QStringLiteral("sess_tme")),
              half = c->fieldIndex(QStringLiteral("ampm_cde"));
    // Writes each shown row in the same form as the expected keys, so that the two lists can be
    // compared directly.
    const auto keys = [&] {
        QStringList shown;
        for (int i = 0; i < c->count(); ++i)
            shown << c->valueAt(i, date).toDate().toString(Qt::ISODate) + u'|' + c->valueAt(i, half).toString() + u'|'
                         + c->valueAt(i, clock).toString();
        return shown;
    };
    QCOMPARE(keys(), expected);
    // Switching the order off first means that the next call cannot find SESSDT already active and
    // has to build it from all the rows.
    QVERIFY(c->setOrder(QString()));
    QVERIFY(c->setOrder(QStringLiteral("SESSDT"), descending));
    QCOMPARE(keys(), expected);
}

#include "tst_cursor.moc"
