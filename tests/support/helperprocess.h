#pragma once

// Another copy of a screen's logic, one of the test helpers beside the
// tests (bw_sessionhelper, bw_countryhelper, bw_projecthelper), driven a command line at a
// time: each command is answered with one line.

#include <QCoreApplication>
#include <QProcess>

namespace bw::test {

class HelperProcess {
public:
    // `helper`: the executable's name beside the running test.
    HelperProcess(const QString &helper, const QStringList &arguments)
    {
        m_process.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + helper, arguments);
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
    // Sends `<command> field value` for each `field=value` pair separated by ";".
    bool setAll(const QString &changes, const QString &command = QStringLiteral("set"))
    {
        for (const QString &change : changes.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (send(QStringLiteral("%1 %2 %3").arg(command, change.section(QLatin1Char('='), 0, 0),
                                                    change.section(QLatin1Char('='), 1)))
                != QLatin1String("ok"))
                return false;
        return true;
    }

private:
    QProcess m_process;
};

} // namespace bw::test
