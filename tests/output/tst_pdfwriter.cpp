/*
 * Writes reports with writePdf() and has outside tools read the files back: pdftotext for the
 * text, pdfinfo, pdffonts, pdfimages and qpdf for the structure, and pdftoppm for the look of a
 * page. build() installs the shipped layouts in a temporary folder, fills one with made-up rows
 * and leaves the finished report in a Report. The tests then compare the file with the rows, with
 * the same report written by Qt's own PDF writer, or with the signs that Qt's writer was used
 * instead.
 */
#include "output/engine/memoryrows.h"
#include "output/engine/pagesource.h"
#include "output/engine/reportbuilder.h"
#include "output/engine/reportlayout.h"
#include "output/engine/reportrecords.h"
#include "output/engine/shippedlayouts.h"
#include "output/writers/pdfexport.h"
#include "tempworkdir.h"

#include <QDate>
#include <QFontDatabase>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

using namespace bw::output;
using bw::test::TempWorkDir;
using bw::test::runTool;

namespace {

QString tool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    return QString::fromUtf8(runTool(program, arguments, ok));
}

// The text layer with white space made single spaces: a name wrapped in
// its column reads as one.
QString pdfText(const QString &pdf)
{
    return tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
}

// The same report through Qt's own PDF writer, to compare with.
bool writeWithQt(PageSource &report, const QString &path)
{
    // Shares printPages() and the page set-up with the report's other output, so differences in
    // the result come from the PDF writers and not from the layout of the page.
    QPdfWriter writer(path);
    writer.setResolution(PageDpi);
    setUpPage(writer);
    QString error;
    return printPages(report, writer, &error);
}

// Pixels darker than mid-grey on a page rendered at a low resolution:
// missing glyphs, lines or misplaced text change it.
int inkOf(const QString &pdf, int page, const QString &dir)
{
    // With -gray and -singlefile pdftoppm adds just ".pgm" to this name and no page number. Calls
    // with the same folder overwrite the one file, so the image is read before the next call.
    const QString base = dir + QStringLiteral("/ink");
    bool ok = false;
    tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-gray"),
                                      QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                      QString::number(page), QStringLiteral("-singlefile"), pdf, base},
         &ok);
    QImage image(base + QStringLiteral(".pgm"));
    // -1 cannot be a count of pixels, so callers can tell a failed rendering from a blank page.
    if (!ok || image.isNull())
        return -1;
    // One byte per pixel from here on, which is what lets the loop read a scan line as grey
    // values, 0 for black to 255 for white.
    image = image.convertToFormat(QImage::Format_Grayscale8);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            ink += line[x] < 128;
    }
    return ink;
}

// Lists the field names in a piece of layout, once each and in order of first appearance. Section
// tags such as {{#rows}} do not match, because the pattern allows just lower-case letters, digits
// and underscores in a name.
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

// Rows for a shipped layout: dates, numbers and flags where the layout
// formats them, `name(row)` in its name field, tokens in the others.
MemoryRows rowsFor(const QString &layoutText, int count, const std::function<QString(int)> &name)
{
    // Fields are taken from the detail band alone; tags in headings and footers are not row data.
    const QStringList fields = tagNames(ReportLayout::parse(layoutText).detail);
    MemoryRows rows(fields);
    // The name goes in one field only, so that each shows once per row.
    QString named = fields.contains(QStringLiteral("artist_nme")) ? QStringLiteral("artist_nme") : QString();
    // Without an artist_nme the first field ending in _nme takes the name; later ones get tokens
    // like other text.
    for (const QString &field : fields)
        if (named.isEmpty() && field.endsWith(QLatin1String("_nme")))
            named = field;
    for (int r = 0; r < count; ++r) {
        QVariantList values;
        // One value is added per field, in the order of `fields`, because the values are matched
        // to the columns by position. Endings are tried before the name field, and what is left
        // gets a token of field and row: field 3 of row 12 reads "v3x12y".
        for (const QString &field : fields) {
            if (field.endsWith(QLatin1String("_dte")))
                values << QDate(2026, 3, 1).addDays(r);
            else if (field.endsWith(QLatin1String("_qty")) || field.endsWith(QLatin1String("_amt")))
                values << 1.5 + r;
            else if (field.endsWith(QLatin1String("_flg")))
                values << bool(r % 2);
            else if (field.endsWith(QLatin1String("_pk")) || field.endsWith(QLatin1String("_fk")))
                values << r;
            else if (field == named)
                values << name(r);
            else
                values << QStringLiteral("v%1x%2y").arg(fields.indexOf(field)).arg(r);
        }
        rows.append(values);
    }
    return rows;
}

