// The report designer program: reportdesigner [custom folder] [reports folder]

#include "output/designer/frmreportdesigner.h"

#include <QApplication>
#include <QDir>

// The folders are taken by position, so the reports folder can only be given after a custom
// folder. A missing one becomes custom or reports under the current working directory.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlework Report Designer"));
    const QStringList args = QApplication::arguments();
    const QString custom = args.value(1, QDir::current().filePath(QStringLiteral("custom")));
    const QString reports = args.value(2, QDir::current().filePath(QStringLiteral("reports")));
    bw::output::frmreportdesigner window(custom, reports);
    window.show();
    return app.exec();
}
