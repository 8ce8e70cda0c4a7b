/*
 * Builds banded reports from layout files and in-memory rows, writes most of them as PDF and
 * checks the files from outside with pdftotext and pdfinfo. The usual path is a layout in a
 * temporary directory, MemoryRows with columns named after the layout's tags, buildReport,
 * writePdf, then a search in the extracted text. Studio details come from a ReportRecordScope that
 * stays in scope through building and writing. Some tests stop at the report object, and one
 * cancels the writing partway.
 */
#include "output/engine/memoryrows.h"
#include "output/engine/reportbuilder.h"
#include "output/engine/reportrecords.h"
#include "output/engine/shippedlayouts.h"
#include "output/writers/pdfexport.h"
#include "tempworkdir.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace bw::output;
using bw::test::TempWorkDir;
using bw::test::runTool;

namespace {

// Extracts the text of the whole PDF, or of a single page when page is 1 or more. A failed tool
// gives an empty string, so a check that some text is absent needs another beside it that finds
// text.
QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("pdftotext"), args, &ok);
    return ok ? QString::fromUtf8(out) : QString();
}

// Takes the count from the Pages line that pdfinfo prints; without such a line the result is -1, a
// count no PDF can have.
int pdfPages(const QString &pdf)
{
    bool ok = false;
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}, &ok));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Collects tag names in order of first appearance, each once. The pattern takes only lower-case
// letters, digits and underscores, so dotted tags such as studio_info.studio_nme are passed over;
// those are not columns of the rows.
QStringList tagNames(const QString &text)
{
    QStringList names;
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\s*([a-z_0-9]+)\\s*\\}\\}"));
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// Fields whose printed text is the value itself, so that each row's can
// be told apart.
bool printsAsWritten(const QString &field)
{
    static const QStringList typed{QStringLiteral("_dte"), QStringLiteral("_qty"), QStringLiteral("_flg"),
                                   QStringLiteral("_amt"), QStringLiteral("_num"), QStringLiteral("_pk"),
                                   QStringLiteral("_fk"),  QStringLiteral("_seq"), QStringLiteral("_val")};
    for (const QString &suffix : typed)
        if (field.endsWith(suffix))
            return false;
    return field != QLatin1String("rownumber") && field != QLatin1String("number")
           && field != QLatin1String("line_no") && field != QLatin1String("error_time");
}

QString detailOf(const QString &layoutText)
{
    const ReportLayout layout = ReportLayout::parse(layoutText);
    return layout.detail;
}

} // namespace

class BandedReportTest : public QObject {
    Q_OBJECT
private slots:
    void shippedLayoutPrintsEveryRowOnce_data();
    void shippedLayoutPrintsEveryRowOnce();
    void noLigaturesInTheTextLayer();
    void footerWithoutStudioName();
    void groupsCarryTheirTotals();
    void bandTallerThanAPageBreaks();
    void totalsAreExact();
    void typoInARowStaysCheap();
    void typoInAWholeBodyIsRefused();
    void cancelledPdfLeavesNoFile();
};

void BandedReportTest::shippedLayoutPrintsEveryRowOnce_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("rows");
    // Each layout gets enough rows to fill the three pages the test asks for.
    QTest::newRow("sessionlist") << "sessionlist" << 180;
    QTest::newRow("sessiondetails") << "sessiondetails" << 5;
    QTest::newRow("rpterr") << "rpterr" << 9;
}

