#pragma once

// Another copy of a screen: one of the test helper programs beside the test
// (bw_sessionhelper, bw_contacthelper), started on the test's database and
// driven a line at a time; each command is answered with one line.

#include <QCoreApplication>
#include <QProcess>
#include <QString>

namespace bw::test {

class HelperCopy {
public:
    HelperCopy(const QString &program, const QString &connection)
    {
        m_process.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, {connection});
    }
    ~HelperCopy()
    {
        if (m_process.state() == QProcess::Running) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }
    HelperCopy(const HelperCopy &) = delete;
    HelperCopy &operator=(const HelperCopy &) = delete;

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
