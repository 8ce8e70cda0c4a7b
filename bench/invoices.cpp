// Invoice benchmark on the large data set (100,000 invoices, 300,000
// lines): the invoice list refreshed for a year, for all clients and for
// one client, with and without the unpaid box, each next to the plain query
// of the same rows on the same engine (the two taking turns); and an
// invoice of 200 lines opened in the editor and saved. SQLite, and
// PostgreSQL when BW_BENCH_PG names an empty database.
//
//   QT_QPA_PLATFORM=offscreen bench_invoices [realistic|large]

#include "generator.h"

#include "billing/invoice/frminvoice.h"
#include "billing/invoicelist/frminvoicelist.h"
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/schema/schema.h"
#include "data/store/store.h"
#include "framework/base/cbobw.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/daterange.h"
#include "framework/grid/gengrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>

#include "benchtiming.h"

#include <cstdio>

using namespace bw;
using bw::benchtiming::inTurns;
using bw::benchtiming::timed;
constexpr auto plain = bench::plainwalk;

namespace {

void row(const char *what, double screenMs, double plainMs, int rows)
{
    if (plainMs > 0)
        std::printf("  %-44s %9.1f ms   plain %9.1f ms   ratio %5.2f   %6d rows\n", what, screenMs, plainMs,
                    screenMs / plainMs, rows);
    else
        std::printf("  %-44s %9.1f ms\n", what, screenMs);
}

void figures(Store &store)
{
    const int runs = 5;
    // Half the invoices paid, so that the unpaid box has something to drop.
    store.execute(QStringLiteral("UPDATE inv_hdr_rows SET invbal_amt = 0 WHERE invhdr_pk % 2 = 0"));
    const int year = QDate::currentDate().year() - 1;
    // The client with the most invoices that year.
    const QueryResult client = store.select(
        QStringLiteral("SELECT s.artist_fk, COUNT(*) AS n FROM inv_hdr h JOIN session s ON s.session_pk = h.session_fk "
                       "WHERE h.inv_dte >= ? AND h.inv_dte <= ? GROUP BY s.artist_fk ORDER BY n DESC, s.artist_fk"),
        {QDate(year, 1, 1), QDate(year, 12, 31)});
    const qint64 someClient = client.rows.value(0).value(0).toLongLong();
    frminvoicelist form;
    form.show();
    QApplication::processEvents();
    struct Case {
        const char *what;
        qint64 client;
        bool unpaid;
        bool allDates;
    };
    const Case cases[] = {{"a year, all clients", 0, false, false},
                          {"a year, all clients, unpaid", 0, true, false},
                          {"a year, one client", someClient, false, false},
                          {"a year, one client, unpaid", someClient, true, false},
                          {"every date, one client", someClient, false, true}};
    for (const Case &c : cases) {
        form.dates()->setDfrom(c.allDates ? QDate() : QDate(year, 1, 1));
        form.dates()->setDthrough(c.allDates ? QDate() : QDate(year, 12, 31));
        form.clientcombo()->setValue(c.client);
        form.unpaidbox()->blockSignals(true);
        form.unpaidbox()->setChecked(c.unpaid);
        form.unpaidbox()->blockSignals(false);
        InvoiceListSet::Filter filter{form.dates()->dfrom(), form.dates()->dthrough(), c.client, c.unpaid};
        QVariantList params;
        const QString sql = InvoiceListSet::query(filter, &params);
        int rows = 0;
        // The list's own refill without the window: its query into tmpInvoices.
        const auto refill = inTurns(
            runs, [&](int) { form.listset().getinvoices(filter); }, [&](int) { rows = plain(store, sql, params); });
        const auto best = inTurns(
            runs,
            [&](int) {
                form.getinvoices();
                QApplication::processEvents();
            },
            [&](int) { rows = plain(store, sql, params); });
        if (form.grid()->model()->rowCount() != rows)
            std::printf("  (the list shows %d rows, the plain query %d)\n", form.grid()->model()->rowCount(), rows);
        row(c.what, best.work, best.plain, rows);
        row("  of that, the refill of tmpInvoices", refill.work, refill.plain, rows);
    }
    form.close();

    // An invoice of 200 lines: invoice 1 gets 197 more.
    const TableDef &det = *Schema::brindle().table(QStringLiteral("inv_det"));
    QList<StoredRow> lines;
    const qint64 firstKey = store.reserveAutoKey(det);
    for (int i = 0; i < 197; ++i) {
        StoredRow r;
        r.values = {firstKey + i, 1, QDate::currentDate(), 1, QVariant::fromValue(Decimal(150, 2)),
                    QVariant::fromValue(Decimal(4500, 2)), QVariant::fromValue(Decimal(6750, 2)), 0};
        lines << r;
    }
    store.insertRows(det, lines, false);
    ContextScope scope;
    scope.declare(cv::piSession, 1);
    int shown = 0;
    const auto open = inTurns(runs, [&](int) {
        frminvoice editor;
        editor.show();
        QApplication::processEvents();
        shown = editor.workset().lines()->count();
    });
    row("editor on an invoice of 200 lines, shown", open.work, -1, 0);
    frminvoice editor;
    editor.show();
    QApplication::processEvents();
    const auto save = inTurns(runs, [&](int run) {
        // A changed quantity each time, so that every save writes.
        Cursor *set = editor.workset().lines();
        set->goIndex(run % set->count());
        editor.workset().setquantity(set, QString::number(3 + run));
        editor.dosave();
    });
    row("saving it (header, 200 lines, totals)", save.work, -1, 0);
    const auto both = inTurns(runs, [&](int) {
        frminvoice another;
        another.show();
        QApplication::processEvents();
        another.dosave();
    });
    row("opening and saving it", both.work, -1, 0);
    std::printf("  %-44s %9d\n", "  lines shown", shown);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool realistic = app.arguments().value(1) == QLatin1String("realistic");
    const bench::Size size = realistic ? bench::Realistic : bench::Large;
    std::printf("Data set: %s (%d invoices, %d lines, %d clients, %d sessions)\n", realistic ? "realistic" : "large",
                size.invoices, size.lines, size.clients, size.sessions);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    appFolders().progpath = dir.path();
    ScopedScriptedPrompter prompter;
    return bench::eachBackend(dir.path(), size, [&](Store &store) { figures(store); });
}
