/*
 * Writes the sessions as an iCalendar file or one table as CSV, straight from the working folder's
 * database and without the program's start-up. The arguments are read first, so a call that does
 * not fit ends with the help text before a database is touched. Then openStore finds and opens the
 * database, and the export writes to a path made absolute beforehand. Status 2 stands for
 * unfitting arguments, 1 for work that failed.
 */
#include "exportjobs.h"

#include "commandline.h"

#include "data/store/store.h"
#include "data/store/storesettings.h"
#include "framework/grid/csvexport.h"
#include "framework/settings/inimgr.h"
#include "scheduling/calendar/icsexport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace bw::exportjobs {

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

int usage(const QString &message)
{
    std::fprintf(stderr, "%s\n%s", qPrintable(message), qPrintable(CommandLine::helpText()));
    return 2;
}

bool parseDate(const QString &text, QDate *date)
{
    *date = QDate::fromString(text, Qt::ISODate);
    // The length test refuses a date with more text behind it, such as 2024-03-05T10:00, which the
    // ISO reader could take for its date part alone. The date is set even when the result is
    // false, and may then be invalid.
    return date->isValid() && text.size() == 10;
}

// The working folder's database, as the program itself finds it: the data
// folder and connection of its brindle.ini. Nothing is created.
std::unique_ptr<Store> openStore(const QString &folder, QString *error)
{
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        *error = QCoreApplication::translate("bw::exportjobs", "The working folder \"%1\" does not exist.").arg(folder);
        return nullptr;
    }
    const QDir here(CommandLine::workingFolder(folder));
    const QString ini = here.filePath(QStringLiteral("brindle.ini"));
    const IniMgr settings(ini, true);
    QString data = QFileInfo::exists(ini) ? settings.GetValue(QStringLiteral("FILE PATHS"), QStringLiteral("DATAPATH"))
                                          : QString();
    // For a working folder /home/work, an empty or blank DATAPATH gives /home/work/data, "db"
    // gives /home/work/db, and an absolute path stays as it is.
    if (data.trimmed().isEmpty())
        data = here.filePath(QStringLiteral("data"));
    else if (QDir::isRelativePath(data))
        data = here.filePath(data);
    const QString connection = QFileInfo::exists(ini)
        ? settings.GetValue(QStringLiteral("DATABASE"), QStringLiteral("CONNECTION"))
        : QString();
    StoreSettings store;
    if (!StoreSettings::fromConnectionSetting(connection, data, &store, error))
        return nullptr;
    // Checked before opening because SQLite would create a missing file, and the export would then
    // read an empty database. A PostgreSQL connection has no file to look for.
    if (store.backend == StoreSettings::Backend::SQLite && !QFileInfo::exists(store.databaseFile())) {
        *error = QCoreApplication::translate("bw::exportjobs", "There is no database in \"%1\".").arg(data);
        return nullptr;
    }
    auto opened = std::make_unique<Store>(store);
    QString why;
    if (!opened->open(&why)) {
        *error = QCoreApplication::translate("bw::exportjobs", "The database %1 could not be opened: %2").arg(store.describe(), why);
        return nullptr;
    }
    return opened;
}

int exportics(const QStringList &args)
{
    QString file;
    QString folder;
    // Without --from the export starts today. An invalid end date means that --to was not given.
    QDate from = QDate::currentDate();
    QDate to;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            if (i + 1 >= args.size())
                return usage(QCoreApplication::translate("bw::exportjobs", "%1 needs a date (YYYY-MM-DD).").arg(a));
            QDate day;
            // The ++i takes the date out of the loop's way, so it is not read as a file name; the
            // message below therefore finds the same text at i.
            if (!parseDate(args.at(++i), &day))
                return usage(QStringLiteral("\"%1\" is not a date of the form YYYY-MM-DD.").arg(args.at(i)));
            (a == QLatin1String("--from") ? from : to) = day;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QCoreApplication::translate("bw::exportjobs", "Unknown option: %1").arg(a));
        } else if (file.isEmpty()) {
            // Options may stand anywhere between the names: in "out.ics --from 2024-01-01 work"
            // the file is out.ics and the folder is work.
            file = a;
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            return usage(QCoreApplication::translate("bw::exportjobs", "Only one working folder may be given."));
        }
    }
    if (file.isEmpty())
        return usage(QCoreApplication::translate("bw::exportjobs", "--export-ics needs the name of the file to write."));
    // The same day for both ends is allowed. As the start defaults to today, a past --to needs a
    // --from as well.
    if (to.isValid() && to < from)
        return usage(QCoreApplication::translate("bw::exportjobs", "--to comes before --from."));
    const QString target = QFileInfo(file).absoluteFilePath();
    QString error;
    std::unique_ptr<Store> store = openStore(folder, &error);
    if (!store)
        return fail(error);
    if (!icsexport::exportics(*store, target, from, to, &error))
        return fail(error);
    return 0;
}

int exportcsv(const QStringList &args)
{
    if (args.size() < 2 || args.size() > 3)
        return usage(QCoreApplication::translate("bw::exportjobs", "--export-csv needs a table and the name of the file to write."));
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("--")))
            return usage(QCoreApplication::translate("bw::exportjobs", "Unknown option: %1").arg(a));
    // The order is table, file and optional folder; a missing folder reads as an empty string
    // below. The file counts from where the command was given.
    const QString target = QFileInfo(args.at(1)).absoluteFilePath();
    QString error;
    std::unique_ptr<Store> store = openStore(args.value(2), &error);
    if (!store)
        return fail(error);
    if (!csvexport::exporttable(*store, args.at(0), target, &error))
        return fail(error);
    return 0;
}

} // namespace

bool isOption(const QString &argument)
{
    return argument == QLatin1String("--export-ics") || argument == QLatin1String("--export-csv");
}

// Any job other than --export-ics runs as the CSV export, so isOption has to be asked first.
int run(const QString &job, const QStringList &arguments, int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return job == QLatin1String("--export-ics") ? exportics(arguments) : exportcsv(arguments);
}

QString helpLines()
{
    return QCoreApplication::translate("bw::exportjobs",
        "  --export-ics FILE [--from YYYY-MM-DD] [--to YYYY-MM-DD] [folder]\n"
        "                 write the sessions as an iCalendar file (from today when\n"
        "                 --from is not given) and exit\n"
        "  --export-csv TABLE FILE [folder]\n"
        "                 write every row of a table of the database as CSV and exit\n");
}

} // namespace bw::exportjobs
