/*
 * Compares two ways of reading the same rows: the direct cell readers behind the cursors, and the
 * driver's own results or the store's row-by-row load. A test creates a table from the schema,
 * inserts ordinary rows, in one case overwrites a column with an odd value, and then reads both
 * ways. The expected values come from the other path and are not written down, so a new case needs
 * just an input. Most of this runs against the shared store that BW_BACKEND sets up for the
 * current backend row.
 */
#include "databackend.h"

#include "data/core/failure.h"

#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/store/pgcellreader.h"
#include "data/store/sqlitecellreader.h"
#include "data/values/cellcode.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <QDate>
#include <QTest>

#include <limits>

using namespace bw;

// Cursors are filled straight from the engine (SQLite's library, libpq):
// whatever form a value was stored in, a refilled free cursor must hold what
// the driver and the dialect give for it, and a table cursor what the
// row-by-row read of the store gives.
class TestCellReading : public QObject {
    Q_OBJECT
private slots:
    // Qt Test takes this as global data, so each test function runs once per backend row.
    void initTestCase_data() { test::addBackends(); }
    // Qt Test runs the slots in the order of their declaration, so this one has to stay first.
    void directReadersOnTheirOwnEngine();
    void cursorsHoldWhatTheDriverGives_data();
    void cursorsHoldWhatTheDriverGives();
    void parametersAsTheDriverBindsThem_data();
    void parametersAsTheDriverBindsThem();
    void failedReadLeavesTheConnectionUsable();
};

namespace {

// Row `n` of a table's ordinary rows: each with its own key.
StoredRow ordinaryRow(const TableDef &def, int n)
{
    StoredRow row;
    for (const Field &f : def.fields) {
        if (f.autoKey) {
            // Rows 0 and 1 get the keys 7 and 8, and the parameter tests below count on these
            // numbers. The other fields are alike in all rows.
            row.values << qint64(7 + n);
            continue;
        }
        switch (f.type) {
        case FieldType::Integer: row.values << qint64(7); break;
        case FieldType::Decimal: row.values << QVariant::fromValue(Decimal(325, 2)); break;
        case FieldType::Logical: row.values << true; break;
        case FieldType::Date: row.values << QDate(2026, 12, 22); break;
        case FieldType::DateTime: row.values << QDateTime(QDate(2026, 12, 22), QTime(19, 30)); break;
        default: row.values << QStringLiteral("Studio A"); break;
        }
    }
    return row;
}

// The cursor as the driver's typed rows fill it, columns matched by name.
void fillFromDriver(Store &store, const QString &sql, Cursor &c)
{
    // A failed check in this helper returns from the helper alone. The failure is recorded, but
    // the calling test goes on with an unfilled cursor.
    const QueryResult result = store.select(sql);
    QVERIFY2(result.ok, qPrintable(result.error));
    QList<QVariantList> rows;
    for (const QVariantList &raw : result.rows) {
        QVariantList row;
        for (int f = 0; f < c.fieldCount(); ++f) {
            qsizetype column = -1;
            // The search stops at the first column of that name. A cursor field that the query did
            // not select gets an empty value; for the computed column case that is all but
            // session_pk, sess_dsc and sess_qty.
            for (qsizetype i = 0; i < result.columns.size() && column < 0; ++i)
                if (result.columns[i].name == c.fieldName(f))
                    column = i;
            row << (column >= 0 ? raw[column] : QVariant());
        }
        rows << row;
    }
    QVERIFY(c.replaceRows(rows));
}

// Values are compared by the rules of the field's type, as the two paths may deliver the same
// value in different QVariant types.
void verifyValue(const Field &field, const QVariant &got, const QVariant &want)
{
    QVERIFY2(fieldvalue::equal(field, got, want),
             qPrintable(QStringLiteral("%1: %2 instead of %3")
                            .arg(field.name, fieldvalue::display(field, got), fieldvalue::display(field, want))));
}

void compareRows(Cursor &got, Cursor &want)
{
    // Unequal counts end the comparison here, before a row index could run past the shorter
    // cursor.
    QCOMPARE(got.count(), want.count());
    for (int row = 0; row < got.count(); ++row) {
        for (int f = 0; f < want.fieldCount(); ++f) {
            const Field &field = want.field(f);
            // Columns are matched by name, so the two cursors may order their fields differently.
            verifyValue(field, got.valueAt(row, got.fieldIndex(field.name)), want.valueAt(row, f));
        }
    }
}

} // namespace

