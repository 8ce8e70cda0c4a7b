// Scheduling screens benchmark: the sessions list with every session and
// the calendar with every session loaded, on the large data set (200,000
// sessions), each timed from creating the screen until it is shown with
// its list or month drawn, next to the plain query of the same columns in
// the same run, the two taking turns. The data's dates reach past today,
// so the calendar opens on a month with bookings. SQLite, and PostgreSQL
// when BW_BENCH_PG names an empty database.
//
//   QT_QPA_PLATFORM=offscreen bench_scheduling_screens [realistic|large]

#include "generator.h"

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/calendar/monthcalendar.h"
#include "framework/context/contextvalues.h"
#include "framework/grid/gengrid.h"
#include "scheduling/calendar/calendarsessions.h"
#include "scheduling/common/pastsessions.h"
#include "scheduling/screens/frmcalendar.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/sessionlistpage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "benchtiming.h"

#include <cstdio>
#include <functional>

using namespace bw;
using bw::benchtiming::inTurns;
using bw::benchtiming::timed;

namespace {

// The rows as a plain query gives them, every value read once.
double plain(Store &store, const QString &sql)
{
    return timed([&] { bench::plainwalk(store, sql); });
}

void row(const char *what, double screenMs, double plainMs)
{
    if (plainMs > 0)
        std::printf("  %-46s %10.1f ms   plain %10.1f ms   ratio %5.2f\n", what, screenMs, plainMs, screenMs / plainMs);
    else
        std::printf("  %-46s %10.1f ms\n", what, screenMs);
}


// The figures of one backend; its shared store holds the generated data.
void figures(Store &store, const bench::Size &size)
{
    const int runs = 3;
    int listed = 0;
    const auto list = inTurns(
        runs,
        [&](int) {
            frmsessions form;
            form.show();
            QApplication::processEvents();
            listed = form.listpage()->grid()->model()->rowCount();
        },
        [&](int) { plain(store, QStringLiteral("SELECT * FROM session")); });
    row("sessions list, every session", list.work, list.plain);
    // The working copy's share: the refill of a free cursor of the session
    // columns, and its descending SESSDT order given again.
    {
        DataSession ds;
        TableDef def = *Schema::brindle().table(QStringLiteral("session"));
        def.name = QStringLiteral("tmpbench");
        for (Field &f : def.fields)
            f.autoKey = false;
        QStringList columns;
        for (const Field &f : def.fields)
            columns << f.name;
        const QString sql = QStringLiteral("SELECT %1 FROM session").arg(columns.join(QStringLiteral(", ")));
        Cursor *c = ds.createCursor(def.name, def);
        const auto refill = inTurns(
            runs, [&](int) { safeselect(ds, sql, def.name); }, [&](int) { plain(store, sql); });
        row("  refill of a free cursor, no order", refill.work, refill.plain);
        double ordered = -1;
        for (int run = 0; run < runs; ++run) {
            c->setOrder(QString());
            const double ms = timed([&] { c->setOrder(QStringLiteral("SESSDT"), true); });
            ordered = ordered < 0 ? ms : qMin(ordered, ms);
        }
        row("  order SESSDT of those rows", ordered, refill.plain);
    }
    std::printf("  %-46s %10d\n", "  sessions listed", listed);

    // As the calendar opens it: adding on a day, and one session.
    const auto dialog = [&](const char *name, const QVariant &value) {
        return inTurns(runs, [&](int) {
                   ContextScope scope;
                   scope.declare(QLatin1String(name), value);
                   frmsessions form;
                   form.show();
                   QApplication::processEvents();
               }).work;
    };
    row("sessions screen adding on a day", dialog("plAddSession", true), -1);
    row("sessions screen on one session", dialog("piSession", size.sessions / 2), -1);

    // The calendar opens on this month, which has bookings; its plain
    // query reads the columns the calendar reads.
    int loaded = 0, drawn = 0;
    const auto calendarOpen = inTurns(
        runs,
        [&](int) {
            frmcalendar calendar;
            calendar.show();
            QApplication::processEvents();
            loaded = calendar.sessions().count();
            drawn = calendar.calendar()->itemCount();
        },
        [&](int) { plain(store, CalendarSessions::query(false)); });
    row("calendar, every session loaded", calendarOpen.work, calendarOpen.plain);
    std::printf("  %-46s %10d\n", "  sessions loaded", loaded);
    std::printf("  %-46s %10d\n", "  items of the month shown", drawn);

    frmcalendar calendar;
    calendar.show();
    QApplication::processEvents();
    int monthItems = 0;
    double monthMs = -1;
    for (int run = 0; run < runs; ++run) {
        calendar.calendar()->nextMonth();
        QApplication::processEvents();
        const double ms = timed([&] {
            calendar.calendar()->previousMonth();
            QApplication::processEvents();
            monthItems = calendar.calendar()->itemCount();
        });
        monthMs = monthMs < 0 ? ms : qMin(monthMs, ms);
    }
    row("calendar, moving to a month of bookings", monthMs, -1);
    std::printf("  %-46s %10d\n", "  items of that month", monthItems);
    calendar.close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool realistic = app.arguments().value(1) == QLatin1String("realistic");
    const bench::Size size = realistic ? bench::Realistic : bench::Large;
    std::printf("Data set: %s (%d clients, %d sessions, %d time entries)\n", realistic ? "realistic" : "large",
                size.clients, size.sessions, size.timeEntries);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    appFolders().datapath = dir.path();
    appFolders().temppath = dir.path();
    appFolders().progpath = dir.path();
    ScopedScriptedPrompter prompter;
    pastsessions::setShown(true);
    return bench::eachBackend(dir.path(), size, [&](Store &store) { figures(store, size); });
}
