#pragma once

namespace bw {

// glibc reads the zone file again at every local date-time conversion while
// TZ is unset; a table of date-times converts thousands of them on loading.
// Naming the same zone file in TZ (":/etc/localtime") keeps the zone and
// lets the C library read it once. Leaves a TZ that is set alone. Called
// once, before the first table is read.
void pinLocalZone();

} // namespace bw
