#pragma once

namespace bw {

class InvoiceWorkSet;

namespace invoiceprint {

// Saves the invoice, then prints its stored charge and payment lines through
// the layout "invoice": to the preview, or to a PDF file when `pdf` is true.
// Reads plEmail (attach the PDF to a new message, with the client's
// addresses as pcRecipients) and plRandomFileName. An invoice without such
// lines is saved and nothing is printed. False when the save failed, so
// that nothing unsaved is printed.
bool printinvoice(InvoiceWorkSet &work, bool pdf);

} // namespace invoiceprint
} // namespace bw
