/*
 * Prints one of the list layouts into a PDF or Excel file from the command line. A table ties each
 * layout name to its date rule and to a print function; the request is matched against it first,
 * and a refused one ends before any application object exists. After that the order is fixed: a
 * prompter and output hooks that ask nobody, then settings and folders, services, database and
 * layouts, and only then the print function. A step that fails skips the rest and leaves the exit
 * status at 1.
 */
#include "exportjob.h"

#include "commandline.h"
#include "components.h"

#include "billing/invoicelist/invoicelistset.h"
#include "billing/receivables/receivables.h"
#include "clients/clients/clientprint.h"
#include "clients/contacts/contactlog.h"
#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "output/print/cntprint.h"
#include "output/print/outputhooks.h"
#include "scheduling/projects/projectprint.h"
#include "scheduling/sessions/sessionprint.h"
#include "shell/startup/startup.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace bw {

namespace {

// Messages of a job go to standard error; questions take their default.
class ConsolePrompter : public Prompter {
public:
    Answer ask(const Message &message) override
    {
        const QString text = message.title.isEmpty() ? message.text : message.title + QStringLiteral(": ") + message.text;
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return defaultAnswer(message.buttons);
    }
    void notice(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

// What --from and --to mean for a layout.
enum class Dates {
    Range, // the rows dated in the range
    AsOf,  // one day: --to, today without it
    None,  // the layout's rows have no date to choose by
};

// What a print function gets from the command line. An invalid QDate means that the option was not
// given, so a function that needs a day must choose one itself.
struct Request {
    int destination;
    QString file;
    QDate from;
    QDate to;
};

bool printSessions(DataSession &ds, const Request &r)
{
    return sessionprint::listTo(ds, r.destination, r.file, r.from, r.to);
}

bool printInvoices(DataSession &ds, const Request &r)
{
    InvoiceListSet list(ds);
    if (!list.open())
        return false;
    InvoiceListSet::Filter filter;
    filter.from = r.from;
    filter.through = r.to;
    return list.printto(filter, r.destination, r.file);
}

bool printAged(DataSession &ds, const Request &r)
{
    return receivables::printaged(ds, r.to.isValid() ? r.to : QDate::currentDate(), r.destination, r.file);
}

// Whole years: those from --from's to --to's; an open end is the other
// end's year, or this year.
bool printRevenue(DataSession &ds, const Request &r)
{
    const int thisYear = QDate::currentDate().year();
    // With --from 2021-05-01 alone in 2024 the years are 2021 to 2024; with --to 2020-12-31 alone
    // they are 2020 to 2020. The std::max below keeps a --from in a later year from giving a last
    // year before the first: 2030 alone gives 2030 to 2030.
    const int first = r.from.isValid() ? r.from.year() : r.to.isValid() ? r.to.year() : thisYear;
    const int last = r.to.isValid() ? r.to.year() : std::max(first, thisYear);
    return receivables::printrevenueyears(ds, first, last, false, r.destination, r.file);
}

bool printClients(DataSession &ds, const Request &r)
{
    return clientprint::listTo(ds, r.destination, r.file);
}

bool printProjects(DataSession &ds, const Request &r)
{
    return projectprint::listTo(ds, 0, r.destination, r.file);
}

bool printFollowups(DataSession &ds, const Request &r)
{
    ContactLog log(ds);
    // The log must be open before it prints; the && skips printing when opening fails, and the job
    // then fails too.
    return log.open() && log.printfollowups(r.destination, r.file, r.from, r.to);
}

// One row of the table. All print functions share one signature, so runExport can call the chosen
// one without knowing which layout it is; a new layout needs a function and a row.
struct ListLayout {
    const char *name;
    Dates dates;
    bool (*print)(DataSession &, const Request &);
    const char *rows; // for --help
};

// The list layouts and the print set of each, built by its screen's own code.
const ListLayout kLayouts[] = {
    {"sessionlist", Dates::Range, printSessions,
     QT_TRANSLATE_NOOP("bw::exportjob", "the sessions dated in the range, by date")},
    {"invoicelist", Dates::Range, printInvoices,
     QT_TRANSLATE_NOOP("bw::exportjob", "the invoices dated in the range, newest first")},
    {"agedunpaid", Dates::AsOf, printAged,
     QT_TRANSLATE_NOOP("bw::exportjob", "unpaid balances by client and age on --to (or today)")},
    {"revenuebymonth", Dates::Range, printRevenue,
     QT_TRANSLATE_NOOP("bw::exportjob", "revenue by month of the years of the range (or this year)")},
    {"clientlist", Dates::None, printClients, QT_TRANSLATE_NOOP("bw::exportjob", "every client, by name (no dates)")},
    {"projlist", Dates::None, printProjects,
     QT_TRANSLATE_NOOP("bw::exportjob", "every project, by start date (no dates)")},
    {"contfollowup", Dates::Range, printFollowups,
     QT_TRANSLATE_NOOP("bw::exportjob", "contacts to follow up dated in the range, oldest first")},
};

// Layouts that print one record a screen has open: nothing to choose here.
const char *const kOneRecord[] = {"invoice", "clientdetails", "clientsess", "sessiondetails", "tracksheet", "projsess"};

QString knownNames()
{
    QStringList names;
    for (const ListLayout &l : kLayouts)
        names << QLatin1String(l.name);
    return names.join(QStringLiteral(", "));
}

// The layout asked for, or null with the reason told.
const ListLayout *layoutOf(const CommandLine &line)
{
    // The names in both tables are lower case, so "InvoiceList" finds "invoicelist". A name added
    // there with a capital would not be found.
    const QString name = line.layout.toLower();
    const auto refuse = [](const QString &why) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return nullptr;
    };
    for (const ListLayout &l : kLayouts) {
        if (name != QLatin1String(l.name))
            continue;
        // Dates are refused rather than ignored, so that nobody takes a full list for a filtered
        // one. Range layouts pass both tests with either end, both or none.
        if (l.dates == Dates::None && (line.from.isValid() || line.to.isValid()))
            return refuse(QCoreApplication::translate(
                              "bw::exportjob", "The layout %1 has no dates to choose by: leave out --from and --to.")
                              .arg(name));
        if (l.dates == Dates::AsOf && line.from.isValid())
            return refuse(QCoreApplication::translate(
                              "bw::exportjob", "The layout %1 counts on one day: give it with --to, without --from.")
                              .arg(name));
        return &l;
    }
    for (const char *one : kOneRecord)
        if (name == QLatin1String(one))
            return refuse(QCoreApplication::translate("bw::exportjob",
                                                      "The layout %1 prints one record, which only its screen "
                                                      "chooses; the command line knows %2.")
                              .arg(name, knownNames()));
    // Quotes the name as it was typed, not the lower-case form used for the search.
    return refuse(QCoreApplication::translate("bw::exportjob",
                                              "The layout %1 has no print set for the command line; it knows %2.")
                      .arg(line.layout, knownNames()));
}

} // namespace

QString layoutHelp()
{
    QString text = QCoreApplication::translate("bw::exportjob", "Layouts for --export-pdf and --export-xls:") + QLatin1Char('\n');
    // The negative width pads on the right: the 10 letters of "agedunpaid" get 5 blanks, and the
    // longest name, "revenuebymonth" with 14, still keeps one. The row text is only marked in the
    // table and is translated here, under the same context.
    for (const ListLayout &l : kLayouts)
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(l.name), -15).arg(QCoreApplication::translate("bw::exportjob", l.rows));
    return text;
}

