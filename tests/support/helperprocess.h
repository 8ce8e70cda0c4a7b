#pragma once

// One of the tests' helper processes (another copy of a screen, built beside
// the tests), started on a connection text (see helperconnection.h) and
// driven a line at a time.

#include <QCoreApplication>
#include <QProcess>

namespace bw::test {

class HelperProcess {
public:
    HelperProcess(const QString &program, const QString &connection)
    {
        m_process.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, {connection});
    }
    ~HelperProcess()
    {
        if (m_process.state() == QProcess::Running) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    // Sends one command and returns the helper's one-line answer.
    QString send(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return QStringLiteral("<no answer>");
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

private:
    QProcess m_process;
};

} // namespace bw::test