// Run first in the process: a PostgreSQL connection seen before any SQLite
// one must not turn the direct reader off for SQLite, nor the other way.
void TestCellReading::directReadersOnTheirOwnEngine()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("checked once, in the sqlite row");
    if (!qEnvironmentVariableIsEmpty("BW_TEST_PG")) {
        StoreSettings pg;
        pg.backend = StoreSettings::Backend::PostgreSQL;
        pg.conninfo = qEnvironmentVariable("BW_TEST_PG");
        // Own Store objects are used in place of the shared one, so the order in which the two
        // engines are first seen is fixed by this function.
        Store server(pg);
        QVERIFY2(server.open(), qPrintable(server.lastError()));
        QVERIFY(!SqliteCellReader::handles(server.database()));
        QVERIFY(PgCellReader::handles(server.database()));
    }
    QTemporaryDir dir;
    StoreSettings local;
    local.dataFolder = dir.path();
    Store file(local);
    QVERIFY2(file.open(), qPrintable(file.lastError()));
    QVERIFY(SqliteCellReader::handles(file.database()));
    QVERIFY(!PgCellReader::handles(file.database()));
    file.close();
    // A closed connection has no engine handle to read from, so the reader must decline it.
    QVERIFY(!SqliteCellReader::handles(file.database()));
}

// Each row names a table, the column to overwrite, the value to put there and the columns to
// select. A value that the backend will not store in that column skips the row at run time, so odd
// forms can be listed here for both engines.
void TestCellReading::cursorsHoldWhatTheDriverGives_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("select");
    const QString all = QStringLiteral("*");
    const auto add = [&](const char *name, const char *table, const char *column, const QVariant &stored,
                         const QString &select) {
        QTest::newRow(name) << QString::fromLatin1(table) << QString::fromLatin1(column) << stored << select;
    };
    add("text with trailing blanks", "session", "sess_dsc", QStringLiteral("Abbey Road \t "), all);
    // The last character is a no-break space, which is outside ASCII and takes two bytes in UTF-8,
    // so code that looks at single bytes for blanks would treat it differently.
    add("text ending in a wide blank", "session", "sess_dsc", QStringLiteral("Abbey Road\u00a0"), all);
    add("text beyond ASCII", "session", "sess_dsc", QStringLiteral("Caf\u00e9 M\u00fcller \u266a"), all);
    add("empty text", "session", "sess_dsc", QStringLiteral(""), all);
    add("memo keeps its blanks", "session", "sess_txt", QStringLiteral("line one  \n  "), all);
    add("key written as text", "session", "artist_fk", QStringLiteral("12abc"), all);
    add("quantity with a fraction", "session", "sess_qty", 2.5, all);
    add("negative quantity", "session", "sess_qty", -2.75, all);
    add("quantity beyond its decimals", "session", "sess_qty", QStringLiteral("2.1255"), all);
    // The two limits of qint64 show that keys do not pass through a double, which cannot hold
    // 9223372036854775807 exactly.
    add("largest key", "session", "artist_fk", std::numeric_limits<qint64>::max(), all);
    add("smallest key", "session", "artist_fk", std::numeric_limits<qint64>::min(), all);
    add("flag other than one", "session", "cancel_flg", qint64(5), all);
    add("empty date", "session", "sess_dte", QVariant(), all);
    add("date in another form", "session", "sess_dte", QStringLiteral("12/22/2026"), all);
    add("impossible date", "session", "sess_dte", QStringLiteral("2026-02-30"), all);
    add("date stored as bytes", "session", "sess_dte", QByteArray("2026-12-22"), all);
    // The alias puts a date column under the name of a text field, so the type of the result
    // column and that of the cursor field differ.
    add("date read into a text field", "session", "sess_dte", QStringLiteral("2026-12-22"),
        QStringLiteral("session_pk, sess_dte AS sess_tme"));
    // The expressions give Take 7 and Take 8 as text and a whole number for a quantity field, none
    // of them read from a stored column.
    add("computed column", "session", "sess_dsc", QStringLiteral("x"),
        QStringLiteral("session_pk, 'Take ' || session_pk AS sess_dsc, 3 AS sess_qty"));
    add("date-time in its stored form", "sess_time", "start_dte", QStringLiteral("2026-12-22T19:30:00"), all);
    add("date-time in another form", "sess_time", "start_dte", QStringLiteral("2026-12-22 07:15"), all);
    add("date-time before the year 1000", "sess_time", "start_dte", QStringLiteral("0987-06-05T04:03:02"), all);
    // PostgreSQL writes years before year 1 with a trailing BC, a form that ISO date parsing does
    // not cover.
    add("date-time before Christ", "sess_time", "start_dte", QStringLiteral("0044-03-15 12:00:00 BC"), all);
    add("empty date-time", "sess_time", "start_dte", QVariant(), all);
}

