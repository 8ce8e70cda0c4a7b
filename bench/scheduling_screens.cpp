// Scheduling screens benchmark: the sessions list with every session and
// the calendar with every session loaded, on the large data set (200,000
// sessions), each timed from creating the screen until it is shown with
// its list or month drawn, next to the plain query of the same rows in the
// same run.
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
using bw::benchtiming::timed;

namespace {

// The rows as a plain query gives them, every value read once.
double plain(Store &store, const QString &sql)
{
    return timed([&] {
        QSqlQuery q(store.database());
        q.setForwardOnly(true);
        q.exec(sql);
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                q.value(i);
    });
}

// The best of a few runs, so that a stray pause does not count.
double best(int runs, const std::function<double()> &run)
{
    double fastest = -1;
    for (int i = 0; i < runs; ++i) {
        const double ms = run();
        if (fastest < 0 || ms < fastest)
            fastest = ms;
    }
    return fastest;
}

void row(const char *what, double screenMs, double plainMs)
{
    if (plainMs > 0)
        std::printf("  %-46s %10.1f ms   plain %10.1f ms   ratio %5.2f\n", what, screenMs, plainMs, screenMs / plainMs);
    else
        std::printf("  %-46s %10.1f ms\n", what, screenMs);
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
    StoreSettings settings;
    settings.dataFolder = dir.path();
    Store::setSharedSettings(settings);
    Store *store = Store::shared();
    QString error;
    if (!store) {
        std::fprintf(stderr, "the store could not be opened\n");
        return 1;
    }
    const double generated = timed([&] {
        if (!bench::generate(*store, size, &error))
            std::fprintf(stderr, "generator: %s\n", qPrintable(error));
    });
    row("generate data", generated, -1);
    ScopedScriptedPrompter prompter;
    pastsessions::setShown(true);
    const int runs = 3;

    int listed = 0;
    const double listMs = best(runs, [&] {
        return timed([&] {
            frmsessions form;
            form.show();
            QApplication::processEvents();
            listed = form.listpage()->grid()->model()->rowCount();
        });
    });
    const double listPlain = best(runs, [&] { return plain(*store, QStringLiteral("SELECT * FROM session")); });
    row("sessions list, every session", listMs, listPlain);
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
        const double refill = best(runs, [&] { return timed([&] { safeselect(ds, sql, def.name); }); });
        row("  refill of a free cursor, no order", refill, listPlain);
        const double ordered = best(runs, [&] {
            c->setOrder(QString());
            return timed([&] { c->setOrder(QStringLiteral("SESSDT"), true); });
        });
        row("  order SESSDT of those rows", ordered, listPlain);
    }
    std::printf("  %-46s %10d\n", "  sessions listed", listed);

    // As the calendar opens it: adding on a day, and one session.
    const auto dialog = [&](const char *name, const QVariant &value) {
        return best(runs, [&] {
            ContextScope scope;
            scope.declare(QLatin1String(name), value);
            return timed([&] {
                frmsessions form;
                form.show();
                QApplication::processEvents();
            });
        });
    };
    row("sessions screen adding on a day", dialog("plAddSession", true), -1);
    row("sessions screen on one session", dialog("piSession", size.sessions / 2), -1);

    int loaded = 0, drawn = 0;
    const double calendarMs = best(runs, [&] {
        return timed([&] {
            frmcalendar calendar;
            calendar.show();
            QApplication::processEvents();
            loaded = calendar.sessions().count();
            drawn = calendar.calendar()->itemCount();
        });
    });
    const double calendarPlain = best(runs, [&] {
        return plain(*store, QStringLiteral("SELECT s.*, a.* FROM session s JOIN artist a ON a.artist_pk = s.artist_fk"));
    });
    row("calendar, every session loaded", calendarMs, calendarPlain);
    std::printf("  %-46s %10d\n", "  sessions loaded", loaded);
    std::printf("  %-46s %10d\n", "  items of the month shown", drawn);

    frmcalendar calendar;
    calendar.show();
    QApplication::processEvents();
    // A month in the middle of the bookings, with its items built when shown.
    const QDate busy = calendar.sessions().count() ? calendar.sessions().at(calendar.sessions().count() / 2).when.date()
                                                   : QDate::currentDate();
    int monthItems = 0;
    const double monthMs = best(runs, [&] {
        calendar.calendar()->showMonth(busy.addMonths(1).year(), busy.addMonths(1).month());
        QApplication::processEvents();
        return timed([&] {
            calendar.calendar()->previousMonth();
            QApplication::processEvents();
            monthItems = calendar.calendar()->itemCount();
        });
    });
    row("calendar, moving to a month of bookings", monthMs, -1);
    std::printf("  %-46s %10d\n", "  items of that month", monthItems);
    calendar.close();
    DataSession::main().closeAll();
    Store::closeShared();
    return 0;
}