const QStringList &names()
{
    // Short enough to fit the client column: a wrapped name reads back in
    // pieces wherever the reader puts the next line. The last has a mark
    // the shaper combines, so its text goes beside the glyphs.
    static const QStringList list{QStringLiteral("Zoë Åström"), QStringLiteral("Łódź Office"),
                                  QStringLiteral("Σωκράτης"), QStringLiteral("Waffle ffi"),
                                  QStringLiteral("Plain Row"), QStringLiteral("Dvořák e\u0301")};
    return list;
}

// The names repeat after six rows, and the row number keeps them apart: row 7 takes the second
// name and gives "Łódź Office 007". Three digits mean that, below row 1000, one row's text is not
// found inside another's.
QString nameOf(int row)
{
    return names().at(row % names().size()) + QStringLiteral(" %1").arg(row, 3, 10, QLatin1Char('0'));
}

// Keeps together what a report needs while it is drawn. Members are destroyed from the last to the
// first, so the report goes before the rows it was built on, and the folder goes last. Moving them
// changes that order.
struct Report {
    TempWorkDir dir;
    // Supplies the studio record for as long as the Report lives.
    ReportRecordScope studio{QStringLiteral("studio_info"), {{QStringLiteral("studio_nme"), QStringLiteral("Copper Room")}}};
    std::unique_ptr<MemoryRows> rows;
    std::unique_ptr<BandedReport> report;
};

// Fills `r` with a report over a shipped layout, with `style` added to the layout's own styles if
// given. It returns nothing because QVERIFY2 leaves a function with a plain return.
void build(Report &r, const QString &layout, int rows, const std::function<QString(int)> &name,
           const QString &style = QString())
{
    QString error;
    QVERIFY2(shippedlayouts::install(r.dir.filePath(QStringLiteral("reports")), &error), qPrintable(error));
    const QString path = r.dir.filePath(QStringLiteral("reports/%1.frx").arg(layout));
    QString text = QString::fromUtf8(r.dir.read(QStringLiteral("reports/%1.frx").arg(layout)));
    if (!style.isEmpty()) {
        // Goes in right after the style marker. The changed text is written back to the file
        // because buildReport() is given the path, not the text.
        text.replace(QStringLiteral("<!--@style-->\n"), QStringLiteral("<!--@style-->\n") + style + QLatin1Char('\n'));
        r.dir.write(QStringLiteral("reports/%1.frx").arg(layout), text.toUtf8());
    }
    // The rows are stored in `r` first, and the report is then built on that stored object.
    r.rows = std::make_unique<MemoryRows>(rowsFor(text, rows, name));
    r.report = buildReport(path, *r.rows, QStringLiteral("Heading"), &error);
    QVERIFY2(r.report, qPrintable(error));
}

} // namespace

class PdfWriterTest : public QObject {
    Q_OBJECT
private slots:
    void everyRowOnceInReadingOrder();
    void fileIsSoundWithSubsetFonts();
    void pagesLookAsQtWritesThem_data();
    void pagesLookAsQtWritesThem();
    void imageWrittenOnceForEveryPage();
    void fontTheWriterCannotEmbedTakesQtsWriter_data();
    void fontTheWriterCannotEmbedTakesQtsWriter();
};

