/*
 * Looks up one trimmed field through the main data session and returns an empty string when the
 * table cannot be used or has no row.
 */
#include "studiocountry.h"

#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"

namespace bw {

QString studioCountry()
{
    DataSession &ds = DataSession::main();
    const QString table = QStringLiteral("studio_info");
    const bool wasOpen = ds.isOpen(table);
    if (!usetable(ds, table))
        return QString();
    QString code;
    if (Cursor *cursor = ds.cursor(table)) {
        cursor->goTop();
        if (cursor->hasRow())
            code = cursor->value(QStringLiteral("ctry_cde")).toString().trimmed();
    }
    // Only a table that was closed before is closed again, so code that already had it open keeps
    // it.
    if (!wasOpen)
        ds.close(table);
    return code;
}

} // namespace bw
