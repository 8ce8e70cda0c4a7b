// Receivables benchmark on the large data set with a year of 100,000 more
// invoices: the client's balance beside the sessions screen's client,
// "Unpaid Invoices by Age" and "Revenue by Month" (both ways), each next to
// the plain query it starts from, the two taking turns. SQLite, and
// PostgreSQL when BW_BENCH_PG names an empty database.
//
//   QT_QPA_PLATFORM=offscreen bench_receivables [realistic|large]

#include "generator.h"

#include "billing/receivables/receivables.h"
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/values/decimal.h"
#include "output/engine/shippedlayouts.h"
#include "scheduling/common/clientbalance.h"

#include <QApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "benchsupport.h"

#include <cstdio>

using namespace bw;
using bw::benchtiming::inTurns;
using bw::benchtiming::timed;
using bw::benchsupport::plain;
using bw::benchsupport::row;

namespace {

// Adds a year of invoices to the generated data and times the receivables figures on it. main
// prepares the folders, layouts and prompter once, then eachBackend calls figures() for a store.
// figures() runs addYear first, because the queries and reports after it read those invoices; if
// that fails, it prints the error and measures nothing. The print sets are filled into one
// DataSession, and their counts are taken from its receivables::Print cursor.
constexpr int YearInvoices = 100000;
// Last year is complete, so none of the added invoices is dated after today.
const int kYear = QDate::currentDate().year() - 1;

bool addYear(Store &store, const bench::Size &size)
{
    // The generator makes no projects; the reports read the table all the same.
    if (!store.createTable(*store.schema().table(QStringLiteral("project"))))
        return false;
    const TableDef *def = store.schema().table(QStringLiteral("inv_hdr"));
    // The fixed seed gives the same amounts and sessions on every run and for every backend, which
    // keeps their figures comparable.
    QRandomGenerator rng(20260101);
    QList<StoredRow> batch;
    for (int i = 1; i <= YearInvoices; ++i) {
        const Decimal total(10000 + qint64(rng.bounded(90000)), 2);
        // Payments are negative. Every third invoice is paid in full: total + paid is zero and its
        // last value is true. The others pay less than 5000 units against a total of at least
        // 10000, so they stay unpaid.
        const Decimal paid = i % 3 == 0 ? -total : Decimal(-qint64(rng.bounded(5000)), 2);
        StoredRow r;
        // The values must follow the column order of inv_hdr. Keys continue above size.invoices,
        // and the session is drawn from 1 to size.sessions.
        r.values = {size.invoices + i, QDate(kYear, 1, 1).addDays(i % 365), 1 + int(rng.bounded(size.sessions)), 0,
                    QVariant::fromValue(total), QVariant::fromValue(paid), QVariant::fromValue(total + paid),
                    QVariant::fromValue(Decimal(500, 2)), QVariant::fromValue(total - Decimal(500, 2)), 0,
                    i % 3 == 0};
        batch << r;
        // Rows go in by the ten thousand, which limits how many are held at once. The second
        // condition sends the last batch even if YearInvoices is no multiple of 10,000.
        if (batch.size() == 10000 || i == YearInvoices) {
            if (!store.insertRows(*def, batch))
                return false;
            batch.clear();
        }
    }
    return true;
}



void figures(Store &store, const bench::Size &size)
{
    if (!addYear(store, size)) {
        std::fprintf(stderr, "invoices: %s\n", qPrintable(store.lastError()));
        return;
    }
    const int runs = 3;
    const Field date = *store.schema().table(QStringLiteral("inv_hdr"))->field(QStringLiteral("inv_dte"));
    // The bounds are converted to the form the backend stores dates in, since they are bound
    // directly to the plain year query.
    const QVariantList year{store.dialect().toStorage(date, QDate(kYear, 1, 1)),
                            store.dialect().toStorage(date, QDate(kYear, 12, 31))};

    // The busiest client's balance, as the sessions screen reads it on
    // every change of the client.
    const QueryResult busiest = store.select(QStringLiteral(
        "SELECT s.artist_fk FROM inv_hdr h JOIN session s ON s.session_pk = h.session_fk "
        "GROUP BY s.artist_fk ORDER BY COUNT(*) DESC LIMIT 1"));
    const qint64 client = busiest.rows.value(0).value(0).toLongLong();
    ClientBalance balance;
    // balance is declared outside the lambda so that the last run's invoice count can be printed.
    // The plain query takes the client twice, once for each of its parameters.
    const auto one = inTurns(
        runs, [&](int) { balance = clientbalance::of(store, client, QDate::currentDate(), 30); },
        [&](int) { plain(store, clientbalance::query(), {client, client}); });
    row("client's balance beside the combo", one.work, one.plain);
    std::printf("  %-46s %10d\n", "  unpaid invoices of that client", balance.invoices);

    DataSession ds;
    int clients = 0;
    const auto aged = inTurns(
        runs,
        [&](int) {
            // Reading the count is part of the timed work; -1 shows that the print set could not
            // be filled.
            clients = receivables::fillaged(ds, QDate::currentDate())
                          ? ds.cursor(QLatin1String(receivables::Print))->count()
                          : -1;
        },
        [&](int) { plain(store, receivables::unpaidquery()); });
    row("Unpaid Invoices by Age, print set", aged.work, aged.plain);
    std::printf("  %-46s %10d\n", "  clients with unpaid invoices", clients);

    for (const bool perClient : {false, true}) {
        int rows = 0;
        const auto revenue = inTurns(
            runs,
            [&](int) {
                rows = receivables::fillrevenue(ds, kYear, perClient)
                           ? ds.cursor(QLatin1String(receivables::Print))->count()
                           : -1;
            },
            [&](int) { plain(store, receivables::yearquery(), year); });
        row(perClient ? "Revenue by Month per client, print set" : "Revenue by Month, print set", revenue.work,
            revenue.plain);
        std::printf("  %-46s %10d\n", "  rows", rows);
    }

    // Whole reports written as PDF, query to last page.
    const QString folder = appFolders().datapath;
    // The PDF reports are timed once each, and -1 stands where there is no plain query to compare
    // with.
    row("Revenue by Month, PDF", timed([&] {
            receivables::printrevenue(ds, kYear, false, 3, folder + QStringLiteral("/revenue.pdf"));
        }), -1);
    row("Unpaid Invoices by Age, PDF", timed([&] {
            receivables::printaged(ds, QDate::currentDate(), 3, folder + QStringLiteral("/aged.pdf"));
        }), -1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Any other argument, or none, selects the large data set.
    const bool realistic = app.arguments().value(1) == QLatin1String("realistic");
    const bench::Size size = realistic ? bench::Realistic : bench::Large;
    std::printf("Data set: %s (%d clients, %d sessions, %d invoices) and %d invoices in %d\n",
                realistic ? "realistic" : "large", size.clients, size.sessions, size.invoices, YearInvoices, kYear);
    QTemporaryDir dir;
    bw::benchsupport::enter(dir);
    // The folder must be set before the layouts are installed into it, and the PDF reports need
    // those layouts.
    appFolders().reptpath = dir.filePath(QStringLiteral("reports"));
    appFolders().custpath = dir.filePath(QStringLiteral("custom"));
    QString error;
    if (!output::shippedlayouts::install(appFolders().reptpath, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    ScopedScriptedPrompter prompter;
    return bench::eachBackend(dir.path(), size, [&](Store &store) { figures(store, size); });
}
