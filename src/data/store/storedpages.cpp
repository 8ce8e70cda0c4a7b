/*
 * Reads a stored table in pages of 5000 rows, each starting above the last identity handed on,
 * until a page comes back short.
 */
#include "data/store/storedpages.h"

#include "data/store/store.h"

namespace bw {

bool eachStoredRow(Store &store, const TableDef &def, const std::function<void(StoredRow &&)> &sink)
{
    constexpr int PageRows = 5000;
    qint64 after = 0;
    for (;;) {
        int read = 0;
        const bool ok = store.loadPage(def, after, PageRows, [&](StoredRow &&row) {
            // Taken before the row is moved into the sink.
            after = row.rowid;
            ++read;
            sink(std::move(row));
        });
        if (!ok)
            return false;
        if (read < PageRows)
            return true;
    }
}

} // namespace bw