void BandedReportTest::shippedLayoutPrintsEveryRowOnce()
{
    QFETCH(QString, layout);
    QFETCH(int, rows);
    TempWorkDir dir;
    QString error;
    QVERIFY2(shippedlayouts::install(dir.filePath(QStringLiteral("reports")), &error), qPrintable(error));
    const QString path = dir.filePath(QStringLiteral("reports/%1.frx").arg(layout));
    const QString text = QString::fromUtf8(dir.read(QStringLiteral("reports/%1.frx").arg(layout)));
    const QStringList fields = tagNames(detailOf(text));
    QVERIFY(!fields.isEmpty());
    MemoryRows print(fields);
    // Short and distinct, so that no value wraps in its column.
    const auto token = [&fields](const QString &field, int row) {
        // Column 2 of row 15 gives v2x15y. The closing y keeps row 1 from being found inside row
        // 15, and the leading v keeps column 2 apart from column 12, so counting a token is exact.
        return QStringLiteral("v%1x%2y").arg(fields.indexOf(field)).arg(row);
    };
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        for (const QString &field : fields) {
            // Typed fields get a value of their kind: a date, a quantity, a flag or else the row
            // number. Their printed form may differ from the value or repeat between rows, so only
            // the token fields are searched for later.
            if (field.endsWith(QLatin1String("_dte")))
                values << QDate(2026, 3, 1).addDays(r);
            else if (field.endsWith(QLatin1String("_qty")))
                values << QStringLiteral("1.25");
            else if (field.endsWith(QLatin1String("_flg")))
                values << bool(r % 2);
            else if (!printsAsWritten(field))
                values << r;
            else
                values << token(field, r);
        }
        print.append(values);
    }
    ReportRecordScope studio(QStringLiteral("studio_info"), {{QStringLiteral("studio_nme"), QStringLiteral("Copper Room")}});
    auto report = buildReport(path, print, QStringLiteral("Heading"), &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY2(writePdf(*report, pdf, layout, &error), qPrintable(error));
    const int pages = report->pageCount();
    QCOMPARE(pdfPages(pdf), pages);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString all = pdfText(pdf);
    // Lies below any index, so the first row passes even when its token opens the text.
    qsizetype last = -1;
    for (int r = 0; r < rows; ++r) {
        for (const QString &field : fields) {
            if (!printsAsWritten(field))
                continue;
            const QString value = token(field, r);
            // A row lost at a page break counts 0 and one printed on both sides of it counts 2;
            // either fails.
            QVERIFY2(all.count(value) == 1, qPrintable(QStringLiteral("%1 appears %2 times").arg(value).arg(all.count(value))));
        }
        // Rows come in the order they were read.
        const QString first = token(fields.at(0), r);
        // Order can be checked only when the first column carries a token.
        if (printsAsWritten(fields.at(0))) {
            QVERIFY(all.indexOf(first) > last);
            last = all.indexOf(first);
        }
    }
    for (int page = 1; page <= pages; ++page) {
        const QString onPage = pdfText(pdf, page);
        QVERIFY2(onPage.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)), qPrintable(onPage));
        if (text.contains(QLatin1String("{{studio_info.studio_nme}} - ")))
            QVERIFY(onPage.contains(QStringLiteral("Copper Room - Heading")));
        // The column heading must be repeated on every page, and only once.
        if (layout == QLatin1String("sessionlist"))
            QCOMPARE(onPage.count(QStringLiteral("Description")), 1);
    }
}

void BandedReportTest::noLigaturesInTheTextLayer()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("l.frx"), "<!--@pageheader-->\n<p>{{studio_info.emailval}}</p>\n<!--@detail-->\n"
                                       "<table><tr><td>{{artist_nme}}</td></tr></table>\n");
    // The name and the address are full of ff, ffi and fl. If the PDF's text held ligature
    // characters for them, a search for the plain letters would find nothing.
    MemoryRows rows({QStringLiteral("artist_nme")});
    rows.append({QStringLiteral("The Fluffy Officers")});
    ReportRecordScope studio(QStringLiteral("studio_info"),
                             {{QStringLiteral("emailval"), QStringLiteral("office@fluffy-effects.example")}});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("l.frx")), rows, QString(), &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = dir.filePath(QStringLiteral("l.pdf"));
    QVERIFY2(writePdf(*report, pdf, QString(), &error), qPrintable(error));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("office@fluffy-effects.example")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("The Fluffy Officers")));
}

