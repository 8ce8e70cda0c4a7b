/*
 * Checks that rows committed inside Store::transaction stand or fall with the outermost one. Each
 * test opens the countries table in a session, sets its buffering and adds rows with addCountry
 * from within the callback, whose result decides whether the work is kept. The outcome is then
 * read back by SQL from the store and not from the cursor, which has its own copy of the rows.
 */
#include "databackend.h"

#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"

#include <QtTest>

using namespace bw;

namespace {

// A country row appended and committed; false when the commit was refused.
bool addCountry(DataSession &ds, const QString &code, const QString &name)
{
    Cursor *c = ds.cursor(QStringLiteral("countries"));
    if (!c->append() || !c->setValue(QStringLiteral("ctry_cde"), code) || !c->setValue(QStringLiteral("country"), name))
        return false;
    if (dalmupdate(ds, false, false, QStringLiteral("countries")))
        return true;
    // The refused row is taken out of the cursor, so the session can go on to append and commit
    // another.
    c->revert(false);
    return false;
}

qint64 countries(Store &store)
{
    const QueryResult r = store.select(QStringLiteral("SELECT COUNT(*) FROM countries"));
    // A count that could not be read gives -1, so it is not mistaken for the 0 that the tests
    // expect after work is taken back.
    return r.rows.isEmpty() ? -1 : r.rows[0].value(0).toLongLong();
}

} // namespace

// Rows written inside one store transaction are stored together or not at
// all; a row refused inside takes back only its own step.
class tst_storetransaction : public QObject {
    Q_OBJECT
private slots:
    // This is Qt Test's global data: every test below runs once for each backend added here.
    void initTestCase_data() { test::addBackends(); }
    void everyRowStored();
    void failedWorkStoresNothing();
    void refusedRowTakesBackOnlyItsStep();
    void nestedRunsInTheOuter();
};

void tst_storetransaction::everyRowStored()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("countries")));
    setbuff(ds, 5, QStringLiteral("countries"));
    Store &store = *ds.store();
    // The && skips the second row if the first is refused, and the false result then gives up the
    // transaction.
    QVERIFY(store.transaction([&] { return addCountry(ds, QStringLiteral("US"), QStringLiteral("United States"))
                                           && addCountry(ds, QStringLiteral("CA"), QStringLiteral("Canada")); }));
    QVERIFY(!store.inTransaction());
    QCOMPARE(countries(store), 2);
}

void tst_storetransaction::failedWorkStoresNothing()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("countries")));
    setbuff(ds, 5, QStringLiteral("countries"));
    Store &store = *ds.store();
    bool first = false;
    QVERIFY(!store.transaction([&] {
        first = addCountry(ds, QStringLiteral("US"), QStringLiteral("United States"));
        return false;
    }));
    // The row was accepted inside, so the count of 0 comes from the work being taken back and not
    // from a row that never got in.
    QVERIFY(first);
    QCOMPARE(countries(store), 0);
    // The store writes as before once the transaction is over.
    QVERIFY(addCountry(ds, QStringLiteral("MX"), QStringLiteral("Mexico")));
    QCOMPARE(countries(store), 1);
}

void tst_storetransaction::refusedRowTakesBackOnlyItsStep()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("countries")));
    setbuff(ds, 5, QStringLiteral("countries"));
    Store &store = *ds.store();
    QVERIFY(addCountry(ds, QStringLiteral("US"), QStringLiteral("United States")));
    // Collects the messages shown while it is in scope; the refusal must leave at least one in
    // asked().
    ScopedScriptedPrompter prompter;
    bool second = true;
    QVERIFY(store.transaction([&] {
        const bool first = addCountry(ds, QStringLiteral("CA"), QStringLiteral("Canada"));
        // A second row with a code in use: refused by the database itself.
        second = addCountry(ds, QStringLiteral("US"), QStringLiteral("Once more"));
        // The refusal is left out of the result, so the transaction is kept, and adding FR shows
        // it can still be used after a refused row.
        return first && addCountry(ds, QStringLiteral("FR"), QStringLiteral("France"));
    }));
    QVERIFY(!second);
    QVERIFY(!prompter.asked().isEmpty());
    const QueryResult r = store.select(QStringLiteral("SELECT ctry_cde FROM countries ORDER BY ctry_cde"));
    QStringList codes;
    for (const QVariantList &row : r.rows)
        codes << row.value(0).toString();
    QCOMPARE(codes, QStringList({"CA", "FR", "US"}));
}

void tst_storetransaction::nestedRunsInTheOuter()
{
    BW_BACKEND(backend);
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("countries")));
    setbuff(ds, 5, QStringLiteral("countries"));
    Store &store = *ds.store();
    QVERIFY(!store.transaction([&] {
        const bool inner = store.transaction([&] { return addCountry(ds, QStringLiteral("US"), QStringLiteral("United States")); });
        // This is false whatever the inner one returned. Had the inner transaction stored its row
        // for good, the count below would be 1.
        return inner && store.inTransaction() && false;
    }));
    QCOMPARE(countries(store), 0);
}

QTEST_MAIN(tst_storetransaction)
#include "tst_storetransaction.moc"
