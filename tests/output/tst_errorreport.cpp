/*
 * Prints single rows of an error log table to a PDF file and reads the text back with pdftotext. A
 * test points the process-wide appFolders() at its own temporary folder, and the two printing
 * tests install the layouts and write a small errorlog.dbf before calling printedText(). The third
 * leaves the layouts out and expects the print to be refused. The tests end by assigning a default
 * AppFolders, so the next one does not start with paths into an earlier test's folder.
 */
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"
#include "output/engine/shippedlayouts.h"
#include "output/print/errorreport.h"
#include "output/print/outputhooks.h"
#include "tempworkdir.h"

#include <QDateTime>
#include <QPrinter>
#include <QTest>

using namespace bw;
using namespace bw::output;
using bw::test::TempWorkDir;
using bw::test::runTool;

namespace {

// The shipped layouts in the reports folder of `dir`, as installed.
bool installLayouts(const TempWorkDir &dir)
{
    appFolders().reptpath = dir.filePath(QStringLiteral("reports"));
    appFolders().custpath = dir.filePath(QStringLiteral("custom"));
    QString error;
    if (!shippedlayouts::install(appFolders().reptpath, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    // A successful install is not enough: the list of shipped layouts must also hold the one for
    // the error report, or the caller's QVERIFY stops the test here.
    return shippedlayouts::names().contains(QStringLiteral("rpterr.frx"));
}

// Prints a row of the error log to a PDF file and returns the PDF's text.
QString printedText(const TempWorkDir &dir, const QString &table, int row, const QVariantMap &whole = {})
{
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    // Takes the place of choosing a printer: it turns the printer into a PDF file and returns true
    // to go on. It holds `pdf` by reference, so it must not outlive this function.
    hooks().choosePrinter = [&pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    const bool printed = printErrorReport(table, row, whole);
    // Clears the hook while `pdf` still exists, and on a failed print too, since the result is
    // looked at later.
    resetHooks();
    bool ok = false;
    // The last argument "-" sends the text to standard output. A failed print or a failed tool
    // both give an empty string, which the callers' contains() checks reject.
    const QString text = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &ok));
    return printed && ok ? text : QString();
}

} // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT
private slots:
    void printsOneErrorRow();
    void printsTheWholeMessage();
    void missingLayoutIsReported();
};

void ErrorReportTest::printsOneErrorRow()
{
    TempWorkDir dir;
    QVERIFY(installLayouts(dir));
    const QString table = dir.filePath(QStringLiteral("errorlog.dbf"));
    DbfTable log = DbfTable::create(table, {DbfField::numeric(QStringLiteral("NUMBER"), 10),
                                            DbfField::text(QStringLiteral("MESSAGE"), 120),
                                            DbfField::text(QStringLiteral("PROGRAM"), 60)});
    QVERIFY2(log.isOpen(), qPrintable(log.errorString()));
    // Row 0 is there to be left out: the test prints row 1 and checks that "first" is not on the
    // page.
    QVERIFY(log.append({{QStringLiteral("NUMBER"), 1}, {QStringLiteral("MESSAGE"), QStringLiteral("first")},
                        {QStringLiteral("PROGRAM"), QStringLiteral("a")}}));
    QVERIFY(log.append({{QStringLiteral("NUMBER"), 1705},
                        {QStringLiteral("MESSAGE"), QStringLiteral("File access is denied <sessions>")},
                        {QStringLiteral("PROGRAM"), QStringLiteral("frmsessions.dosave")}}));
    log.close();

    ScopedScriptedPrompter prompter;
    const QString text = printedText(dir, table, 1);
    QVERIFY(prompter.asked().isEmpty());
    QVERIFY(text.contains(QStringLiteral("Error Report")));
    QVERIFY(text.contains(QStringLiteral("1705")));
    // The angle brackets have to reach the page as text and not be taken for markup.
    QVERIFY(text.contains(QStringLiteral("File access is denied <sessions>")));
    QVERIFY(text.contains(QStringLiteral("frmsessions.dosave")));
    QVERIFY(!text.contains(QStringLiteral("first")));
    QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
    appFolders() = AppFolders();
}

void ErrorReportTest::printsTheWholeMessage()
{
    TempWorkDir dir;
    QVERIFY(installLayouts(dir));
    const QString table = dir.filePath(QStringLiteral("errorlog.dbf"));
    // MESSAGE holds 20 characters, while the message below has 33, so the table cannot keep it
    // whole.
    DbfTable log = DbfTable::create(table, {DbfField::numeric(QStringLiteral("NUMBER"), 10),
                                            DbfField::text(QStringLiteral("MESSAGE"), 20),
                                            DbfField::text(QStringLiteral("PROGRAM"), 60)});
    QVERIFY(log.isOpen());
    const QString message = QStringLiteral("File 'Ярослав.dbf' does not exist");
    QVERIFY(log.append({{QStringLiteral("NUMBER"), 1}, {QStringLiteral("MESSAGE"), message},
                        {QStringLiteral("PROGRAM"), QStringLiteral("frmclients.load")}}));
    log.close();
    // Makes sure the stored row really lacks the name; otherwise the check on the printed text
    // would prove nothing about `whole`.
    QVERIFY(!DbfTable::open(table).record(0).value(QStringLiteral("MESSAGE")).toString().contains(QStringLiteral("Ярослав")));

    ScopedScriptedPrompter prompter;
    // The map supplies the full MESSAGE, while PROGRAM is not in it and so has to come from the
    // row.
    const QString text = printedText(dir, table, 0, {{QStringLiteral("MESSAGE"), message}});
    QVERIFY2(text.contains(message), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("frmclients.load")));
    appFolders() = AppFolders();
}

void ErrorReportTest::missingLayoutIsReported()
{
    TempWorkDir dir;
    // Nothing was installed into this folder, so neither path leads to a layout.
    appFolders().reptpath = dir.path();
    appFolders().custpath = dir.path();
    QVERIFY(!printErrorReport(dir.filePath(QStringLiteral("errorlog.dbf")), 0));
    appFolders() = AppFolders();
}

QTEST_MAIN(ErrorReportTest)
#include "tst_errorreport.moc"
