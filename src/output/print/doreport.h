#pragma once

#include <QString>

namespace bw {
class DataSession;
}

namespace bw::output {

class PrintSession;

// Prints the layout named by pcReport over the selected cursor: to the
// preview, or to a PDF file when plpdf is true (plemail: then hand it to
// the e-mail component; plrandomfilename: a new temporary file, asking
// nothing). The selected cursor is selected again afterwards.
void doreport(PrintSession &session);
void doreport(DataSession &session);

// The same report written to `file` without asking and without opening a
// viewer: destination 3 (PDF) or 4 (Excel) of the print container. For
// jobs run without a window; false when nothing was written.
bool doreportto(PrintSession &session, int destination, const QString &file);
bool doreportto(DataSession &session, int destination, const QString &file);

} // namespace bw::output

namespace bw {
using output::doreport;
using output::doreportto;
}
