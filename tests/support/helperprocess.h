#pragma once

// Another copy of a screen started as a helper program of the tests
// (bw_sessionhelper, bw_clienthelper...), driven a line at a time: each
// command written to it is answered with one line.

#include <QCoreApplication>
#include <QProcess>
#include <QString>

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
