#pragma once

#include <QString>

namespace bw::output {

// A layout file split into its parts. Lines "<!--@style-->",
// "<!--@pageheader-->", "<!--@body-->" and "<!--@pagefooter-->" start the
// parts; text before the first marker belongs to the body.
struct ReportLayout {
    QString style;      // CSS applied to every part
    QString pageHeader; // template repeated at the top of every page
    QString body;       // template of the report itself
    QString pageFooter; // template repeated at the bottom of every page

    static ReportLayout parse(const QString &text);
    // Reads a layout file; false with a message when it cannot be read.
    static bool load(const QString &path, ReportLayout &layout, QString *error);
};

} // namespace bw::output
