/*
 * Gathers one session's stored track sheet and prints it. The lines come from ts_det by way of the
 * session's ts_hdr rows, and sheetrow adds the columns that belong to the sheet as a whole. fill
 * leaves the joined rows in a cursor of the data session; they are not passed to printset::print,
 * so print has to run fill first and stops when it fails.
 */
#include "tracksheetprint.h"

#include "data/core/callstack.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "scheduling/common/printset.h"
#include "scheduling/common/typedselect.h"

#include <QCoreApplication>

#include <algorithm>

namespace bw::tracksheetprint {

namespace {

const QString kPrint = QString::fromLatin1(printset::Alias);

// The session with its client, project and type and the header: one row
// of values under one definition.
void sheetrow(Store &store, qint64 session, TableDef &def, QVariantList &values)
{
    printset::appendrow(store, QStringLiteral("ts_hdr"), QStringLiteral("session_fk"), session, def, values);
    printset::appendrow(store, QStringLiteral("session"), QStringLiteral("session_pk"), session, def, values);
    // Looks a key up by name among the values gathered so far, so the session row has to be
    // appended before the three lookups below.
    const auto of = [&](const char *name) { return values.value(def.fieldIndex(QLatin1String(name))); };
    printset::appendrow(store, QStringLiteral("artist"), QStringLiteral("artist_pk"), of("artist_fk"), def, values);
    printset::appendrow(store, QStringLiteral("project"), QStringLiteral("project_pk"), of("project_fk"), def, values);
    printset::appendrow(store, QStringLiteral("sess_type"), QStringLiteral("sesstyp_pk"), of("sesstyp_fk"), def, values);
}

QVariantHash sheetrecord(Store &store, qint64 session)
{
    TableDef def;
    QVariantList values;
    sheetrow(store, session, def, values);
    return printset::record(def, values);
}

} // namespace

bool fill(DataSession &ds, qint64 session)
{
    BW_SCOPE();
    Store *store = ds.store();
    if (!store)
        return false;
    const TableDef &lineDef = *store->schema().table(QStringLiteral("ts_det"));
    TableDef def;
    def.name = kPrint.toLower();
    // The loop copies each field, so switching autoKey off leaves the schema's own definition
    // alone. The printed rows carry the keys they were stored with.
    for (Field f : lineDef.fields) {
        f.autoKey = false;
        def.fields << f;
    }
    QList<QVariantList> lines;
    const QList<QVariantList> headers =
        typedselect(*store, QStringLiteral("ts_hdr"), {QStringLiteral("tshdr_pk")}, QStringLiteral("session_fk = ?"),
                    {session});
    // Only tshdr_pk was selected, so it is value 0. A session without a header gets no lines, and
    // the cursor is then given zero rows.
    for (const QVariantList &header : headers)
        lines += typedselect(*store, QStringLiteral("ts_det"), {}, QStringLiteral("tshdr_fk = ?"), {header.value(0)});
    const int seq = lineDef.fieldIndex(QStringLiteral("trk_seq"));
    const int pk = lineDef.fieldIndex(QStringLiteral("tsdet_pk"));
    // Track number first, then tsdet_pk to settle equal numbers: (track 2, key 9), (1, 12), (2, 5)
    // come out as keys 12, 5, 9. A line with a null track number counts as 0 and precedes track 1.
    std::stable_sort(lines.begin(), lines.end(), [&](const QVariantList &a, const QVariantList &b) {
        if (a.value(seq).toLongLong() != b.value(seq).toLongLong())
            return a.value(seq).toLongLong() < b.value(seq).toLongLong();
        return a.value(pk).toLongLong() < b.value(pk).toLongLong();
    });
    QVariantList sheet;
    sheetrow(*store, session, def, sheet);
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (const QVariantList &line : lines)
        rows << line + sheet;
    Cursor *c = ds.createCursor(kPrint, def);
    return c && c->replaceRows(rows);
}

void print(DataSession &ds, qint64 session)
{
    BW_SCOPE();
    Store *store = ds.store();
    if (!store || !fill(ds, session))
        return;
    printset::print(ds, QStringLiteral("tracksheet"), QCoreApplication::translate("bw::tracksheetprint", "Track Sheet"),
                    {{QStringLiteral("tracksheet"), sheetrecord(*store, session)}});
}

} // namespace bw::tracksheetprint