void BandedReportTest::footerWithoutStudioName()
{
    TempWorkDir dir;
    QString error;
    QVERIFY(shippedlayouts::install(dir.filePath(QStringLiteral("reports")), &error));
    MemoryRows rows({QStringLiteral("artist_nme")});
    rows.append({QStringLiteral("Solo")});
    // With no name to print, the dash that joins name and title must go too. The check that the
    // title is present comes first, because the absence check alone would also pass on an empty
    // extract.
    ReportRecordScope studio(QStringLiteral("studio_info"), {{QStringLiteral("studio_nme"), QString()}});
    auto report = buildReport(dir.filePath(QStringLiteral("reports/sessiondetails.frx")), rows,
                              QStringLiteral("Session Details"), &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = dir.filePath(QStringLiteral("d.pdf"));
    QVERIFY2(writePdf(*report, pdf, QString(), &error), qPrintable(error));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Session Details")));
    QVERIFY2(!text.contains(QStringLiteral("- Session Details")), qPrintable(text));
}

void BandedReportTest::groupsCarryTheirTotals()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("g.frx"), "<!--@groupheader artist_nme-->\n<p>Client {{artist_nme}}</p>\n"
                                       "<!--@detail-->\n<table><tr><td>{{sess_dsc}}</td><td>{{inv_amt}}</td></tr></table>\n"
                                       "<!--@groupfooter-->\n<p>Subtotal {{artist_nme}}: {{group.totals.inv_amt}} in {{group.count}}</p>\n"
                                       "<!--@summary-->\n<p>Total {{totals.inv_amt}}</p>\n");
    MemoryRows rows({QStringLiteral("artist_nme"), QStringLiteral("sess_dsc"), QStringLiteral("inv_amt")});
    // i / 40 puts 40 rows in each of Band0, Band1 and Band2. At 0.10 a row that makes 4.00 per
    // group and 12.00 in all.
    for (int i = 0; i < 120; ++i)
        rows.append({QStringLiteral("Band%1").arg(i / 40), QStringLiteral("Take %1").arg(i), QStringLiteral("0.10")});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("g.frx")), rows, QString(), &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = dir.filePath(QStringLiteral("g.pdf"));
    QVERIFY2(writePdf(*report, pdf, QString(), &error), qPrintable(error));
    QVERIFY(report->pageCount() >= 2);
    const QString text = pdfText(pdf);
    for (int g = 0; g < 3; ++g) {
        // Exactly one also rules out a header printed again after a page break inside the group.
        QCOMPARE(text.count(QStringLiteral("Client Band%1").arg(g)), 1);
        QCOMPARE(text.count(QStringLiteral("Subtotal Band%1: 4.00 in 40").arg(g)), 1);
    }
    QVERIFY(text.indexOf(QStringLiteral("Subtotal Band0")) < text.indexOf(QStringLiteral("Client Band1")));
    // The capital T matters: Subtotal holds only a lower-case total, so this can match the summary
    // line alone.
    QVERIFY(text.contains(QStringLiteral("Total 12.00")));
}

void BandedReportTest::bandTallerThanAPageBreaks()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("t.frx"), "<!--@pagefooter-->\n<p>Page {{page}} of {{pages}}</p>\n"
                                       "<!--@detail-->\n<p>{{artist_nme}}</p><pre>{{sess_txt}}</pre>\n");
    MemoryRows rows({QStringLiteral("artist_nme"), QStringLiteral("sess_txt")});
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("note line %1").arg(i, 3, 10, QLatin1Char('0'));
    rows.append({QStringLiteral("Short before"), QStringLiteral("x")});
    rows.append({QStringLiteral("Long notes"), lines.join(QLatin1Char('\n'))});
    rows.append({QStringLiteral("Short after"), QStringLiteral("y")});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("t.frx")), rows, QString(), &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    QVERIFY2(writePdf(*report, pdf, QString(), &error), qPrintable(error));
    const int pages = report->pageCount();
    QVERIFY(pages >= 3);
    const QString text = pdfText(pdf);
    // Each of the 150 lines must come through the page breaks inside the band once: none cut away,
    // none drawn on two pages.
    for (const QString &line : lines)
        QCOMPARE(text.count(line), 1);
    // The long band starts on a page of its own.
    QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("Short before")));
    QVERIFY(!pdfText(pdf, 1).contains(QStringLiteral("Long notes")));
    // arg replaces both places marked %1, so with 4 pages the last one must read Page 4 of 4.
    QVERIFY(pdfText(pdf, pages).contains(QStringLiteral("Page %1 of %1").arg(pages)));
}

