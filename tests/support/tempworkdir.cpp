/*
 * Gives tests a temporary current folder with simple file access, and runs outside programs with a
 * time limit, collecting their output.
 */
#include "tempworkdir.h"

#include <QFile>
#include <QProcess>

namespace bw::test {

TempWorkDir::TempWorkDir()
    : m_previous(QDir::currentPath())
{
    if (m_dir.isValid())
        QDir::setCurrent(m_dir.path());
}

TempWorkDir::~TempWorkDir()
{
    // Runs before m_dir is destroyed, so the process has left the folder when it is removed.
    QDir::setCurrent(m_previous);
}

QByteArray TempWorkDir::read(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempWorkDir::write(const QString &name, const QByteArray &content) const
{
    QFile file(filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok,
                   const QByteArray &input)
{
    QProcess process;
    process.start(program, arguments);
    bool ran = process.waitForStarted(10000);
    if (ran && !input.isEmpty())
        process.write(input);
    // Ends the tool's standard input; a tool that reads to the end would otherwise wait until the
    // timeout.
    process.closeWriteChannel();
    ran = ran && process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (ok)
        *ok = ran;
    if (!ran)
        qWarning().noquote() << program << "failed:" << process.readAllStandardError();
    // Output is returned after a failure too, so only `ok` tells the two apart.
    return process.readAllStandardOutput();
}

} // namespace bw::test
