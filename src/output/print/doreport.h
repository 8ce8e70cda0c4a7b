#pragma once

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

} // namespace bw::output

namespace bw {
using output::doreport;
}