void TestCellReading::cursorsHoldWhatTheDriverGives()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, select);
    BW_BACKEND(backend);
    Store &store = backend.store();
    // Each engine is read directly; anything else would leave the driver
    // path tested twice.
    QCOMPARE(SqliteCellReader::handles(store.database()), !backend.isPostgres());
    QCOMPARE(PgCellReader::handles(store.database()), backend.isPostgres());
    const TableDef def = *Schema::brindle().table(table);
    QVERIFY(store.createTable(def));
    QVERIFY(store.insertRows(def, {ordinaryRow(def, 0), ordinaryRow(def, 1)}));
    // Straight into the stored rows, as another program could have left them.
    if (!store.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(Store::rowsTable(table), column), {stored}))
        QSKIP(qPrintable(QStringLiteral("this backend refuses the value: ") + store.lastError()));
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select, table);

    // Both cursors share this definition, a copy with autoKey cleared, so they can differ just in
    // how they were filled.
    TableDef free = def;
    free.name = QStringLiteral("tmpcells");
    for (Field &f : free.fields)
        f.autoKey = false;
    DataSession ds;
    Cursor *expected = ds.createCursor(QStringLiteral("tmpdriver"), free);
    fillFromDriver(store, sql, *expected);
    // The cursor exists before the select, so safeselect has to refill it and keep its field
    // types. The pointer is used again afterwards and must stay valid.
    Cursor *read = ds.createCursor(free.name, free);
    QVERIFY(safeselect(ds, sql, free.name));
    compareRows(*read, *expected);
    // A partial or computed select has no counterpart in an opened table, which is compared field
    // by field below.
    if (select != QLatin1String("*"))
        return;
    // A table opened for editing holds its rows as the store reads them
    // one by one (text with its blanks, as commits compare it).
    QVERIFY(usetable(ds, table));
    Cursor *opened = ds.cursor(table);
    QList<StoredRow> rows;
    // Starting at 0 with the largest int as the limit loads the whole table in one page.
    QVERIFY(store.loadPage(def, 0, std::numeric_limits<int>::max(), [&](StoredRow &&row) { rows << row; }));
    QCOMPARE(opened->count(), rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        for (int f = 0; f < def.fields.size(); ++f) {
            const Field &field = def.fields[f];
            const QVariant &value = rows[row].values[f];
            // Text is expected as stored, with its blanks. Other types are turned into the cell's
            // number and back, so the expected value is what a cell can hold and not the raw
            // stored form.
            const QVariant want = cellcode::isText(field.type)
                ? QVariant(value.toString())
                : cellcode::value(field.type, field.decimals, cellcode::number(field.type, field.decimals, value));
            // Unlike in compareRows, the field index is used directly: an opened table keeps the
            // order of its definition.
            const QVariant got = opened->valueAt(row, f);
            verifyValue(field, got, want);
        }
    }
}

