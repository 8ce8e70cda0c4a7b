/*
 * Checks how a country's input format is found and whether a format fits the fields that take it.
 * The lookup tests write lines straight into the backend's store, then open a new DataSession and
 * call getformat on it, so the result comes from stored rows. One test reads the lines that ship
 * with the program instead and puts each through formatproblem. The formatproblem cases use no
 * store at all. A scripted prompter stands by in the lookup tests, and the table-driven one checks
 * that nothing was asked.
 */
#include "clients/reference/getformat.h"

#include "maint/defaultrows/checkprepopulated.h"
#include "maint/defaultrows/defaultrows.h"

#include "data/core/prompt.h"
#include "data/databackend.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"

#include <QTest>

using namespace bw;

// A country's input formats as the client, contact and studio screens ask
// for them.
class TestGetFormat : public QObject {
    Q_OBJECT
private slots:
    // These rows are global data, so QTest runs every test function once for each backend added
    // here.
    void initTestCase_data() { test::addBackends(); }
    void lookup_data();
    void lookup();
    void leavesCallerAsItWas();
    void shippedFormats();
    void formatProblem_data();
    void formatProblem();
};

namespace {
// Format lines as the countries screen stores them.
void storeLines(Store &store, const QList<StoredRow> &rows)
{
    // The table definition comes from the store's own schema. The table and its indexes are
    // created only when missing, so a backend that already has ctry_cfg just gets the rows.
    const TableDef *def = store.schema().table("ctry_cfg");
    QVERIFY(def);
    if (!store.hasTable(def->name))
        QVERIFY(store.createTable(*def) && store.createIndexes(*def));
    QVERIFY2(store.insertRows(*def, rows), qPrintable(store.lastError()));
}

StoredRow line(qint64 key, const QString &code, int kind, const QString &format, bool deleted = false)
{
    StoredRow row;
    row.deleted = deleted;
    // The values go in by position: key, country code, kind, format. The order has to match the
    // fields of ctry_cfg, since no field names travel with the row.
    row.values = {key, code, qint64(kind), format};
    return row;
}
} // namespace

// Each row is answered from the same seven lines that lookup() stores, so a change to those lines
// can change what several rows prove.
void TestGetFormat::lookup_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks trimmed") << "US" << 1 << "(999) 999-9999";
    // The stored format is three blanks, which trims to the same empty string as a missing line.
    QTest::newRow("empty line reads as no line") << "US" << 2 << "";
    QTest::newRow("no line of the kind") << "US" << 3 << "";
    QTest::newRow("code with a trailing blank") << "US " << 1 << "(999) 999-9999";
    QTest::newRow("deleted line passed over") << "FR" << 2 << "99999";
    QTest::newRow("first of two lines") << "CA" << 1 << "(999) 999-9999";
    QTest::newRow("other kind of the country") << "FR" << 1 << "";
    QTest::newRow("unknown country") << "ZZ" << 1 << "";
    QTest::newRow("lower-case code is another code") << "us" << 1 << "";
    QTest::newRow("no country: typed freely") << "" << 2 << "";
    QTest::newRow("no kind") << "US" << 0 << "";
}

void TestGetFormat::lookup()
{
    QFETCH(QString, country);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    storeLines(backend.store(), {line(1, "US", 1, "  (999) 999-9999 "), line(2, "US", 2, "   "),
                                 line(3, "FR", 2, "9999", true), line(4, "FR", 2, "99999"),
                                 line(5, "CA", 1, "(999) 999-9999"), line(6, "CA", 1, "999-999-9999"),
                                 line(7, "", 2, "999")});
    DataSession ds;
    QCOMPARE(getformat(ds, country, kind), expected);
    QVERIFY(prompter.asked().isEmpty());
}

void TestGetFormat::leavesCallerAsItWas()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    storeLines(backend.store(), {line(1, "US", 1, "(999) 999-9999"), line(2, "US", 2, "99999"),
                                 line(3, "CA", 2, "!A9A 9A9")});
    DataSession ds;
    QVERIFY(usetable(ds, "countries"));
    // Selecting another table first gives the lookup a selection that it could disturb.
    QVERIFY(ds.select("countries"));
    // Not open yet: opened in the caller's session, the selection kept.
    QCOMPARE(getformat(ds, "CA", 2), QStringLiteral("!A9A 9A9"));
    QVERIFY(ds.isOpen("ctry_cfg"));
    QCOMPARE(ds.selectedAlias(), QStringLiteral("countries"));
    // Open, with its pointer on a row: the pointer stays there.
    Cursor *lines = ds.cursor("ctry_cfg");
    // Record 2 is the postal code line while the lookup below finds record 1, so a pointer moved
    // by the search would show up as 1.
    QVERIFY(lines->goRecno(2));
    QCOMPARE(getformat(ds, "US", 1), QStringLiteral("(999) 999-9999"));
    QCOMPARE(lines->recno(), 2);
}

