/*
 * Builds reports from a layout file and in-memory rows, and checks what comes out. One test goes
 * the whole way, from buildReport through writePdf to text read back with pdftotext, and looks at
 * the pages one by one; the other two stop at buildReport and check its HTML or its error. The
 * layouts are written to a TempWorkDir first because buildReport takes a path.
 */
#include "output/engine/memoryrows.h"
#include "output/engine/reportbuilder.h"
#include "output/engine/reportrecords.h"
#include "output/writers/pdfexport.h"
#include "tempworkdir.h"

#include <QDate>
#include <QTest>

using namespace bw::output;
using bw::test::TempWorkDir;
using bw::test::runTool;

namespace {

// The values come from several places: heading is the title given to buildReport, studio_info a
// record in scope, the row fields the MemoryRows, and totals and page numbers the engine. The
// header cells sit in a thead, which the test expects to find on every page.
const char *layoutText = R"(<!--@style-->
td, th { padding: 2px; }
<!--@pageheader-->
<p><b>{{heading}}</b> for {{studio_info.studio_nme}}</p>
<!--@body-->
<table width="100%">
<thead><tr><th>Client</th><th>Date</th><th>Amount</th></tr></thead>
{{#rows}}<tr><td>{{artist_nme}}</td><td>{{sess_dte}}</td><td>{{inv_amt}}</td></tr>
{{/rows}}
</table>
<p>Total {{totals.inv_amt}}</p>
<!--@pagefooter-->
<p>Page {{page}} of {{pages}}</p>
)";

QString pageText(const QString &pdf, int page)
{
    // Setting both -f and -l to the same number limits the output to one page, counted from 1. The
    // -layout option keeps table cells side by side on a line, which the column patterns need, and
    // the final dash sends the text to standard output. If the tool fails the result is an empty
    // string, so the callers' contains checks fail.
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                    QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")},
                                   &ok);
    return ok ? QString::fromUtf8(out) : QString();
}

} // namespace

class ReportPdfTest : public QObject {
    Q_OBJECT
private slots:
    void pagesCarryHeaderFooterAndHeadings();
    void valuesAreEscaped();
    void malformedLayoutIsRefused();
};

void ReportPdfTest::pagesCarryHeaderFooterAndHeadings()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("sessionlist.frx"), layoutText);
    MemoryRows rows({QStringLiteral("artist_nme"), QStringLiteral("sess_dte"), QStringLiteral("inv_amt")});
    // 150 rows are enough to need more than one page. Numbers are padded to three digits, so 7
    // becomes "Artist 007" and no name is the beginning of another.
    for (int i = 1; i <= 150; ++i)
        rows.append({QStringLiteral("Artist %1").arg(i, 3, 10, QLatin1Char('0')), QDate(2026, 2, 3),
                     QStringLiteral("10.005")});
    // A scope object: it has to stay alive while the report is built, so it is a named local and
    // not a temporary.
    ReportRecordScope studio(QStringLiteral("studio_info"),
                             {{QStringLiteral("studio_nme"), QStringLiteral("Copper Room")}});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("sessionlist.frx")), rows,
                              QStringLiteral("Session List"), &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY2(writePdf(*report, pdf, QStringLiteral("Session List"), &error), qPrintable(error));
    const int pages = report->pageCount();
    QVERIFY(pages >= 2);
    for (int page = 1; page <= pages; ++page) {
        const QString text = pageText(pdf, page);
        QVERIFY2(text.contains(QStringLiteral("Session List for Copper Room")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Client\\s+Date\\s+Amount"))),
                 qPrintable(text));
    }
    // Shows the formatting: the date 2026-02-03 appears month first, and 10.005 is rounded up to
    // 10.01.
    QVERIFY(pageText(pdf, 1).contains(QRegularExpression(QStringLiteral("Artist 001\\s+02/03/2026\\s+10.01"))));
    QVERIFY(pageText(pdf, pages).contains(QStringLiteral("Artist 150")));
    // The total is summed from the unrounded amounts: 150 x 10.005 = 1,500.75. Adding the printed
    // 10.01 values would give 1,501.50.
    QVERIFY(pageText(pdf, pages).contains(QStringLiteral("Total 1,500.75")));
}

void ReportPdfTest::valuesAreEscaped()
{
    TempWorkDir dir;
    // With no band markers in the file, the whole text counts as the body, which is why the check
    // asks for BandKind::Body. The square brackets mark where the value begins and ends.
    dir.write(QStringLiteral("a.frx"), "{{#rows}}<p>[{{artist_nme}}]</p>{{/rows}}");
    MemoryRows rows({QStringLiteral("artist_nme")});
    rows.append({QStringLiteral("<b>Rock & Roll</b>")});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("a.frx")), rows, QString(), &error);
    QVERIFY(report);
    // Data must arrive as text. Unescaped, the b tags would turn into bold type and vanish from
    // the output.
    QVERIFY(report->bandHtml(BandKind::Body, -1).contains(QStringLiteral("[&lt;b&gt;Rock &amp; Roll&lt;/b&gt;]")));
}

void ReportPdfTest::malformedLayoutIsRefused()
{
    TempWorkDir dir;
    // The rows section is not closed. The row set is empty as well, so the refusal has to come
    // from the layout itself and not from filling in data.
    dir.write(QStringLiteral("bad.frx"), "{{#rows}}<p>{{artist_nme}}</p>");
    MemoryRows rows({QStringLiteral("artist_nme")});
    QString error;
    QVERIFY(!buildReport(dir.filePath(QStringLiteral("bad.frx")), rows, QString(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("The body of the report layout is malformed")), qPrintable(error));
}

QTEST_MAIN(ReportPdfTest)
#include "tst_reportpdf.moc"