void PdfWriterTest::everyRowOnceInReadingOrder()
{
    Report r;
    build(r, QStringLiteral("sessionlist"), 120, nameOf);
    const QString pdf = r.dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    QVERIFY2(writePdf(*r.report, pdf, QStringLiteral("Session List"), &error), qPrintable(error));
    // The producer's name shows that the file came from this writer and not from Qt's, which
    // writePdf() can turn to for some fonts.
    QVERIFY(tool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Producer:\\s+Brindlework"))));
    const QString text = pdfText(pdf);
    qsizetype last = -1;
    for (int row = 0; row < 120; ++row) {
        const QString name = nameOf(row);
        // Found after the row before it and, by the next check, not a second time. Together they
        // catch lost rows, repeated rows at a page break and text written out of order.
        const qsizetype at = text.indexOf(name);
        QVERIFY2(at > last, qPrintable(name));
        QVERIFY2(text.indexOf(name, at + 1) < 0, qPrintable(name));
        last = at;
    }
    QVERIFY(text.contains(QStringLiteral("Page 1 of")));
    // U+FB00 and U+FB03 are the ligatures ff and ffi. The font may draw "Waffle ffi" with them,
    // but the text has to read back as separate letters, or a search for the word would fail.
    QVERIFY(!text.contains(QChar(0xFB00)) && !text.contains(QChar(0xFB03)));
}

void PdfWriterTest::fileIsSoundWithSubsetFonts()
{
    Report r;
    build(r, QStringLiteral("sessionlist"), 200, nameOf);
    const QString pdf = r.dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    QVERIFY2(writePdf(*r.report, pdf, QStringLiteral("Session List"), &error), qPrintable(error));
    bool ok = false;
    // qpdf reads the whole structure and returns an error code when it finds something wrong,
    // which viewers often put up with silently.
    const QString check = tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &ok);
    QVERIFY2(ok, qPrintable(check));
    const QString info = tool(QStringLiteral("pdfinfo"), {pdf});
    // The line feed after the number stops a count of 1 from matching 10 or more.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(r.report->pageCount()))), qPrintable(info));
    // US Letter, 8.5 by 11 inches at 72 points to the inch.
    QVERIFY2(info.contains(QStringLiteral("612 x 792 pts (letter)")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Session List"))), qPrintable(info));
    // The first two lines of pdffonts are the headings and a row of dashes.
    const QStringList fonts = tool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &font : fonts) {
        // name type encoding emb sub uni: embedded, subset, with its text.
        QVERIFY2(font.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ +CID TrueType +Identity-H +yes yes yes"))),
                 qPrintable(font));
    }
}

// Row counts are chosen per layout; the comparison looks at no more than the first three pages.
void PdfWriterTest::pagesLookAsQtWritesThem_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("rows");
    QTest::newRow("sessionlist") << "sessionlist" << 70;
    QTest::newRow("invoice") << "invoice" << 30;
    QTest::newRow("clientlist") << "clientlist" << 60;
}

void PdfWriterTest::pagesLookAsQtWritesThem()
{
    QFETCH(QString, layout);
    QFETCH(int, rows);
    Report r;
    build(r, layout, rows, nameOf);
    const QString ours = r.dir.filePath(QStringLiteral("ours.pdf"));
    const QString qts = r.dir.filePath(QStringLiteral("qts.pdf"));
    QString error;
    QVERIFY2(writePdf(*r.report, ours, layout, &error), qPrintable(error));
    // Draws the same report a second time, so writePdf() must leave it fit for drawing again.
    QVERIFY(writeWithQt(*r.report, qts));
    // From the second page on, the page header and column heading are drawn
    // from what the first pages kept.
    for (int page = 1; page <= qMin(3, r.report->pageCount()); ++page) {
        const int mine = inkOf(ours, page, r.dir.path());
        const int theirs = inkOf(qts, page, r.dir.path());
        // A reference page that is blank or could not be rendered (-1) would make the comparison
        // worthless. Above 1000 the 4 per cent below is a real margin: 5000 dark pixels allow a
        // difference of less than 200.
        QVERIFY2(theirs > 1000, qPrintable(QString::number(theirs)));
        // Within a few per cent: the same glyphs, lines and places.
        QVERIFY2(std::abs(mine - theirs) < theirs * 0.04,
                 qPrintable(QStringLiteral("page %1: %2 dark pixels, Qt's writer %3").arg(page).arg(mine).arg(theirs)));
    }
}

