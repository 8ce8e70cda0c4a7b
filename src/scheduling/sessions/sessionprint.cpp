/*
 * Fills the cursor tmpPrint and hands it to the print set together with a layout name and a
 * heading. The list comes from one joined query that may be bounded by dates, while the details
 * are put together from single rows: the session, then its client, type and project. The cursor
 * must be filled before print() is called, because the print set is given only its name. list()
 * and details() leave the destination to the print set; listTo() names one and a file.
 */
#include "sessionprint.h"

#include "data/core/callstack.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/context/contextvalues.h"
#include "output/print/printset.h"
#include "scheduling/common/typedselect.h"

namespace bw::sessionprint {

namespace {

const QString kPrint = QStringLiteral("tmpPrint");

// The print set goes to the preview (or PDF when the caller asked for it),
// or, for a job without a window, straight into a file.
struct Target {
    int destination = 0; // 0: doreport's own choice
    QString file;
};

bool print(DataSession &ds, const QString &report, const QString &heading, const Target &target = {})
{
    return output::printset(ds, kPrint, report, heading, target.destination, target.file);
}

// One table's row by key, with the table's own field types; blank values
// when there is none.
void addRow(Store &store, const QString &table, const QString &keyField, const QVariant &key, TableDef &def,
            QVariantList &values)
{
    const TableDef *source = store.schema().table(table);
    if (!source)
        return;
    // A key of 0 means that the session has no such row, so the store is not asked.
    const QList<QVariantList> rows = key.toLongLong() != 0
                                         ? typedselect(store, table, {}, keyField + QStringLiteral(" = ?"), {key})
                                         : QList<QVariantList>();
    // The definition and the values grow in step, one value for each field added, because
    // appendValues() is given the values by position.
    for (int f = 0; f < source->fields.size(); ++f) {
        Field field = source->fields[f];
        // A name already taken keeps its first column, so the session's own fields win over those
        // of the tables added later.
        if (def.fieldIndex(field.name) >= 0)
            continue;
        // The key is a copy of a stored one and must not be numbered anew in the print cursor.
        field.autoKey = false;
        def.fields << field;
        // Blank values keep the columns in place, so the layout finds its fields even without a
        // client, type or project.
        values << (rows.isEmpty() ? field.blank() : rows[0].value(f));
    }
}

} // namespace

bool fillList(DataSession &ds, const QDate &from, const QDate &to)
{
    QString where;
    QVariantList params;
    const Field *date = ds.store() ? ds.store()->schema().table(QStringLiteral("session"))->field(QStringLiteral("sess_dte")) : nullptr;
    // The days are put into the store's own form of the date field, so that they compare with what
    // is stored there.
    const auto bound = [&](const QDate &day) { return date ? ds.store()->dialect().toStorage(*date, day) : QVariant(day); };
    if (from.isValid()) {
        where += QStringLiteral(" WHERE s.sess_dte >= ?");
        params << bound(from);
    }
    // With both dates the text reads WHERE s.sess_dte >= ? AND s.sess_dte <= ?, with the
    // parameters in the same order; both end days are included. With only the later date this part
    // opens the WHERE itself.
    if (to.isValid()) {
        where += where.isEmpty() ? QStringLiteral(" WHERE s.sess_dte <= ?") : QStringLiteral(" AND s.sess_dte <= ?");
        params << bound(to);
    }
    // The left joins keep sessions that have no client or type, and the key settles the order
    // within one day.
    return safeselect(ds,
                      QStringLiteral("SELECT s.*, a.*, t.sestyp_dsc FROM session s "
                                     "LEFT JOIN artist a ON a.artist_pk = s.artist_fk "
                                     "LEFT JOIN sess_type t ON t.sesstyp_pk = s.sesstyp_fk")
                          + where + QStringLiteral(" ORDER BY s.sess_dte, s.session_pk"),
                      kPrint, params);
}

void list(DataSession &ds)
{
    BW_SCOPE();
    if (!fillList(ds, QDate(), QDate()))
        return;
    print(ds, QStringLiteral("sessionlist"), QStringLiteral("Session List"));
}

bool listTo(DataSession &ds, int destination, const QString &file, const QDate &from, const QDate &to)
{
    BW_SCOPE();
    if (!fillList(ds, from, to))
        return false;
    return print(ds, QStringLiteral("sessionlist"), QStringLiteral("Session List"), Target{destination, file});
}

void details(DataSession &ds, qint64 session)
{
    BW_SCOPE();
    Store *store = ds.store();
    if (!store || session == 0)
        return;
    // The row is read from the store and not from the working copy, so changes not yet saved do
    // not appear on the print.
    const QList<QVariantList> rows = typedselect(*store, QStringLiteral("session"), {}, QStringLiteral("session_pk = ?"), {session});
    if (rows.isEmpty())
        return;
    const TableDef &sessionDef = *store->schema().table(QStringLiteral("session"));
    TableDef def;
    def.name = kPrint.toLower();
    QVariantList values;
    for (int f = 0; f < sessionDef.fields.size(); ++f) {
        Field field = sessionDef.fields[f];
        field.autoKey = false;
        def.fields << field;
        values << rows[0].value(f);
    }
    // Reads a key of the session row by field name, to find the rows that belong to it.
    const auto of = [&](const char *name) { return rows[0].value(sessionDef.fieldIndex(QLatin1String(name))); };
    addRow(*store, QStringLiteral("artist"), QStringLiteral("artist_pk"), of("artist_fk"), def, values);
    addRow(*store, QStringLiteral("sess_type"), QStringLiteral("sesstyp_pk"), of("sesstyp_fk"), def, values);
    addRow(*store, QStringLiteral("project"), QStringLiteral("project_pk"), of("project_fk"), def, values);
    Cursor *c = ds.createCursor(kPrint, def);
    c->appendValues(values);
    print(ds, QStringLiteral("sessiondetails"), QStringLiteral("Session Details"));
}

} // namespace bw::sessionprint
