#include "commandline.h"

#include "components.h"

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
        "  folder         working folder, created when missing (default: the current\n"
        "                 folder when it holds brindle.ini, else ~/Brindlework)\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("Brindlework ") + QStringLiteral(BW_VERSION) + QLatin1Char('\n');
}

QString CommandLine::defaultFolder()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral("Brindlework"));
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
    return isWorkingFolder(QDir::currentPath()) ? QDir::currentPath() : defaultFolder();
}

bool CommandLine::enterFolder(const QString &argument, QString *error)
{
    const QString folder = workingFolder(argument);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("The working folder \"%1\" is a file.").arg(folder);
        return false;
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot create the working folder \"%1\".").arg(folder);
        return false;
    }
    // A folder that is not a working folder yet and holds no data is set
    // up like a new one; one with data keeps what it has.
    const bool fresh = !isWorkingFolder(folder) && !QFileInfo(QDir(folder).filePath(QStringLiteral("data"))).exists();
    if (fresh && !components::prepareNewWorkingFolder(folder, error))
        return false;
    if (!QDir::setCurrent(folder)) {
        *error = QStringLiteral("Cannot enter the working folder \"%1\".").arg(folder);
        return false;
    }
    return true;
}

} // namespace bw
