#include "databackend.h"

#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/store/sqlitecellreader.h"
#include "data/values/cellcode.h"
#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <QDate>
#include <QTest>

#include <limits>

using namespace bw;

// Cursors are filled straight from the engine on SQLite: whatever form a
// value was stored in, a refilled free cursor must hold what the driver and
// the dialect give for it, and a table cursor what the row-by-row read of
// the store gives.
class TestCellReading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void directReaderOnlyOnSqlite();
    void cursorsHoldWhatTheDriverGives_data();
    void cursorsHoldWhatTheDriverGives();
};

namespace {

// Row `n` of a table's ordinary rows: each with its own key.
StoredRow ordinaryRow(const TableDef &def, int n)
{
    StoredRow row;
    for (const Field &f : def.fields) {
        if (f.autoKey) {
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
    const QueryResult result = store.select(sql);
    QVERIFY2(result.ok, qPrintable(result.error));
    QList<QVariantList> rows;
    for (const QVariantList &raw : result.rows) {
        QVariantList row;
        for (int f = 0; f < c.fieldCount(); ++f) {
            qsizetype column = -1;
            for (qsizetype i = 0; i < result.columns.size() && column < 0; ++i)
                if (result.columns[i].name == c.fieldName(f))
                    column = i;
            row << (column >= 0 ? raw[column] : QVariant());
        }
        rows << row;
    }
    QVERIFY(c.replaceRows(rows));
}

void verifyValue(const Field &field, const QVariant &got, const QVariant &want)
{
    QVERIFY2(fieldvalue::equal(field, got, want),
             qPrintable(QStringLiteral("%1: %2 instead of %3")
                            .arg(field.name, fieldvalue::display(field, got), fieldvalue::display(field, want))));
}

void compareRows(Cursor &got, Cursor &want)
{
    QCOMPARE(got.count(), want.count());
    for (int row = 0; row < got.count(); ++row) {
        for (int f = 0; f < want.fieldCount(); ++f) {
            const Field &field = want.field(f);
            verifyValue(field, got.valueAt(row, got.fieldIndex(field.name)), want.valueAt(row, f));
        }
    }
}

} // namespace

// Run first in the process: a PostgreSQL connection seen before any SQLite
// one must not turn the direct reader off for SQLite.
void TestCellReading::directReaderOnlyOnSqlite()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("checked once, in the sqlite row");
    if (!qEnvironmentVariableIsEmpty("BW_TEST_PG")) {
        StoreSettings pg;
        pg.backend = StoreSettings::Backend::PostgreSQL;
        pg.conninfo = qEnvironmentVariable("BW_TEST_PG");
        Store server(pg);
        QVERIFY2(server.open(), qPrintable(server.lastError()));
        QVERIFY(!SqliteCellReader::handles(server.database()));
    }
    QTemporaryDir dir;
    StoreSettings local;
    local.dataFolder = dir.path();
    Store file(local);
    QVERIFY2(file.open(), qPrintable(file.lastError()));
    QVERIFY(SqliteCellReader::handles(file.database()));
    file.close();
    QVERIFY(!SqliteCellReader::handles(file.database()));
}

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
    add("text ending in a wide blank", "session", "sess_dsc", QStringLiteral("Abbey Road\u00a0"), all);
    add("text beyond ASCII", "session", "sess_dsc", QStringLiteral("Caf\u00e9 M\u00fcller \u266a"), all);
    add("empty text", "session", "sess_dsc", QStringLiteral(""), all);
    add("memo keeps its blanks", "session", "sess_txt", QStringLiteral("line one  \n  "), all);
    add("key written as text", "session", "artist_fk", QStringLiteral("12abc"), all);
    add("quantity with a fraction", "session", "sess_qty", 2.5, all);
    add("flag other than one", "session", "cancel_flg", qint64(5), all);
    add("empty date", "session", "sess_dte", QVariant(), all);
    add("date in another form", "session", "sess_dte", QStringLiteral("12/22/2026"), all);
    add("impossible date", "session", "sess_dte", QStringLiteral("2026-02-30"), all);
    add("date stored as bytes", "session", "sess_dte", QByteArray("2026-12-22"), all);
    add("date read into a text field", "session", "sess_dte", QStringLiteral("2026-12-22"),
        QStringLiteral("session_pk, sess_dte AS sess_tme"));
    add("computed column", "session", "sess_dsc", QStringLiteral("x"),
        QStringLiteral("session_pk, 'Take ' || session_pk AS sess_dsc, 3 AS sess_qty"));
    add("date-time in its stored form", "sess_time", "start_dte", QStringLiteral("2026-12-22T19:30:00"), all);
    add("date-time in another form", "sess_time", "start_dte", QStringLiteral("2026-12-22 07:15"), all);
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
    // On SQLite the engine is read directly; anything else would leave
    // the driver path tested twice.
    QCOMPARE(SqliteCellReader::handles(store.database()), !backend.isPostgres());
    const TableDef def = *Schema::brindle().table(table);
    QVERIFY(store.createTable(def));
    QVERIFY(store.insertRows(def, {ordinaryRow(def, 0), ordinaryRow(def, 1)}));
    // Straight into the stored rows, as another program could have left them.
    if (!store.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(Store::rowsTable(table), column), {stored}))
        QSKIP(qPrintable(QStringLiteral("this backend refuses the value: ") + store.lastError()));
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select, table);

    TableDef free = def;
    free.name = QStringLiteral("tmpcells");
    for (Field &f : free.fields)
        f.autoKey = false;
    DataSession ds;
    Cursor *expected = ds.createCursor(QStringLiteral("tmpdriver"), free);
    fillFromDriver(store, sql, *expected);
    Cursor *read = ds.createCursor(free.name, free);
    QVERIFY(safeselect(ds, sql, free.name));
    compareRows(*read, *expected);
    if (select != QLatin1String("*"))
        return;
    // A table opened for editing holds its rows as the store reads them
    // one by one (text with its blanks, as commits compare it).
    QVERIFY(usetable(ds, table));
    Cursor *opened = ds.cursor(table);
    QList<StoredRow> rows;
    QVERIFY(store.loadPage(def, 0, std::numeric_limits<int>::max(), [&](StoredRow &&row) { rows << row; }));
    QCOMPARE(opened->count(), rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        for (int f = 0; f < def.fields.size(); ++f) {
            const Field &field = def.fields[f];
            const QVariant &value = rows[row].values[f];
            const QVariant want = cellcode::isText(field.type)
                ? QVariant(value.toString())
                : cellcode::value(field.type, field.decimals, cellcode::number(field.type, field.decimals, value));
            const QVariant got = opened->valueAt(row, f);
            verifyValue(field, got, want);
        }
    }
}

QTEST_GUILESS_MAIN(TestCellReading)
#include "tst_cellreading.moc"
