/*
 * Splits a layout file into its style, bands and body, and maps band kinds to their text and to
 * names for messages. load() reads and decodes the file, parse() sorts its lines by the marker
 * comments, and band() gives the collected text by kind. A layout counts as banded once its detail
 * part holds more than white space.
 */
#include "output/engine/reportlayout.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace bw::output {

QString bandName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportHeader:
        return QCoreApplication::translate("bw::reportlayout", "report heading");
    case BandKind::PageHeader:
        return QCoreApplication::translate("bw::reportlayout", "page header");
    case BandKind::ColumnHeader:
        return QCoreApplication::translate("bw::reportlayout", "column heading");
    case BandKind::GroupHeader:
        return QCoreApplication::translate("bw::reportlayout", "group heading");
    case BandKind::Detail:
        return QCoreApplication::translate("bw::reportlayout", "detail row");
    case BandKind::GroupFooter:
        return QCoreApplication::translate("bw::reportlayout", "group footer");
    case BandKind::Summary:
        return QCoreApplication::translate("bw::reportlayout", "report summary");
    case BandKind::PageFooter:
        return QCoreApplication::translate("bw::reportlayout", "page footer");
    // Body leaves the switch and takes the name after it, as would a kind without a case. A new
    // band kind therefore needs a case both here and in band(), or it passes for the body.
    case BandKind::Body:
        break;
    }
    return QCoreApplication::translate("bw::reportlayout", "body");
}

bool ReportLayout::banded() const
{
    return !detail.trimmed().isEmpty();
}

// The reference points into this layout, so it is good only as long as the layout lives.
const QString &ReportLayout::band(BandKind kind) const
{
    switch (kind) {
    case BandKind::ReportHeader:
        return reportHeader;
    case BandKind::PageHeader:
        return pageHeader;
    case BandKind::ColumnHeader:
        return columnHeader;
    case BandKind::GroupHeader:
        return groupHeader;
    case BandKind::Detail:
        return detail;
    case BandKind::GroupFooter:
        return groupFooter;
    case BandKind::Summary:
        return summary;
    case BandKind::PageFooter:
        return pageFooter;
    case BandKind::Body:
        break;
    }
    return body;
}

ReportLayout ReportLayout::parse(const QString &text)
{
    // A marker has to fill its line, with no space between "<!--" and "@". Lines are trimmed and
    // put in lower case before the match, so "  <!--@GroupHeader Dept_No -->" gives "groupheader"
    // and "dept_no", and a group field name comes out in lower case.
    static const QRegularExpression marker(QStringLiteral("^<!--@([a-z]+)(?:\\s+([a-z0-9_]+))?\\s*-->$"));
    ReportLayout layout;
    // Lines before the first marker belong to the body, so a file without markers is all body.
    QString *part = &layout.body;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = marker.match(line.trimmed().toLower());
        // Stays null for an unknown marker name, and such a line is then kept as content of the
        // current part.
        QString *next = nullptr;
        if (m.hasMatch()) {
            const QString name = m.captured(1);
            if (name == QLatin1String("style"))
                next = &layout.style;
            else if (name == QLatin1String("reportheader"))
                next = &layout.reportHeader;
            else if (name == QLatin1String("pageheader"))
                next = &layout.pageHeader;
            else if (name == QLatin1String("columnheader"))
                next = &layout.columnHeader;
            else if (name == QLatin1String("groupheader"))
                next = &layout.groupHeader;
            else if (name == QLatin1String("detail"))
                next = &layout.detail;
            else if (name == QLatin1String("groupfooter"))
                next = &layout.groupFooter;
            else if (name == QLatin1String("summary"))
                next = &layout.summary;
            else if (name == QLatin1String("pagefooter"))
                next = &layout.pageFooter;
            else if (name == QLatin1String("body"))
                next = &layout.body;
            // Group header and footer share one field. The last marker that names a field wins,
            // and one without a name leaves the field as it was.
            if (next && !m.captured(2).isEmpty()
                && (next == &layout.groupHeader || next == &layout.groupFooter))
                layout.groupField = m.captured(2);
        }
        if (next) {
            // The marker line itself is dropped. A part opened a second time is continued, its new
            // lines following the earlier ones.
            part = next;
            continue;
        }
        QString content = line;
        // Splitting at the line feed leaves the carriage return of Windows line ends behind. Each
        // piece then gets a line feed, also the empty one after a final line end, so "a\r\n" is
        // stored as "a\n\n".
        if (content.endsWith(QLatin1Char('\r')))
            content.chop(1);
        *part += content + QLatin1Char('\n');
    }
    return layout;
}

bool ReportLayout::load(const QString &path, ReportLayout &layout, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QCoreApplication::translate("bw::reportlayout", "The report layout %1 could not be read: %2")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    // The decoder drops a leading byte order mark, which would otherwise keep a marker on the
    // first line from matching.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError()) {
        if (error)
            *error = QCoreApplication::translate("bw::reportlayout", "The report layout %1 is not UTF-8 text.")
                         .arg(QFileInfo(path).fileName());
        return false;
    }
    // Assigned only after reading and decoding have succeeded, so a failed load leaves the
    // caller's layout untouched. The name comes second because parse() returns a fresh layout
    // without one.
    layout = parse(text);
    layout.name = QFileInfo(path).fileName();
    return true;
}

} // namespace bw::output
