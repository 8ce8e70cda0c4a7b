/*
 * Compares two ways of producing a report band by painting both into images and counting the
 * pixels that differ. A CellTemplate, made from a row of marker characters, places texts into the
 * cells and must match a DocumentBand laid out from the same row as HTML. The other test changes
 * the numbers of a finished band in place with renumber and compares it with a band laid out
 * afresh.
 */
#include "output/engine/bandlayout.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace bw::output;

namespace {

const char *style = "td { padding: 2px 6px 2px 0; vertical-align: top; } .dim { color: #555555; }";

// Five values fill four cells, the last two sharing one. They go to arg in a single call because
// chained calls would also replace a %2 that came in with an earlier value.
QString rowHtml(const QStringList &values)
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr><td width=\"30%\">%1</td>"
                          "<td width=\"20%\" align=\"right\">%2</td><td width=\"15%\" align=\"center\">%3</td>"
                          "<td width=\"35%\"><b>%4</b> <span class=\"dim\">%5</span></td></tr></table>")
        .arg(values.value(0), values.value(1), values.value(2), values.value(3), values.value(4));
}

QImage paintBand(const LaidBand &band, qreal width)
{
    QImage image(qCeil(width), qCeil(band.height()) + 1, QImage::Format_RGB32);
    // The resolution must be set before the painter starts, so that fonts scale as on the page
    // device. The fill is needed because a new QImage holds undefined pixels.
    image.setDotsPerMeterX(pageDevice().dotsPerMeterX());
    image.setDotsPerMeterY(pageDevice().dotsPerMeterY());
    image.fill(Qt::white);
    QPainter painter(&image);
    band.paint(painter, 0, 0, band.height());
    return image;
}

// Counts pixels whose grey differs by more than 64, which passes over slight differences in edge
// smoothing, and sets ink to the number of dark pixels in a. The dim text, #555555, has grey 85
// and counts as dark. Only the area common to both images is compared, so callers check the
// heights themselves.
int differingPixels(const QImage &a, const QImage &b, int *ink)
{
    int differ = 0;
    *ink = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            const int ga = qGray(a.pixel(x, y));
            *ink += ga < 128;
            differ += std::abs(ga - qGray(b.pixel(x, y))) > 64;
        }
    return differ;
}

} // namespace

// Rows of one line per cell: the cells placed from the font's advances
// must be where the rich text layout puts them.
class CellTemplateTest : public QObject {
    Q_OBJECT
private slots:
    void rowLooksAsTheDocumentLaysItOut_data();
    void rowLooksAsTheDocumentLaysItOut();
    void renumberedBandIsTheNewText_data();
    void renumberedBandIsTheNewText();
};

void CellTemplateTest::rowLooksAsTheDocumentLaysItOut_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::newRow("latin") << QStringList{QStringLiteral("Zoë Åström"), QStringLiteral("1,234.50"), QStringLiteral("Yes"),
                                          QStringLiteral("Łódź"), QStringLiteral("office affluent")};
    QTest::newRow("greek and cyrillic") << QStringList{QStringLiteral("Σωκράτης Παππάς"), QStringLiteral("7.25"),
                                                       QStringLiteral("No"), QStringLiteral("Дмитрий"),
                                                       QStringLiteral("Ёлка")};
    // Cells the font's advances cannot place (another font, marks to
    // combine) are shaped beside those it can.
    QTest::newRow("another font") << QStringList{QStringLiteral("佐藤 Ken"), QStringLiteral("0.00"), QString(),
                                                 QStringLiteral("Ken"), QStringLiteral("e\u0301te\u0301")};
    QTest::newRow("empty") << QStringList{QString(), QString(), QString(), QString(), QString()};
}

void CellTemplateTest::rowLooksAsTheDocumentLaysItOut()
{
    QFETCH(QStringList, values);
    const qreal width = 2000;
    // Private-use characters, U+E000 to U+E004, mark the five places to fill, so they cannot be
    // confused with ordinary text.
    QStringList markers;
    for (int i = 0; i < 5; ++i)
        markers << QString(QChar(char16_t(0xE000 + i)));
    auto tmpl = CellTemplate::make(rowHtml(markers), QString::fromLatin1(style), width);
    QVERIFY(tmpl);
    const std::vector<QString> texts(values.begin(), values.end());
    auto direct = tmpl->layOut(texts);
    QVERIFY(direct);
    // layOut gets the texts as they are, but in the document they become part of the HTML and must
    // be escaped.
    QStringList escaped;
    for (const QString &v : values)
        escaped << v.toHtmlEscaped();
    const DocumentBand document(rowHtml(escaped), QString::fromLatin1(style), width, 0);
    QCOMPARE(direct->height(), document.height());
    int ink = 0;
    const int differ = differingPixels(paintBand(*direct, width), paintBand(document, width), &ink);
    QVERIFY(ink > 0 || values.join(QString()).isEmpty());
    // Integer division sets the limit: 5000 dark pixels allow 50 to differ, and fewer than 100
    // allow none, so the empty row must match exactly.
    QVERIFY2(differ <= ink / 100, qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differ).arg(ink)));
}

void CellTemplateTest::renumberedBandIsTheNewText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("renumbered");
    const QString footer = QStringLiteral("<hr/><table width=\"100%\"><tr><td>Copper Room 2</td>"
                                          "<td align=\"right\">Page %1 of %2</td></tr></table>");
    QTest::newRow("page number") << footer.arg(3).arg(12) << footer.arg(4).arg(12) << true;
    QTest::newRow("both numbers") << footer.arg(19).arg(20) << footer.arg(20).arg(20) << true;
    // Renumbering is expected only where digits of the visible text change and their count stays
    // the same. Going from 9 to 10 adds a digit, and the cases below change a tag, a character
    // reference or letters.
    QTest::newRow("longer number") << footer.arg(9).arg(12) << footer.arg(10).arg(12) << false;
    QTest::newRow("digit of a tag") << QStringLiteral("<p style=\"margin-left: 10px\">Page 1</p>")
                                    << QStringLiteral("<p style=\"margin-left: 90px\">Page 1</p>") << false;
    QTest::newRow("character reference") << QStringLiteral("<p>&#8211; 1</p>") << QStringLiteral("<p>&#8212; 1</p>") << false;
    QTest::newRow("text") << QStringLiteral("<p>Page 1</p>") << QStringLiteral("<p>Side 1</p>") << false;
}

void CellTemplateTest::renumberedBandIsTheNewText()
{
    QFETCH(QString, html);
    QFETCH(QString, next);
    QFETCH(bool, renumbered);
    const qreal width = 1500;
    DocumentBand band(html, QString::fromLatin1(style), width, 0);
    const QImage before = paintBand(band, width);
    QCOMPARE(band.renumber(html, next), renumbered);
    // After a refusal the band must still show the old html, so the reference is chosen by the
    // expected result.
    const DocumentBand fresh(renumbered ? next : html, QString::fromLatin1(style), width, 0);
    QCOMPARE(band.height(), fresh.height());
    int ink = 0;
    QCOMPARE(differingPixels(paintBand(band, width), paintBand(fresh, width), &ink), 0);
    QVERIFY(ink > 0);
    // Rules out a renumber that reports success but changes nothing; before was painted while the
    // band still had its old number.
    if (renumbered)
        QVERIFY(differingPixels(before, paintBand(band, width), &ink) > 0);
}

QTEST_MAIN(CellTemplateTest)
#include "tst_celltemplate.moc"