void BandedReportTest::totalsAreExact()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("s.frx"), "<!--@detail-->\n<p>{{inv_amt}}</p>\n<!--@summary-->\n"
                                       "<p>Sum {{totals.inv_amt}} and {{totals.sess_qty}}</p>\n");
    // Amounts alternate between 0.20 and 0.10, 1500 rows of each, so the sum is 300.00 + 150.00 =
    // 450.00. The quantity arrives as a double, 3000 times 0.1, and must still total 300.00.
    MemoryRows rows({QStringLiteral("inv_amt"), QStringLiteral("sess_qty")});
    // 0.1 and 0.2 are not exact in binary; a million rows of 0.01 would drift.
    for (int i = 0; i < 3000; ++i)
        rows.append({i % 2 ? QStringLiteral("0.10") : QStringLiteral("0.20"), 0.1});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("s.frx")), rows, QString(), &error);
    QVERIFY2(report, qPrintable(error));
    QVERIFY(report->pageCount() > 1);
    QVERIFY2(report->bandHtml(BandKind::Summary, -1).contains(QStringLiteral("Sum 450.00 and 300.00")),
             qPrintable(report->bandHtml(BandKind::Summary, -1)));
}

void BandedReportTest::typoInARowStaysCheap()
{
    TempWorkDir dir;
    // The broken tag sits in the detail band, so it recurs with each row but stays within that
    // row's own small piece of HTML. Such a report must still be laid out.
    dir.write(QStringLiteral("y.frx"), "<!--@detail-->\n<table><trF<th>{{artist_nme}}</th><td>x</td></tr></table>\n");
    MemoryRows rows({QStringLiteral("artist_nme")});
    for (int i = 0; i < 60; ++i)
        rows.append({QStringLiteral("Row %1").arg(i)});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("y.frx")), rows, QString(), &error);
    QVERIFY2(report, qPrintable(error));
    QVERIFY2(report->pageCount() >= 1, qPrintable(report->errorString()));
}

void BandedReportTest::typoInAWholeBodyIsRefused()
{
    TempWorkDir dir;
    // This layout has no band markers: the rows section repeats the broken tag 40 times inside a
    // single table, so the damage is not confined to one row's HTML.
    dir.write(QStringLiteral("sessionlist.frx"), "<table>{{#rows}}<trF<th>{{artist_nme}}</th><td>x</td></tr>{{/rows}}</table>\n");
    MemoryRows rows({QStringLiteral("artist_nme")});
    for (int i = 0; i < 40; ++i)
        rows.append({QStringLiteral("Row %1").arg(i)});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("sessionlist.frx")), rows, QString(), &error);
    // buildReport still succeeds here. The refusal shows once pages are asked for, as a page count
    // of -1 with the reason in errorString.
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), -1);
    QVERIFY2(report->errorString().startsWith(QStringLiteral("The body of the report layout sessionlist.frx cannot be laid out")),
             qPrintable(report->errorString()));
    QVERIFY(report->errorString().contains(QStringLiteral("<trf>")));
}

void BandedReportTest::cancelledPdfLeavesNoFile()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("c.frx"), "<!--@detail-->\n<table><tr><td>{{artist_nme}}</td></tr></table>\n");
    MemoryRows rows({QStringLiteral("artist_nme")});
    for (int i = 0; i < 400; ++i)
        rows.append({QStringLiteral("Row %1").arg(i)});
    QString error;
    auto report = buildReport(dir.filePath(QStringLiteral("c.frx")), rows, QString(), &error);
    QVERIFY(report);
    const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
    int seen = 0;
    // The callback lets writing go on at 1 and stops it at 2. A further call with a higher count
    // would change seen, so the value 2 shows that writing ended there.
    QVERIFY(!writePdf(*report, pdf, QString(), &error, [&seen](int done, int) {
        seen = done;
        return done < 2;
    }));
    QCOMPARE(seen, 2);
    QVERIFY(!QFile::exists(pdf));
    // Also covers a partly written file under a longer name that starts with c.pdf; QDir::Hidden
    // makes entryList include hidden files.
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("c.pdf*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Laying out text needs fonts and so a GUI application object, which the guiless main would not
// create.
QTEST_MAIN(BandedReportTest)
#include "tst_bandedreport.moc"
