#pragma once

#include <QString>

namespace bw::output {

// The bands of a report: each a small template laid out on its own.
enum class BandKind {
    ReportHeader, // once, at the top of the first page
    PageHeader,   // at the top of every page
    ColumnHeader, // on every page, above its first row
    GroupHeader,  // before the first row of each group
    Detail,       // once per row
    GroupFooter,  // after the last row of each group
    Summary,      // once, after the last row
    PageFooter,   // at the bottom of every page
    Body,         // the whole report as one template (layouts without bands)
};

// "detail row", "page footer" ... as messages name them.
QString bandName(BandKind kind);

// A layout file split into its parts. A line "<!--@name-->" starts a part:
// style, reportheader, pageheader, columnheader, groupheader FIELD,
// detail, groupfooter, summary, pagefooter, body. Text before the first
// marker belongs to the body. A layout with a detail band is banded; one
// without is printed as one body, as layouts were before bands.
struct ReportLayout {
    QString style; // CSS applied to every band
    QString reportHeader;
    QString pageHeader;
    QString columnHeader;
    QString groupHeader;
    QString detail;
    QString groupFooter;
    QString summary;
    QString pageFooter;
    QString body;
    QString groupField; // field whose change starts a new group
    QString name;       // "sessionlist.frx", for messages

    bool banded() const;
    const QString &band(BandKind kind) const;

    static ReportLayout parse(const QString &text);
    // Reads a layout file; false with a message when it cannot be read.
    static bool load(const QString &path, ReportLayout &layout, QString *error);
};

} // namespace bw::output
