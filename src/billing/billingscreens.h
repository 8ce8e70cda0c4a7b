#pragma once

namespace bw {

// Makes the invoice editor "frminvoice" and the invoice list
// "frminvoicelist" known to the launcher.
void registerbillingscreens();

} // namespace bw
