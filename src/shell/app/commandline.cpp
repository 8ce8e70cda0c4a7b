#include "commandline.h"

#include "components.h"
#include "designerjob.h"
#include "exportjob.h"
#include "maintjobs.h"
#include "exportjobs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace bw {

namespace {

// YYYY-MM-DD only; an invalid date otherwise.
QDate isoDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return form.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    const auto refuse = [&line](const QString &why) {
        line.action = Action::Error;
        line.error = why;
        return line;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if ((maintjobs::isOption(arg) || exportjobs::isOption(arg) || designerjob::isOption(arg))
            && line.folder.isEmpty()) {
            line.action = Action::Job;
            line.job = arg;
            line.jobArguments = arguments.mid(i + 1);
            return line;
        }
        if (arg == QLatin1String("--export-pdf") || arg == QLatin1String("--export-xls")) {
            if (line.action == Action::ExportPdf || line.action == Action::ExportXls)
                return refuse(tr("Only one export may be asked for."));
            if (i + 2 >= arguments.size())
                return refuse(tr("%1 needs a layout and a file name.").arg(arg));
            line.layout = arguments.at(i + 1);
            line.file = QFileInfo(arguments.at(i + 2)).absoluteFilePath();
            if (line.layout.startsWith(QLatin1Char('-')) || arguments.at(i + 2).startsWith(QLatin1Char('-')))
                return refuse(tr("%1 needs a layout and a file name.").arg(arg));
            line.action = arg == QLatin1String("--export-pdf") ? Action::ExportPdf : Action::ExportXls;
            i += 2;
            continue;
        }
        if (arg == QLatin1String("--from") || arg == QLatin1String("--to")) {
            if (i + 1 >= arguments.size())
                return refuse(tr("%1 needs a date (YYYY-MM-DD).").arg(arg));
            const QDate date = isoDate(arguments.at(i + 1));
            if (!date.isValid())
                return refuse(tr("%1 %2 is not a date of the form YYYY-MM-DD.").arg(arg, arguments.at(i + 1)));
            (arg == QLatin1String("--from") ? line.from : line.to) = date;
            ++i;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            line.action = Action::Help;
            return line;
        }
        if (arg == QLatin1String("-v") || arg == QLatin1String("--version")) {
            line.action = Action::Version;
            return line;
        }
        if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            line.action = Action::Error;
            line.error = tr("Unknown option: %1").arg(arg);
            return line;
        }
        if (!line.folder.isEmpty()) {
            line.action = Action::Error;
            line.error = tr("Only one working folder may be given.");
            return line;
        }
        line.folder = arg;
    }
    const bool exporting = line.action == Action::ExportPdf || line.action == Action::ExportXls;
    if (!exporting && (line.from.isValid() || line.to.isValid()))
        return refuse(tr("--from and --to belong to --export-pdf and --export-xls."));
    if (exporting && line.from.isValid() && line.to.isValid() && line.from > line.to)
        return refuse(tr("--from is later than --to."));
    return line;
}

QString CommandLine::helpText()
{
    return tr(
        "Usage: brindlework [options] [folder]\n"
        "       brindlework --export-pdf LAYOUT FILE [--from DATE] [--to DATE] [folder]\n"
        "       brindlework --export-xls LAYOUT FILE [--from DATE] [--to DATE] [folder]\n"
        "Brindlework runs a recording studio: clients, sessions, calendar, invoices.\n"
        "\n"
        "The settings file brindle.ini and the default data, reports, temp, custom\n"
        "and pdfs folders live in the working folder.\n"
        "\n"
        "Arguments:\n"
        "  folder         working folder, created when missing (default: the current\n"
        "                 folder when it holds brindle.ini, else the one used last,\n"
        "                 else Brindlework in the documents folder)\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "  --export-pdf LAYOUT FILE\n"
        "                 write the report LAYOUT as a PDF file, without a window\n"
        "  --export-xls LAYOUT FILE\n"
        "                 write the rows of the report LAYOUT as an Excel workbook\n"
        "  --from DATE, --to DATE\n"
        "                 only rows dated from / to DATE (YYYY-MM-DD)\n"
        "\n") + layoutHelp() + tr("The exit status is 0 only when the file was written.\n") + maintjobs::helpLines()
        + exportjobs::helpLines() + designerjob::helpLines();
}

QString CommandLine::versionText()
{
    return QStringLiteral("Brindlework ") + QStringLiteral(BW_VERSION) + QLatin1Char('\n');
}

namespace {

const QString FolderName = QStringLiteral("Brindlework");
const QString LastFolderKey = QStringLiteral("workingFolder/last");

// The user's own settings of the program, outside every working folder:
// brindlework.conf in the program's configuration folder. That is the
// AppConfigLocation of "brindlework" (no organisation), spelt out so that
// the jobs and the tests find the same file whatever their application name.
QString userSettingsFile()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("brindlework/brindlework.conf"));
}

} // namespace

QString CommandLine::defaultFolder()
{
    // A working folder made by an earlier start in the home folder stays
    // where its studio knows it.
    const QString home = QDir(QDir::homePath()).filePath(FolderName);
    if (isWorkingFolder(home))
        return home;
    // The studio's data, layouts and saved PDFs are documents its user
    // opens, copies and backs up, so they go with the user's documents,
    // not into a hidden data folder. Without a documents folder: the home.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir::cleanPath(documents) != QDir::cleanPath(QDir::homePath())
        && QFileInfo(documents).isDir())
        return QDir(documents).filePath(FolderName);
    return home;
}

QString CommandLine::lastFolder()
{
    const QSettings settings(userSettingsFile(), QSettings::IniFormat);
    const QString folder = settings.value(LastFolderKey).toString();
    // One since moved or deleted is forgotten rather than made again.
    return !folder.isEmpty() && isWorkingFolder(folder) ? folder : QString();
}

bool CommandLine::rememberFolder(const QString &folder)
{
    QSettings settings(userSettingsFile(), QSettings::IniFormat);
    settings.setValue(LastFolderKey, QDir(folder).absolutePath());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool CommandLine::isWorkingFolder(const QString &folder)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(QLatin1String("brindle.ini"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CommandLine::workingFolder(const QString &folder)
{
    if (!folder.isEmpty())
        return folder;
    // Started from inside a working folder: that one, as always. Anywhere
    // else the program would scatter its files into an unrelated folder.
    if (isWorkingFolder(QDir::currentPath()))
        return QDir::currentPath();
    const QString last = lastFolder();
    return last.isEmpty() ? defaultFolder() : last;
}

bool CommandLine::enterFolder(const QString &argument, QString *error)
{
    const QString folder = workingFolder(argument);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        *error = tr("The working folder \"%1\" is a file.").arg(folder);
        return false;
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        *error = tr("Cannot create the working folder \"%1\".").arg(folder);
        return false;
    }
    // A folder that is not a working folder yet and holds no data is set
    // up like a new one; one with data keeps what it has.
    const bool fresh = !isWorkingFolder(folder) && !QFileInfo(QDir(folder).filePath(QStringLiteral("data"))).exists();
    if (fresh && !components::prepareNewWorkingFolder(folder, error))
        return false;
    if (!QDir::setCurrent(folder)) {
        *error = tr("Cannot enter the working folder \"%1\".").arg(folder);
        return false;
    }
    return true;
}

} // namespace bw