// argc is a reference because QApplication keeps one to it for as long as it lives.
int runExport(const CommandLine &line, int &argc, char **argv)
{
    const ListLayout *layout = layoutOf(line);
    if (!layout)
        return 1;
    // A job needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set before this line, since the constructor loads the
    // platform plugin.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brindlework"));
    ConsolePrompter console;
    prompt::install(&console);
    output::OutputHooks &hooks = output::hooks();
    // From here on the output code meets no dialog: a file to be opened counts as opened, the
    // question for a file name gets an empty one, and choosing a printer is declined. The
    // functions capture nothing, so they may stay in the shared hooks after this function returns.
    hooks.showProgress = false;
    hooks.openFile = [](const QString &) { return true; };
    hooks.askSaveFileName = [](const QString &) { return QString(); };
    hooks.disableToolbar = [] {};
    hooks.enableToolbar = [] {};
    hooks.choosePrinter = [](QPrinter &) { return false; };

    // Stays 1 unless the print function returns true, so the steps below need no failure branch of
    // their own.
    int status = 1;
    {
        // The inner block ends the life of Startup and of the session while the prompter is still
        // installed and the application still exists.
        Startup startup;
        startup.createSettings();
        if (startup.doinistuff()) {
            components::connectServices();
            if (components::connectDatabase()) {
                if (QFile::exists(Startup::installMarker()))
                    startup.runInstallSteps();
                components::installShippedLayouts();
                // Whatever is not ExportPdf becomes Excel, so the caller must come here with the
                // two export actions only.
                const int destination = line.action == CommandLine::Action::ExportPdf ? output::cntprint::Pdf
                                                                                      : output::cntprint::Excel;
                DataSession session;
                // A refusal that reached no message still fails the job.
                if (layout->print(session, {destination, line.file, line.from, line.to}))
                    status = 0;
            }
        }
    }
    // The prompter is a local object, so it must be taken out before the function returns.
    prompt::install(nullptr);
    return status;
}

} // namespace bw