void TestCellReading::parametersAsTheDriverBindsThem_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("params");
    QTest::newRow("date") << QStringLiteral("sess_dte = ?") << QVariantList{QDate(2026, 12, 22)};
    QTest::newRow("date-time") << QStringLiteral("sess_dte <= ?")
                               << QVariantList{QDateTime(QDate(2026, 12, 22), QTime(19, 30))};
    // With the keys 7 and 8, this finds the second row alone.
    QTest::newRow("key") << QStringLiteral("session_pk = ?") << QVariantList{qint64(8)};
    QTest::newRow("flag") << QStringLiteral("cancel_flg = ?") << QVariantList{true};
    QTest::newRow("fraction") << QStringLiteral("sess_qty > ?") << QVariantList{0.1};
    // The value holds both a quote and a question mark, so pasting it into the SQL text or looking
    // for marks after filling in would break the query. Both rows match, as their text is Studio
    // A.
    QTest::newRow("text with a quote") << QStringLiteral("sess_dsc <> ?") << QVariantList{QStringLiteral("Ab'bey ?")};
    // The first question mark is plain text and must not take the parameter. Bound to the second
    // one, 7 leaves the row with key 8.
    QTest::newRow("mark in a literal") << QStringLiteral("sess_dsc <> '?' AND session_pk > ?")
                                       << QVariantList{qint64(7)};
    // A null that still has the type QString: coalesce then falls back to sess_dsc, which equals
    // itself, so both rows are found.
    QTest::newRow("no value") << QStringLiteral("coalesce(?, sess_dsc) = sess_dsc")
                              << QVariantList{QVariant(QMetaType::fromType<QString>())};
}

// The same rows through the cell reader as through the driver, whatever
// the parameters are.
void TestCellReading::parametersAsTheDriverBindsThem()
{
    QFETCH(QString, where);
    QFETCH(QVariantList, params);
    BW_BACKEND(backend);
    Store &store = backend.store();
    const TableDef def = *Schema::brindle().table(QStringLiteral("session"));
    QVERIFY(store.createTable(def));
    QVERIFY(store.insertRows(def, {ordinaryRow(def, 0), ordinaryRow(def, 1)}));
    const QString sql = QStringLiteral("SELECT * FROM session WHERE ") + where;
    const QueryResult driver = store.select(sql, params);
    QVERIFY2(driver.ok, qPrintable(driver.error));
    DataSession ds;
    QVERIFY(safeselect(ds, sql, QStringLiteral("tmpcells"), params));
    Cursor *read = ds.cursor(QStringLiteral("tmpcells"));
    QCOMPARE(read->count(), driver.rows.size());
    // Two empty results would agree without testing anything, so each condition in the data must
    // match at least one row.
    QVERIFY(read->count() > 0);
    // Driver values are normalized to the field's type before comparing. They are taken by
    // position, which relies on SELECT * returning the columns in the order of the definition.
    for (int row = 0; row < read->count(); ++row)
        for (int f = 0; f < def.fields.size(); ++f)
            verifyValue(def.fields[f], read->valueAt(row, read->fieldIndex(def.fields[f].name)),
                        fieldvalue::normalize(def.fields[f], driver.rows[row][f]));
}

// A query the server refuses is reported with the server's state, and the
// next read on the same connection works.
void TestCellReading::failedReadLeavesTheConnectionUsable()
{
    BW_BACKEND(backend);
    Store &store = backend.store();
    const TableDef def = *Schema::brindle().table(QStringLiteral("session"));
    QVERIFY(store.createTable(def));
    QVERIFY(store.insertRows(def, {ordinaryRow(def, 0)}));
    DataSession ds;
    // The expectation must stand before the failing read, since an unexpected failure would fail
    // the test.
    backend.failures().expect(err::TableNotAccessible);
    QVERIFY(!safeselect(ds, QStringLiteral("SELECT * FROM no_such_table"), QStringLiteral("tmpcells")));
    QVERIFY(backend.failures().expectationsMet());
    QVERIFY(store.lastError().contains(QLatin1String("no_such_table")));
    // The cursor name of the failed read is used again, and the parameter sends this read through
    // binding as well. The one row has key 7, so the condition finds it.
    QVERIFY(safeselect(ds, QStringLiteral("SELECT * FROM session WHERE session_pk > ?"), QStringLiteral("tmpcells"),
                       {qint64(0)}));
    QCOMPARE(ds.cursor(QStringLiteral("tmpcells"))->count(), 1);
}

QTEST_GUILESS_MAIN(TestCellReading)
#include "tst_cellreading.moc"