void TestGetFormat::shippedFormats()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    // The lines shipped with the program, filled as at installation.
    const QString programFolder = qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell");
    const QString shipped = defaultrows::shippedFolder(programFolder);
    QVERIFY(!shipped.isEmpty());
    // The rows are filled from the shipped folder here, so the formats read below are the
    // program's own and not ones written by this test.
    const PrepopulateReport report = checkprepopulated(backend.store(), {shipped + QStringLiteral("/defaultrows")});
    QVERIFY2(report.ok(), qPrintable(report.problemTexts().join('\n')));
    DataSession ds;
    QCOMPARE(getformat(ds, "US", formatkind::Phone), QStringLiteral("(999) 999-9999"));
    QCOMPARE(getformat(ds, "CA", formatkind::PostalCode), QStringLiteral("!A9A 9A9"));
    QCOMPARE(getformat(ds, "CA", formatkind::State), QStringLiteral("!AA"));
    QCOMPARE(getformat(ds, "GB", formatkind::PostalCode), QString());
    // Every shipped format fits every field that takes it.
    const QueryResult r = backend.store().select("SELECT ctry_cde, cfgfld_fk, cfgfmt_dsc FROM ctry_cfg");
    QVERIFY(r.ok);
    int withFormat = 0;
    for (const QVariantList &row : r.rows) {
        const QString problem = formatproblem(row[2].toString(), row[1].toInt());
        QVERIFY2(problem.isEmpty(), qPrintable(row[0].toString() + ": " + problem));
        // A blank format counts as no problem, so the loop alone would also pass on a table of
        // blanks. The count makes sure that real formats were checked.
        withFormat += row[2].toString().trimmed().isEmpty() ? 0 : 1;
    }
    QVERIFY(withFormat >= 6);
}

void TestGetFormat::formatProblem_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("phone") << "(999) 999-9999" << 1 << "";
    QTest::newRow("postal code") << "!A9A 9A9" << 2 << "";
    QTest::newRow("state") << "!AA" << 3 << "";
    QTest::newRow("empty") << "" << 3 << "";
    // The leading "!" takes no room: "!AAA" counts as 3 characters, one more than
    // studio_info.state_cde holds.
    QTest::newRow("state of three letters")
        << "!AAA" << 3 << "The format \"!AAA\" takes 3 characters; studio_info.state_cde holds 2.";
    // Two letters fit the 2 characters of studio_info.state_cde only because the hyphen is not
    // counted there; with it the format would take 3.
    QTest::newRow("state with a literal not stored") << "!A-A" << 3 << "";
    // Here the hyphen does count: 10 letters and 1 literal make 11, against the 10 of
    // artist.state_cde.
    QTest::newRow("state whose kept literal is too many")
        << "AAAAA-AAAAA" << 3 << "The format \"AAAAA-AAAAA\" takes 11 characters; artist.state_cde holds 10.";
    QTest::newRow("phone of 21 digits")
        << QString(21, QLatin1Char('9')) << 1
        << "The format \"999999999999999999999\" takes 21 characters; artist.phone_num holds 20.";
    // This limit is on the format text itself, whatever it lets the user type: 61 hyphens are
    // refused at a limit of 60.
    QTest::newRow("longer than the format field")
        << QString(61, QLatin1Char('-')) << 1 << "is 61 characters long; a format holds at most 60.";
    QTest::newRow("no kind") << "99" << 4 << "4 is no kind of country format";
}

void TestGetFormat::formatProblem()
{
    QFETCH_GLOBAL(QString, backendName);
    // The result is the same for every backend, so the cases run under one of them and are skipped
    // under the others.
    if (backendName != QLatin1String("sqlite"))
        QSKIP("no store involved");
    QFETCH(QString, format);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const QString problem = formatproblem(format, kind);
    // An empty expectation needs an exact comparison, because every string contains the empty
    // string. Otherwise the expected text may be just a part of the message.
    if (expected.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.contains(expected), qPrintable(problem));
}

// This main sets up a core application without a GUI, so no test in this class can create a
// widget.
QTEST_GUILESS_MAIN(TestGetFormat)
#include "tst_getformat.moc"
