// Times a session list of 10,000 rows (or the count given as the first
// argument) written as PDF and as an Excel workbook, and, when
// LibreOffice is installed, its headless conversion of the same rows as
// HTML to PDF for comparison. Prints figures only.

#include "output/engine/memoryrows.h"
#include "output/engine/reportbuilder.h"
#include "output/writers/xlswriter.h"
#include "output/writers/pdfexport.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace bw::output;

namespace {

const char *layout = R"(<!--@style-->
th { text-align: left; border-bottom: 1px solid black; }
td, th { padding: 1px 4px; }
<!--@pageheader-->
<h2>{{heading}}</h2>
<!--@body-->
<table width="100%">
<thead><tr><th>Date</th><th>Time</th><th>Client</th><th>Type</th><th>Hours</th><th>Description</th></tr></thead>
{{#rows}}<tr><td>{{sess_dte}}</td><td>{{sess_tme}} {{ampm_cde}}</td><td>{{artist_nme}}</td><td>{{sestyp_dsc}}</td><td>{{sess_qty}}</td><td>{{sess_dsc}}</td></tr>
{{/rows}}</table>
<!--@pagefooter-->
<p>Page {{page}} of {{pages}}</p>
)";

void fill(MemoryRows &rows, int count)
{
    const QStringList types{QStringLiteral("Tracking"), QStringLiteral("Mixing"), QStringLiteral("Mastering"),
                            QStringLiteral("Rehearsal")};
    for (int i = 0; i < count; ++i)
        rows.append({QDate(2020, 1, 1).addDays(i % 2000), QStringLiteral("%1:%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                                              .arg((i * 15) % 60, 2, 10, QLatin1Char('0')),
                     i % 2 ? QStringLiteral("PM") : QStringLiteral("AM"), QStringLiteral("Artist %1").arg(i % 700),
                     types.at(i % 4), QString::number(1 + (i % 16) * 0.25, 'f', 2),
                     QStringLiteral("Session %1 of the album").arg(i)});
}

QString htmlOf(const MemoryRows &rows)
{
    QString html;
    QTextStream out(&html);
    out << "<html><body><h2>Session List</h2><table>";
    for (int r = 0; r < rows.rowCount(); ++r) {
        out << "<tr>";
        for (int f = 0; f < rows.fieldNames().size(); ++f)
            out << "<td>" << rows.value(r, f).toString().toHtmlEscaped() << "</td>";
        out << "</tr>\n";
    }
    out << "</table></body></html>";
    return html;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("sessionlist.frx")));
    if (!file.open(QIODevice::WriteOnly) || file.write(layout) < 0)
        return 1;
    file.close();

    MemoryRows rows({QStringLiteral("sess_dte"), QStringLiteral("sess_tme"), QStringLiteral("ampm_cde"),
                     QStringLiteral("artist_nme"), QStringLiteral("sestyp_dsc"), QStringLiteral("sess_qty"),
                     QStringLiteral("sess_dsc")});
    fill(rows, count);

    QElapsedTimer timer;
    timer.start();
    QString error;
    auto report = buildReport(file.fileName(), rows, QStringLiteral("Session List"), &error);
    if (!report) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 rendered = timer.elapsed();
    if (!writePdf(*report, dir.filePath(QStringLiteral("list.pdf")), QStringLiteral("Session List"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 pdfMs = timer.elapsed();
    std::printf("rows: %d\nPDF: %lld ms (templates %lld ms), %d pages\n", count, pdfMs, rendered,
                report->pageCount());

    timer.restart();
    const XlsResult xls = writeXls(rows, dir.filePath(QStringLiteral("list.xls")), QStringLiteral("tmpPrint"));
    std::printf("Excel: %lld ms%s\n", timer.elapsed(), xls.ok ? "" : " (failed)");

    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        std::printf("LibreOffice: not installed, comparison skipped\n");
        return 0;
    }
    QFile html(dir.filePath(QStringLiteral("list.html")));
    if (!html.open(QIODevice::WriteOnly) || html.write(htmlOf(rows).toUtf8()) < 0)
        return 1;
    html.close();
    timer.restart();
    QProcess convert;
    convert.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                           QStringLiteral("--outdir"), dir.filePath(QStringLiteral("office")), html.fileName()});
    convert.waitForFinished(-1);
    const qint64 officeMs = timer.elapsed();
    std::printf("LibreOffice HTML to PDF: %lld ms; ours is %.1f times as fast (goal: 3)\n", officeMs,
                pdfMs > 0 ? double(officeMs) / double(pdfMs) : 0.0);
    return 0;
}
