/*
 * Fills a store with repeatable studio data and runs a benchmark function over it, one backend
 * after the other. eachBackend takes the settings from backends, opens the shared store, has
 * generate fill it, hands it to the caller's function and closes it again. generate sends its
 * tables through fill, which creates a table and inserts its rows in batches. Keys run from 1 to
 * the row count, so rows of one table can refer to another by computing a number in that range.
 * plainwalk stands apart and gives callers the bare query to compare with.
 */
#include "generator.h"

#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/values/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

using namespace bw;

namespace bench {

namespace {
// Creates the table, then calls row with 1 to count in rising order. A count of 0 leaves an empty
// table and returns true. On failure, error is set and the batches already inserted are not
// removed here.
bool fill(Store &store, const QString &table, int count, const std::function<QVariantList(int)> &row, QString *error)
{
    const TableDef *def = store.schema().table(table);
    if (!store.createTable(*def)) {
        *error = store.lastError();
        return false;
    }
    QList<StoredRow> batch;
    for (int i = 1; i <= count; ++i) {
        StoredRow r;
        r.values = row(i);
        batch << r;
        // The second condition sends the last, shorter batch: 25,000 rows go in as 10,000, 10,000
        // and 5,000. A count of exactly 20,000 makes two inserts and no empty third.
        if (batch.size() == 10000 || i == count) {
            if (!store.insertRows(*def, batch)) {
                *error = table + QStringLiteral(": ") + store.lastError();
                return false;
            }
            batch.clear();
        }
    }
    return true;
}
} // namespace

bool generate(Store &store, const Size &size, QString *error)
{
    // One generator serves every table in turn, so an added, dropped or moved draw changes all
    // random values after it.
    QRandomGenerator rng(20240501);
    static const QStringList first{"Ann", "Ben", "Cleo", "Dev", "Eli", "Fay", "Gus", "Hana", "Ivo", "June"};
    static const QStringList words{"Blue", "Velvet", "Echo", "Static", "Lantern", "Harbor", "Cinder", "Morrow"};
    auto text = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += (i ? QStringLiteral(" ") : QString()) + words[int(rng.bounded(words.size()))];
        return s;
    };
    // Ten years of bookings up to a year ahead, so that this month has some.
    const QDate today = QDate::currentDate();
    // With today in June 2025, start is 1 June 2016, and the largest offset of 3649 days reaches
    // 29 May 2026. The dates therefore move with the month of the run, while the random draws do
    // not.
    const QDate start = QDate(today.year(), today.month(), 1).addYears(-9);
    // The chain stops at the first table that fails, which leaves that table's message in error.
    return fill(store, QStringLiteral("sess_type"), 8, [&](int i) { return QVariantList{i, text(2), QStringLiteral("s.png"), i}; }, error)
        && fill(store, QStringLiteral("item_type"), 3, [&](int i) { return QVariantList{i, text(1)}; }, error)
        && fill(store, QStringLiteral("inv_item"), 20, [&](int i) {
               // The third value cycles through 2, 3 and 1, matching the three item_type keys.
               return QVariantList{i, text(2), 1 + (i % 3), QVariant::fromValue(Decimal(4500 + i * 250, 2)), i % 3 == 1, false};
           }, error)
        && fill(store, QStringLiteral("artist"), size.clients, [&](int i) {
               // The number appended to the name keeps clients apart, as two words drawn from
               // eight soon repeat.
               return QVariantList{i, QString(text(2) + QString::number(i)), first[i % 10], text(1), QStringLiteral("%1 Main St").arg(i),
                                   QString(), QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("78701"),
                                   QStringLiteral("US"), QStringLiteral("5125550%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                                   QString(), QStringLiteral("band%1@example.com").arg(i), text(1), QString(), QString(),
                                   QString(), QString(), i % 5 == 0 ? text(6) : QString(), QString()};
           }, error)
        && fill(store, QStringLiteral("session"), size.sessions, [&](int i) {
               // bounded(n) gives 0 to n - 1, so 1 is added to land on existing keys: 1 to
               // size.clients, and 1 to 8 for the sess_type rows. size.clients must be above 0.
               return QVariantList{i, 1 + int(rng.bounded(size.clients)), 0, 1 + int(rng.bounded(8)),
                                   start.addDays(i % 3650),
                                   QStringLiteral("%1:%2").arg(1 + int(rng.bounded(12)), 2, 10, QLatin1Char('0')).arg(i % 2 ? 30 : 0, 2, 10, QLatin1Char('0')),
                                   i % 3 ? QStringLiteral("PM") : QStringLiteral("AM"),
                                   QVariant::fromValue(Decimal(100 + int(rng.bounded(800)), 2)), text(3), QString(),
                                   QString(), false, false, true};
           }, error)
        && fill(store, QStringLiteral("sess_time"), size.timeEntries, [&](int i) {
               // Entries go round the sessions: with 20,000 sessions, entries 1 and 20,001 both
               // belong to session 1. size.sessions must not be 0 when there are entries.
               const int session = 1 + (i - 1) % size.sessions;
               // Uses the session's number, not the entry's, so that the entry falls on the date
               // its session row was given.
               const QDateTime from(start.addDays(session % 3650), QTime(10, 0));
               return QVariantList{i, session, from, from.addSecs(3600 * (1 + i % 4)), text(2), true, 1, 1 + i / size.sessions};
           }, error)
        && fill(store, QStringLiteral("inv_hdr"), size.invoices, [&](int i) {
               // The same day offset as session i, so an invoice and the session of that number
               // share a date.
               return QVariantList{i, start.addDays(i % 3650), i, 0, QVariant::fromValue(Decimal(30000, 2)),
                                   QVariant::fromValue(Decimal(-10000, 2)), QVariant::fromValue(Decimal(20000, 2)),
                                   QVariant::fromValue(Decimal(0, 2)), QVariant::fromValue(Decimal(30000, 2)), 0, false};
           }, error)
        && fill(store, QStringLiteral("inv_det"), size.lines, [&](int i) {
               return QVariantList{i, 1 + (i - 1) % size.invoices, start.addDays(i % 3650), 1,
                                   QVariant::fromValue(Decimal(200, 2)), QVariant::fromValue(Decimal(5000, 2)),
                                   QVariant::fromValue(Decimal(10000, 2)), 0};
           }, error);
}

QList<QPair<QString, bw::StoreSettings>> backends(const QString &folder)
{
    bw::StoreSettings sqlite;
    sqlite.dataFolder = folder;
    QList<QPair<QString, bw::StoreSettings>> list{{QStringLiteral("SQLite"), sqlite}};
    const QString pg = qEnvironmentVariable("BW_BENCH_PG");
    if (pg.isEmpty()) {
        std::printf("(BW_BENCH_PG not set: PostgreSQL left out)\n");
        return list;
    }
    bw::StoreSettings s;
    s.backend = bw::StoreSettings::Backend::PostgreSQL;
    s.conninfo = pg;
    list << qMakePair(QStringLiteral("PostgreSQL"), s);
    return list;
}

int eachBackend(const QString &folder, const Size &size, const std::function<void(bw::Store &store)> &figures)
{
    for (const auto &[name, settings] : backends(folder)) {
        std::printf("%s\n", qPrintable(name));
        // shared() takes no arguments, so the settings must be in place before it is called.
        bw::Store::setSharedSettings(settings);
        bw::Store *store = bw::Store::shared();
        if (!store) {
            std::fprintf(stderr, "%s: the store could not be opened\n", qPrintable(name));
            return 1;
        }
        QString error;
        QElapsedTimer timer;
        timer.start();
        if (!generate(*store, size, &error))
            std::fprintf(stderr, "generator: %s\n", qPrintable(error));
        std::printf("  %-46s %10.1f ms\n", "generate data", double(timer.nsecsElapsed()) / 1e6);
        figures(*store);
        // The main data session is closed while its store is still open; only then does the store
        // go, making way for the next backend.
        bw::DataSession::main().closeAll();
        bw::Store::closeShared();
    }
    return 0;
}

int plainwalk(bw::Store &store, const QString &sql, const QVariantList &params)
{
    QSqlQuery q(store.database());
    // Set before the query is prepared, so that Qt need not cache rows already passed.
    q.setForwardOnly(true);
    q.prepare(sql);
    // Only plain dates are turned into text, 1 May 2024 becoming 2024-05-01; other values,
    // date-times included, are bound as they are.
    for (const QVariant &p : params)
        q.addBindValue(p.typeId() == QMetaType::QDate ? QVariant(p.toDate().toString(Qt::ISODate)) : p);
    q.exec();
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        ++rows;
        // The result is dropped on purpose: fetching the value is the work to be timed.
        for (int i = 0; i < columns; ++i)
            q.value(i);
    }
    return rows;
}

} // namespace bench
