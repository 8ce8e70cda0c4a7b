// Clients screen benchmark on the large data set (20,000 clients): the
// screen opened on its list, a sort by the client-name header, the Find box
// after each key press, and a client's Sessions page with 500 sessions,
// each next to the plain query of the same rows in the same run, the two
// taking turns. SQLite, and PostgreSQL when BW_BENCH_PG names an empty
// database.
//
//   QT_QPA_PLATFORM=offscreen bench_clients_screen [realistic|large]

#include "generator.h"

#include "benchtiming.h"

#include "clients/clients/clientdetailspage.h"
#include "clients/clients/clienthistory.h"
#include "clients/clients/clientlistpage.h"
#include "clients/clients/clientsessionspage.h"
#include "clients/clients/frmclients.h"
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/store/store.h"
#include "framework/base/pgfbw.h"
#include "framework/context/contextvalues.h"
#include "framework/grid/dalm_header.h"
#include "framework/grid/gengrid.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace bw;
using bw::benchtiming::inTurns;
using bw::benchtiming::timed;

namespace {

// Walks the query's rows and returns the milliseconds taken. Inside inTurns the returned time is
// dropped, because inTurns times the call itself; only the Sessions page loop in figures, which
// keeps its own minima, uses it.
double plain(Store &store, const QString &sql, const QVariantList &params = {})
{
    return timed([&] { bench::plainwalk(store, sql, params); });
}

void row(const char *what, double screenMs, double plainMs)
{
    // A plain time of zero or the -1 of benchtiming::Best takes the short form, so the ratio never
    // divides by zero.
    if (plainMs > 0)
        std::printf("  %-46s %10.2f ms   plain %10.2f ms   ratio %5.2f\n", what, screenMs, plainMs, screenMs / plainMs);
    else
        std::printf("  %-46s %10.2f ms\n", what, screenMs);
}

// A client of its own with `count` sessions, appended plainly.
qint64 busyClient(Store &store, int count)
{
    // Both table definitions are dereferenced unchecked, so the store's schema must know artist
    // and session.
    const TableDef &artist = *store.schema().table(QStringLiteral("artist"));
    const TableDef &session = *store.schema().table(QStringLiteral("session"));
    // The key is drawn from the store's own counter, so the new client can't share one with a
    // generated client. It is also what the sessions below point to and what the caller opens the
    // form on.
    const qint64 key = store.reserveAutoKey(artist);
    // Values are positional: one initial value per field in schema order, then the few that matter
    // are overwritten through fieldIndex. A field added to the table therefore needs no change
    // here.
    StoredRow client;
    for (const Field &f : artist.fields)
        client.values << f.initialValue();
    client.values[artist.fieldIndex(QStringLiteral("artist_pk"))] = key;
    client.values[artist.fieldIndex(QStringLiteral("artist_nme"))] = QStringLiteral("Busy Bench Band");
    store.insertRows(artist, {client}, false);
    QList<StoredRow> rows;
    // One key is reserved for the whole batch, and the rows are numbered from a million above it.
    // With first = 200001 the 500 sessions get 1200001 to 1200500, well away from the keys the
    // counter hands out next.
    const qint64 first = store.reserveAutoKey(session);
    for (int i = 0; i < count; ++i) {
        StoredRow r;
        for (const Field &f : session.fields)
            r.values << f.initialValue();
        r.values[session.fieldIndex(QStringLiteral("session_pk"))] = first + 1000000 + i;
        r.values[session.fieldIndex(QStringLiteral("artist_fk"))] = key;
        // One session a day, so each row has a date of its own: i = 0 is 1 January 2020 and i =
        // 499 is 14 May 2021.
        r.values[session.fieldIndex(QStringLiteral("sess_dte"))] = QDate(2020, 1, 1).addDays(i);
        // The hour runs from 01 to 12 and starts again, padded to two digits: i = 0 gives 01:00, i
        // = 11 gives 12:00, i = 12 gives 01:00.
        r.values[session.fieldIndex(QStringLiteral("sess_tme"))] = QStringLiteral("%1:00").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
        r.values[session.fieldIndex(QStringLiteral("ampm_cde"))] = i % 2 ? QStringLiteral("AM") : QStringLiteral("PM");
        // Built from text so that the quantity is the exact decimal 2.50 and not a rounded binary
        // fraction.
        r.values[session.fieldIndex(QStringLiteral("sess_qty"))] = QVariant::fromValue(Decimal::fromString(QStringLiteral("2.50")));
        rows << r;
    }
    store.insertRows(session, rows, false);
    return key;
}

void figures(Store &store)
{
    const int runs = 5;
    int listed = 0;
    // The form is created and destroyed within each run, so the figure covers building the screen,
    // loading its list and the first round of events, not just a repaint.
    const auto open = inTurns(
        runs,
        [&](int) {
            frmclients form;
            form.show();
            QApplication::processEvents();
            listed = form.listpage()->grid()->model()->rowCount();
        },
        [&](int) { plain(store, QStringLiteral("SELECT * FROM artist")); });
    row("clients list opened, every client", open.work, open.plain);
    std::printf("  %-46s %10d\n", "  clients listed", listed);

    // One form stays open for the sort and Find figures, so that neither includes the cost of
    // opening the screen.
    frmclients form;
    form.show();
    QApplication::processEvents();
    gengrid *grid = form.listpage()->grid();
    dalm_header *header = grid->sortheader(0);
    const auto sort = inTurns(
        runs,
        [&](int) {
            header->click();
            QApplication::processEvents();
        },
        [&](int) { plain(store, QStringLiteral("SELECT * FROM artist ORDER BY UPPER(artist_nme)")); });
    row("sort by the client-name header", sort.work, sort.plain);

    // Each key press of the first letters of a stored name, and the plain
    // query of the clients whose names begin with what is typed so far.
    QLineEdit *find = form.findbox();
    // Takes a name from the middle of the key range: with 20,000 rows listed, the client whose key
    // is 10000. Its first eight characters at most are typed, one per pass of the loop below.
    const QueryResult named = store.select(QStringLiteral("SELECT artist_nme FROM artist WHERE artist_pk = ?"), {listed / 2});
    const QString word = named.rows.value(0).value(0).toString().left(8);
    double slowest = 0, slowestPlain = 0, total = 0, totalPlain = 0;
    for (int i = 1; i <= word.size(); ++i) {
        const QString typed = word.left(i);
        const auto key = inTurns(
            runs,
            [&](int) {
                // Each run starts from the text as it was before this key, with the cursor at its
                // end, so that every run types the same letter. For "Late" and i = 3 the box is
                // set to "La" and the key is "t".
                find->setText(typed.left(i - 1));
                find->setFocus();
                find->end(false);
                QTest::keyClicks(find, typed.mid(i - 1, 1));
                QApplication::processEvents();
            },
            [&](int) {
                plain(store, QStringLiteral("SELECT * FROM artist WHERE UPPER(artist_nme) LIKE ? ORDER BY UPPER(artist_nme)"),
                      {QVariant(typed.toUpper() + QLatin1Char('%'))});
            });
        // The two maxima are kept separately, so the slowest key press and the slowest plain query
        // may belong to different letters.
        slowest = qMax(slowest, key.work);
        slowestPlain = qMax(slowestPlain, key.plain);
        total += key.work;
        totalPlain += key.plain;
    }
    row(qPrintable(QStringLiteral("Find box, one key press (slowest of %1)").arg(word.size())), slowest, slowestPlain);
    row(qPrintable(QStringLiteral("Find box, one key press (mean of %1)").arg(word.size())), total / word.size(), totalPlain / word.size());
    std::printf("  %-46s %10s\n", "  current after typing", qPrintable(form.clientset().currentName()));

    // Added only now, so that the extra client and its sessions don't count in the list, sort and
    // Find figures above.
    const qint64 busy = busyClient(store, 500);
    form.close();
    {
        // The client's key is declared before the form is built, and the scope outlives the form
        // because locals are destroyed in reverse order.
        ContextScope scope;
        scope.declare(cv::piArtist, busy);
        frmclients one;
        one.show();
        QApplication::processEvents();
        int shown = 0;
        double pageMs = -1, plainMs = -1;
        // Written out instead of calling inTurns, because each run must first go back to the
        // details page and that step must stay outside the measured time. Without it, every run
        // after the first would switch to a page already active.
        for (int run = 0; run < runs; ++run) {
            one.pages()->setactivepage(one.detailspage());
            QApplication::processEvents();
            const double ms = timed([&] {
                one.pages()->setactivepage(one.sessionspage());
                QApplication::processEvents();
                shown = one.sessionspage()->grid()->model()->rowCount();
            });
            pageMs = pageMs < 0 ? ms : qMin(pageMs, ms);
            const double p = plain(store, QStringLiteral("SELECT * FROM session WHERE artist_fk = ?"), {busy});
            plainMs = plainMs < 0 ? p : qMin(plainMs, p);
        }
        const benchtiming::Best page{pageMs, plainMs};
        row("Sessions page of a client with 500 sessions", page.work, page.plain);
        std::printf("  %-46s %10d\n", "  rows shown (total row included)", shown);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Only the word "realistic" picks the smaller data set; no argument, or another word, gives
    // the large one.
    const bool realistic = app.arguments().value(1) == QLatin1String("realistic");
    const bench::Size size = realistic ? bench::Realistic : bench::Large;
    std::printf("Data set: %s (%d clients, %d sessions)\n", realistic ? "realistic" : "large", size.clients, size.sessions);
    QTemporaryDir dir;
    // The folders are set before a store or screen exists, so that files go to the temporary
    // folder, which is removed when dir is destroyed.
    QDir::setCurrent(dir.path());
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    appFolders().progpath = dir.path();
    ScopedScriptedPrompter prompter;
    return bench::eachBackend(dir.path(), size, [&](Store &store) { figures(store); });
}
