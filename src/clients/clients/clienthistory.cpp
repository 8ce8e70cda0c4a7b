/*
 * Keeps a client's sessions and projects in two working cursors, which create must set up before
 * the other functions have anything to work on. Reloading replaces the rows from the store and
 * returns to the row that was current. Sessions also get a total row, marked by type_ind, which is
 * found again by that mark. Deleting removes the stored row through the table's own cursor first
 * and the working row only after that succeeded.
 */
#include "clienthistory.h"

#include "clientset.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"

#include <QCoreApplication>

namespace bw::clienthistory {

namespace {

const QString kSessions = QString::fromLatin1(Sessions);
const QString kProjects = QString::fromLatin1(Projects);

// Turns a schema table into the definition of a working cursor. The rows bring their stored keys
// with them, so automatic numbering is switched off, and the table's tags make way for those the
// caller adds. The table must exist in the schema.
TableDef copyOf(const QString &table, const QString &alias)
{
    TableDef def = *Schema::brindle().table(table);
    def.name = alias.toLower();
    for (Field &f : def.fields)
        f.autoKey = false;
    def.tags.clear();
    return def;
}

TableDef sessionsDefinition()
{
    TableDef def = copyOf(QStringLiteral("session"), kSessions);
    // The extra field comes last, just as the select in reloadsessions puts type_ind after the
    // table's own columns.
    def.fields << Field{QStringLiteral("type_ind"), FieldType::Text, 1, 0, false, {}, {}};
    def.tags << Tag{QStringLiteral("SESSION_PK"), QStringLiteral("session_pk"), {KeyPart{QStringLiteral("session_pk")}},
                    TagType::Regular, true, {}, QStringLiteral("MACHINE")};
    // The total row last, sessions by their start read as one date and time.
    def.tags << Tag{QStringLiteral("SESSDT"), QStringLiteral("type_ind+DTOS(sess_dte)+ampm_cde+sess_tme"),
                    {KeyPart{QStringLiteral("type_ind")}, KeyPart{QStringLiteral("sess_dte")},
                     KeyPart{QStringLiteral("ampm_cde")}, KeyPart{QStringLiteral("sess_tme"), KeyPart::Clock12}},
                    TagType::Regular, true, {}, QStringLiteral("MACHINE")};
    return def;
}

TableDef projectsDefinition()
{
    TableDef def = copyOf(QStringLiteral("project"), kProjects);
    def.tags << Tag{QStringLiteral("PROJECT_PK"), QStringLiteral("project_pk"), {KeyPart{QStringLiteral("project_pk")}},
                    TagType::Regular, true, {}, QStringLiteral("MACHINE")};
    def.tags << Tag{QStringLiteral("START_DTE"), QStringLiteral("start_dte"), {KeyPart{QStringLiteral("start_dte")}},
                    TagType::Regular, true, {}, QStringLiteral("MACHINE")};
    return def;
}

// Names the columns in schema order, the same order copyOf keeps, so the selected values line up
// with the working cursor's fields.
QString columnsOf(const QString &table)
{
    QStringList list;
    for (const Field &f : Schema::brindle().table(table)->fields)
        list << f.name;
    return list.join(QStringLiteral(", "));
}

// A database that never had the table has no rows of it for the client.
bool readable(DataSession &ds, const QString &table, Cursor &work)
{
    // A session without a store is treated the same way: the list is emptied, and the reload that
    // asked ends successfully with no rows.
    if (ds.store() && ds.store()->hasTable(table))
        return true;
    work.zap();
    return false;
}

// The remembered row current again, else the first in the shown order.
void restore(Cursor &c, const QString &keyField, qint64 remembered)
{
    // A remembered key of 0 means there was no row to return to, so the search is skipped and the
    // first row becomes current.
    const int key = c.fieldIndex(keyField);
    for (int i = 0; remembered != 0 && i < c.count(); ++i)
        if (c.valueAt(i, key).toLongLong() == remembered) {
            c.goIndex(i);
            return;
        }
    c.goTop();
}

// Gives 0 when there is no cursor, no current row or only a deleted one, which callers take as
// "nothing chosen".
qint64 currentKey(Cursor *c, const QString &keyField)
{
    return c && c->hasRow() && !c->isDeleted() ? c->value(keyField).toLongLong() : 0;
}

// The stored row of the working row deleted and committed, then the
// working row removed and the next row made current.
bool deleteRowOf(DataSession &ds, const QString &workAlias, const QString &table, const QString &keyField)
{
    BW_SCOPE();
    Cursor *w = ds.cursor(workAlias);
    if (!w || !w->hasRow())
        return false;
    if (!confirmdelete())
        return false;
    // The key is read while the working row is still current; a row with key 0 has no stored
    // counterpart and is left alone.
    const qint64 key = w->value(keyField).toLongLong();
    if (key == 0)
        return false;
    // The table is read when a row of it is first deleted here.
    if (!ds.isOpen(table)) {
        if (!usetable(ds, table))
            return false;
        setbuff(ds, 5, table);
    }
    Cursor *t = ds.cursor(table);
    // The seek uses the current order, so the tag of the key field, named like the field in
    // capitals, must be active first.
    if (t->order() != keyField.toUpper())
        t->setOrder(keyField.toUpper());
    // A row stored after the table was read is missing from its cursor, so one refresh and a
    // second seek follow before giving up.
    if (!t->seek(QVariant(key)) && !(t->refresh() && t->seek(QVariant(key))))
        return false;
    t->deleteRow();
    // The deletion must reach the store before the working row goes, or a refused one would vanish
    // from the list while still stored.
    if (!dalmupdate(ds, false, false, table)) {
        // Refused (another row still needs it): it stays in list and table.
        t->revert(false);
        return false;
    }
    w->deleteRow();
    w->commit(false, false);
    GoNext(ds, workAlias);
    return true;
}

} // namespace

void create(DataSession &ds)
{
    Cursor *s = ds.createCursor(kSessions, sessionsDefinition());
    s->setOrder(QStringLiteral("SESSDT"));
    Cursor *p = ds.createCursor(kProjects, projectsDefinition());
    p->setOrder(QStringLiteral("START_DTE"));
}

Cursor *sessions(DataSession &ds) { return ds.cursor(kSessions); }
Cursor *projects(DataSession &ds) { return ds.cursor(kProjects); }

bool reloadsessions(DataSession &ds, qint64 client)
{
    BW_SCOPE();
    Cursor *s = sessions(ds);
    if (!s)
        return false;
    // The key is taken before the select replaces the rows; afterwards the former current row
    // could no longer be told.
    const qint64 remembered = currentKey(s, QStringLiteral("session_pk"));
    if (!readable(ds, QStringLiteral("session"), *s))
        return true;
    // Stored sessions get type_ind '1', which sets them apart from the total row in the sort order
    // and in totalhours.
    const QString sql = QStringLiteral("SELECT %1, '1' AS type_ind FROM session WHERE artist_fk = ?")
                            .arg(columnsOf(QStringLiteral("session")));
    if (!safeselect(ds, sql, kSessions, {client}))
        return false;
    const int qty = s->fieldIndex(QStringLiteral("sess_qty"));
    const int cancel = s->fieldIndex(QStringLiteral("cancel_flg"));
    Decimal total(0, 2);
    const int rows = s->count();
    QList<int> cancelled;
    for (int i = 0; i < rows; ++i) {
        // Cancelled rows are only noted here and changed after the loop. With sessions of 2.00 and
        // 3.50 hours and a cancelled one of 4.00, the total is 5.50.
        if (s->valueAt(i, cancel).toBool()) {
            cancelled << i;
            continue;
        }
        const QVariant hours = s->valueAt(i, qty);
        // Hours that do not arrive as a Decimal are converted through their text, so the sum stays
        // in decimal arithmetic.
        total += hours.userType() == qMetaTypeId<Decimal>() ? hours.value<Decimal>()
                                                             : Decimal::fromString(hours.toString());
    }
    // Cancelled sessions count no hours here; the stored rows keep theirs.
    for (const int i : cancelled) {
        s->goIndex(i);
        s->setValue(qty, QVariant::fromValue(Decimal(0, 2)));
    }
    if (!cancelled.isEmpty())
        s->commit(true, false);
    // A client without sessions gets no total row. If all sessions are cancelled the row is still
    // added, with 0.00 hours.
    if (rows > 0) {
        QVariantList totalRow;
        // Each field starts out blank, so the row has a value for every column in field order and
        // only three need filling in.
        for (int f = 0; f < s->fieldCount(); ++f)
            totalRow << s->field(f).blank();
        totalRow[s->fieldIndex(QStringLiteral("type_ind"))] = QString::fromLatin1(TotalRow);
        totalRow[qty] = QVariant::fromValue(total);
        totalRow[s->fieldIndex(QStringLiteral("sess_dsc"))] = QCoreApplication::translate("frmclients", "Total Hours");
        s->appendValues(totalRow);
    }
    // The order is set before the row is restored, because falling back to the first row depends
    // on the order shown.
    if (s->order() != QLatin1String("SESSDT"))
        s->setOrder(QStringLiteral("SESSDT"));
    restore(*s, QStringLiteral("session_pk"), remembered);
    return true;
}

bool reloadprojects(DataSession &ds, qint64 client)
{
    BW_SCOPE();
    Cursor *p = projects(ds);
    if (!p)
        return false;
    const qint64 remembered = currentKey(p, QStringLiteral("project_pk"));
    // The current key is already saved by now, since readable may empty the cursor.
    if (!readable(ds, QStringLiteral("project"), *p))
        return true;
    if (!safeselect(ds, QStringLiteral("SELECT %1 FROM project WHERE artist_fk = ?").arg(columnsOf(QStringLiteral("project"))),
                    kProjects, {client}))
        return false;
    if (p->order() != QLatin1String("START_DTE"))
        p->setOrder(QStringLiteral("START_DTE"));
    restore(*p, QStringLiteral("project_pk"), remembered);
    return true;
}

// Reads the sum from the total row that reloadsessions appended instead of adding up again, and
// gives 0.00 when there is no such row.
Decimal totalhours(DataSession &ds)
{
    Cursor *s = sessions(ds);
    if (!s)
        return Decimal(0, 2);
    const int type = s->fieldIndex(QStringLiteral("type_ind"));
    const int qty = s->fieldIndex(QStringLiteral("sess_qty"));
    for (int i = 0; i < s->count(); ++i)
        if (s->valueAt(i, type).toString() == QLatin1String(TotalRow))
            return s->valueAt(i, qty).value<Decimal>();
    return Decimal(0, 2);
}

qint64 currentsession(DataSession &ds) { return currentKey(sessions(ds), QStringLiteral("session_pk")); }
qint64 currentproject(DataSession &ds) { return currentKey(projects(ds), QStringLiteral("project_pk")); }

bool deletesession(DataSession &ds)
{
    return deleteRowOf(ds, kSessions, QStringLiteral("session"), QStringLiteral("session_pk"));
}

bool deleteproject(DataSession &ds)
{
    return deleteRowOf(ds, kProjects, QStringLiteral("project"), QStringLiteral("project_pk"));
}

// Joins the two parts without a space, so "09:30 " and "AM" become "09:30AM"; two blank parts give
// an empty text.
QString listtime(const QString &time, const QString &ampm)
{
    return QString(time.trimmed() + ampm.trimmed()).trimmed();
}

} // namespace bw::clienthistory
