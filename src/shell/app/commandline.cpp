#include "commandline.h"

#include "components.h"
#include "exportjobs.h"

#include <QDir>
#include <QFileInfo>

namespace bw {

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    for (const QString &arg : arguments) {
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
            line.error = QStringLiteral("Unknown option: %1").arg(arg);
            return line;
        }
        if (!line.folder.isEmpty()) {
            line.action = Action::Error;
            line.error = QStringLiteral("Only one working folder may be given.");
            return line;
        }
        line.folder = arg;
    }
    return line;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "Usage: brindlework [options] [folder]\n"
        "Brindlework runs a recording studio: clients, sessions, calendar, invoices.\n"
        "\n"
        "The settings file brindle.ini and the default data, reports, temp, custom\n"
        "and pdfs folders live in the working folder.\n"
        "\n"
        "Arguments:\n"
        "  folder         working folder, created when missing (default: the current folder)\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n")
        + exportjobs::helpLines();
}

QString CommandLine::versionText()
{
    return QStringLiteral("Brindlework ") + QStringLiteral(BW_VERSION) + QLatin1Char('\n');
}

bool CommandLine::enterFolder(const QString &folder, QString *error)
{
    if (folder.isEmpty())
        return true;
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("The working folder \"%1\" is a file.").arg(folder);
        return false;
    }
    const bool created = !info.exists();
    if (created && !QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot create the working folder \"%1\".").arg(folder);
        return false;
    }
    if (created && !components::prepareNewWorkingFolder(folder, error))
        return false;
    if (!QDir::setCurrent(folder)) {
        *error = QStringLiteral("Cannot enter the working folder \"%1\".").arg(folder);
        return false;
    }
    return true;
}

} // namespace bw
