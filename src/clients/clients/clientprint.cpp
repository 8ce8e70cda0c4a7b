/*
 * Builds each report in two steps: the rows go into the print set tmpPrint, then that set is
 * handed to the printing code with a layout name and a heading. The client list is queried from
 * the store, while details and sessions are copied from open cursors and so show what those hold.
 * When filling the set fails, nothing is printed.
 */
#include "clientprint.h"

#include "clienthistory.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "output/print/printset.h"

#include <QCoreApplication>

namespace bw::clientprint {

namespace {

const QString kPrint = QStringLiteral("tmpPrint");

// A copy of the rows of `source` (its fields, in its order) as the print set.
bool copyRows(DataSession &ds, const Cursor &source, bool currentOnly)
{
    // The definition is a copy, so the changes below leave the source cursor's own fields and tags
    // alone.
    TableDef def = source.definition();
    def.name = kPrint.toLower();
    def.tags.clear();
    // Key values are copied like any other data, so the print set must not generate its own.
    for (Field &f : def.fields)
        f.autoKey = false;
    QList<QVariantList> rows;
    // This branch does not check for a current row; details makes sure of one before calling. An
    // empty source in the other branch gives an empty print set, not a failure.
    if (currentOnly) {
        QVariantList row;
        for (int f = 0; f < source.fieldCount(); ++f)
            row << source.value(f);
        rows << row;
    } else {
        for (int i = 0; i < source.count(); ++i) {
            QVariantList row;
            for (int f = 0; f < source.fieldCount(); ++f)
                row << source.valueAt(i, f);
            rows << row;
        }
    }
    Cursor *c = ds.createCursor(kPrint, def);
    return c && c->replaceRows(rows);
}

void print(DataSession &ds, const QString &report, const QString &heading)
{
    output::printset(ds, kPrint, report, heading);
}

// Every client into the print set, by name.
bool filllist(DataSession &ds)
{
    const TableDef &artist = *Schema::brindle().table(QStringLiteral("artist"));
    QStringList names;
    for (const Field &f : artist.fields)
        names << f.name;
    // UPPER keeps case from affecting the order, and the key settles ties: "Echo" with key 7 comes
    // before "ECHO" with key 9.
    return safeselect(ds, QStringLiteral("SELECT %1 FROM artist ORDER BY UPPER(artist_nme), artist_pk").arg(names.join(QStringLiteral(", "))),
                      kPrint);
}

QString listHeading()
{
    return QCoreApplication::translate("frmclients", "Client List");
}

} // namespace

void list(DataSession &ds)
{
    BW_SCOPE();
    if (!filllist(ds))
        return;
    print(ds, QStringLiteral("clientlist"), listHeading());
}

bool listTo(DataSession &ds, int destination, const QString &file)
{
    BW_SCOPE();
    if (!filllist(ds))
        return false;
    return output::printset(ds, kPrint, QStringLiteral("clientlist"), listHeading(), destination, file);
}

void details(DataSession &ds)
{
    BW_SCOPE();
    Cursor *a = ds.cursor(QStringLiteral("artist"));
    if (!a || !a->hasRow() || !copyRows(ds, *a, true))
        return;
    print(ds, QStringLiteral("clientdetails"), QCoreApplication::translate("frmclients", "Client Details"));
}

void sessions(DataSession &ds)
{
    BW_SCOPE();
    Cursor *s = clienthistory::sessions(ds);
    if (!s || !copyRows(ds, *s, false))
        return;
    print(ds, QStringLiteral("clientsess"), QCoreApplication::translate("frmclients", "Client Sessions"));
}

} // namespace bw::clientprint
