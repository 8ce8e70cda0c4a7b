#pragma once

// Another copy of a screen in a helper process of the tests
// (bw_sessionhelper, bw_projecthelper), driven a line at a time.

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