// A picture in the page header is drawn again on each page, but its data should be in the file a
// single time and be referred to from there.
void PdfWriterTest::imageWrittenOnceForEveryPage()
{
    Report r;
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    // Paints 100 by 40 pixels in the middle and leaves a transparent edge of 10 on every side,
    // which gives the writer a reason to keep a mask.
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 110; ++x)
            logo.setPixelColor(x, y, QColor(20, 60, 160));
    // Used here for the installed layout, which is then changed to show the picture. The report
    // under test is built afresh below, since the one in `r` was made from the layout without it.
    build(r, QStringLiteral("sessionlist"), 120, nameOf);
    QVERIFY(logo.save(r.dir.filePath(QStringLiteral("logo.png"))));
    const QString path = r.dir.filePath(QStringLiteral("reports/sessionlist.frx"));
    QString text = QString::fromUtf8(r.dir.read(QStringLiteral("reports/sessionlist.frx")));
    // Puts the picture before the heading of the page header, at its own size and with an absolute
    // path.
    text.replace(QStringLiteral("<td><h1>{{heading}}</h1>"),
                 QStringLiteral("<td><img src=\"%1\" width=\"120\" height=\"60\"/><h1>{{heading}}</h1>")
                     .arg(r.dir.filePath(QStringLiteral("logo.png"))));
    r.dir.write(QStringLiteral("reports/sessionlist.frx"), text.toUtf8());
    MemoryRows print = rowsFor(text, 120, nameOf);
    QString error;
    // Declared after `print`, and so destroyed before the rows it was built on.
    auto report = buildReport(path, print, QStringLiteral("Heading"), &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = r.dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY2(writePdf(*report, pdf, QString(), &error), qPrintable(error));
    // With a single page, one picture object would prove nothing.
    QVERIFY(report->pageCount() >= 2);
    // page num type width height color comp bpc enc interp object ...
    const QStringList images = tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    QSet<QString> objects;
    QSet<int> pages;
    for (const QString &line : images) {
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        // Cell 10 is read below; a line with fewer cells is not in the expected form.
        QVERIFY(cells.size() > 11);
        // The mask has its own lines in the list and would count as a second object.
        if (cells.at(2) != QLatin1String("image"))
            continue;
        QCOMPARE(cells.at(3), QStringLiteral("120"));
        QCOMPARE(cells.at(4), QStringLiteral("60"));
        pages.insert(cells.at(0).toInt());
        objects.insert(cells.at(10));
    }
    // The picture shows on every page, yet by the next check those pages refer to one object
    // number.
    QCOMPARE(pages.size(), report->pageCount());
    QCOMPARE(objects.size(), 1);
    // The transparent edge is kept as a soft mask.
    QVERIFY(tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).contains(QStringLiteral("smask")));
    const int ink = inkOf(pdf, 1, r.dir.path());
    QVERIFY(ink > 0);
}

// Two kinds of font that send writePdf() to Qt's writer. The names are in characters the family
// can be expected to have, so the text can be read back.
void PdfWriterTest::fontTheWriterCannotEmbedTakesQtsWriter_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("name");
    // Noto Sans CJK keeps its outlines as CFF, which this writer does not
    // embed.
    QTest::newRow("outlines in CFF") << "Noto Sans CJK SC" << "normal" << "佐藤健";
    // A family of one regular face: its bold is drawn by emboldening the
    // outlines, which an embedded subset would not show.
    QTest::newRow("bold made up") << "DejaVu Math TeX Gyre" << "bold" << "Ångström";
}

void PdfWriterTest::fontTheWriterCannotEmbedTakesQtsWriter()
{
    QFETCH(QString, family);
    QFETCH(QString, weight);
    QFETCH(QString, name);
    // Without the family Qt would put another font in its place, and the test would no longer
    // reach the case it is for.
    if (!QFontDatabase::families().contains(family))
        QSKIP(qPrintable(family + QStringLiteral(" is not installed (scripts/install-deps.sh).")));
    Report r;
    const auto nameOfRow = [&name](int row) -> QString { return name + QStringLiteral(" %1").arg(row, 3, 10, QLatin1Char('0')); };
    // The layout's table cells and body text are set in the family under test, so the report
    // cannot be drawn without it.
    build(r, QStringLiteral("sessionlist"), 40, nameOfRow,
          QStringLiteral("td, th, body { font-family: \"%1\"; font-weight: %2; }").arg(family, weight));
    const QString pdf = r.dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    int painted = 0;
    // Counts the progress calls that know the number of pages, and returns true to let the writing
    // go on.
    QVERIFY2(writePdf(*r.report, pdf, QStringLiteral("Session List"), &error, [&](int, int pages) {
                 painted += pages > 0;
                 return true;
             }),
             qPrintable(error));
    // Written by Qt's writer instead, every page told, the text intact.
    QVERIFY(painted >= r.report->pageCount());
    const QString info = tool(QStringLiteral("pdfinfo"), {pdf});
    // The missing producer name is what shows that the other writer did the work.
    QVERIFY2(!info.contains(QRegularExpression(QStringLiteral("Producer:\\s+Brindlework"))), qPrintable(info));
    const QString text = pdfText(pdf);
    // A row written twice, once by each writer, or lost in the change between them would show in
    // the count.
    for (int row = 0; row < 40; ++row)
        QVERIFY2(text.count(nameOfRow(row)) == 1, qPrintable(nameOfRow(row)));
}

QTEST_MAIN(PdfWriterTest)
#include "tst_pdfwriter.moc"
