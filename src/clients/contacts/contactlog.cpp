/*
 * Holds the contact rules apart from any window, working on cursors that the data session keeps
 * under fixed aliases. open comes first: it opens and orders the tables and builds the client
 * list, and the other methods then act on the row the contacts cursor stands on. Edits stay
 * pending in that cursor until savecurrent, which first checks that the linked client still
 * exists. The follow-up report takes another path: it queries the store into a separate print
 * cursor and hands that to the output.
 */
#include "contactlog.h"

#include "clients/reference/getformat.h"
#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/app/appvalues.h"
#include "output/print/printset.h"

#include <QCoreApplication>
#include <QDate>

namespace bw {

namespace {

// Looks the field up by name on each call, which suits single reads; the loop in requeryclients
// fetches its field numbers once beforehand.
QString textAt(const Cursor &c, int index, const char *field)
{
    return c.valueAt(index, c.fieldIndex(QLatin1String(field))).toString();
}

} // namespace

ContactLog::ContactLog(DataSession &ds) : m_ds(ds) {}

bool ContactLog::open()
{
    BW_SCOPE();
    const QString contacts = QLatin1String(Contacts);
    if (!usetable(m_ds, QStringLiteral("contacts,cont_type,artist")))
        return false;
    setbuff(m_ds, 5, contacts);
    setbuff(m_ds, 5, QLatin1String(Methods));
    // Newest contact first.
    m_ds.cursor(contacts)->setOrder(QStringLiteral("CONT_DTE"), true);
    m_ds.cursor(QLatin1String(Methods))->setOrder(QStringLiteral("CONTYP_DSC"));
    m_ds.cursor(QLatin1String(Clients))->setOrder(QStringLiteral("ARTIST_NME"));
    // Moves only after the order is set, so that the newest contact becomes the current one.
    m_ds.cursor(contacts)->goTop();
    m_ds.select(contacts);
    return requeryclients();
}

Cursor *ContactLog::contacts() const
{
    return m_ds.cursor(QLatin1String(Contacts));
}

bool ContactLog::hasCurrent() const
{
    const Cursor *c = contacts();
    // A deleted row still under the pointer counts as no contact: client then gives 0 and
    // savecurrent has nothing to do.
    return c && c->hasRow() && !c->isDeleted();
}

// The result 0 covers both no current contact and a contact without a client, so callers cannot
// tell the two apart here.
qint64 ContactLog::client() const
{
    return hasCurrent() ? contacts()->value(QStringLiteral("artist_fk")).toLongLong() : 0;
}

QString ContactLog::followtext(const Cursor &c, int index)
{
    return flagged(c, index) ? QStringLiteral("YES") : QStringLiteral("No");
}

// The linked client's name wins; a blank one gives way to the contact's own name. With "  " as
// client and "Ann Lee " as contact the list shows "Ann Lee".
QString ContactLog::listname(const Cursor &c, int index)
{
    const QString client = textAt(c, index, "artist_nme").trimmed();
    return client.isEmpty() ? textAt(c, index, "cont_nme").trimmed() : client;
}

QString ContactLog::listnotes(const Cursor &c, int index)
{
    return textAt(c, index, "notes_txt").left(ListNotes);
}

bool ContactLog::flagged(const Cursor &c, int index)
{
    return c.valueAt(index, c.fieldIndex(QStringLiteral("follow_flg"))).toBool();
}

// A failed query returns before m_clients is touched, so the previous list stays usable.
bool ContactLog::requeryclients()
{
    BW_SCOPE();
    // The blank entry first, then the clients by name as the name order has them.
    if (!safeselect(m_ds,
                    QStringLiteral("SELECT artist_nme, artist_pk FROM artist ORDER BY UPPER(artist_nme), artist_pk"),
                    QLatin1String(ClientList)))
        return false;
    m_ds.select(QLatin1String(Contacts));
    const Cursor *list = m_ds.cursor(QLatin1String(ClientList));
    m_clients.clear();
    m_clients.reserve(list->count() + 1);
    // The blank entry has key 0, the same value client returns without a link. It shifts the
    // others by one: cursor row 0 is list entry 1.
    m_clients.append({QString(), 0});
    const int name = list->fieldIndex(QStringLiteral("artist_nme"));
    const int key = list->fieldIndex(QStringLiteral("artist_pk"));
    for (int i = 0; i < list->count(); ++i)
        m_clients.append({list->valueAt(i, name).toString().trimmed(), list->valueAt(i, key).toLongLong()});
    return true;
}

// The appended row becomes the current one, so the date goes into it. Nothing is committed here;
// the row stays pending until savecurrent or until closing the screen discards it.
bool ContactLog::addcontact()
{
    BW_SCOPE();
    Cursor *c = contacts();
    if (!c)
        return false;
    m_ds.select(QLatin1String(Contacts));
    if (!c->append())
        return false;
    c->setValue(QStringLiteral("cont_dte"), QDate::currentDate());
    return true;
}

QString ContactLog::personname(const QString &first, const QString &last)
{
    // The outer trim removes the joining blank when one part is missing: "Ann" and "" give "Ann "
    // and then "Ann", while " Ann" and "Lee " give "Ann Lee".
    return QString(first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
}

// Copies the names only; artist_fk is not written here. Key 0, the blank entry, is turned down
// before the clients are read again.
bool ContactLog::fillfromclient(qint64 key)
{
    BW_SCOPE();
    Cursor *clients = m_ds.cursor(QLatin1String(Clients));
    if (key == 0 || !clients || !hasCurrent())
        return false;
    // Another copy's new or deleted client is seen before its name is taken.
    clients->refresh();
    const int keyField = clients->fieldIndex(QStringLiteral("artist_pk"));
    for (int i = 0; i < clients->count(); ++i) {
        // A deleted row with the wanted key is passed over, so a client removed meanwhile ends in
        // false with the contact unchanged.
        if (clients->valueAt(i, keyField).toLongLong() != key || clients->isDeletedAt(i))
            continue;
        Cursor *c = contacts();
        c->setValue(QStringLiteral("artist_nme"), textAt(*clients, i, "artist_nme").trimmed());
        c->setValue(QStringLiteral("cont_nme"),
                    personname(textAt(*clients, i, "first_nme"), textAt(*clients, i, "last_nme")));
        return true;
    }
    return false;
}

// Works out the modes from the trimmed texts, "M" for mandatory and "O" for optional. Starting
// from M/M with phone "555" and no e-mail, the phone stays "M" and the e-mail becomes "O"; with
// both filled both become "O". Blanks alone count as empty.
ContactLog::ReachModes ContactLog::reachmodes(bool hasClient, const QString &phone, const QString &email,
                                              ReachModes now)
{
    if (hasClient)
        return now;
    const bool hasPhone = !phone.trimmed().isEmpty();
    const bool hasEmail = !email.trimmed().isEmpty();
    if (!hasPhone && !hasEmail)
        return {QStringLiteral("M"), QStringLiteral("M")};
    if (hasPhone)
        now.email = QStringLiteral("O");
    if (hasEmail)
        now.phone = QStringLiteral("O");
    return now;
}

QString ContactLog::linkproblem() const
{
    const qint64 key = client();
    Store *store = m_ds.store();
    if (key == 0 || !store)
        return {};
    // Asks the store rather than the clients cursor, which may not show another user's deletion
    // yet. A failed query is not taken as a missing client: the result is empty and the save goes
    // ahead.
    const QueryResult r = store->select(QStringLiteral("SELECT COUNT(*) FROM artist WHERE artist_pk = ?"), {key});
    if (!r.ok || r.rows.isEmpty() || r.rows[0].value(0).toLongLong() > 0)
        return {};
    return QCoreApplication::translate("ContactLog", "The client of this contact was deleted by another user, so the contact could not be saved. "
              "Choose another client, or the blank entry and a name; your entries are kept.");
}

bool ContactLog::savecurrent()
{
    BW_SCOPE();
    // Having nothing to save counts as success, so a caller is not held back by an empty log.
    if (!hasCurrent())
        return true;
    const QString problem = linkproblem();
    if (!problem.isEmpty()) {
        // The client list is read again before the message, so the deleted client is no longer in
        // it when the user chooses another. The contact itself is not committed and keeps its
        // entries.
        requeryclients();
        prompt::messagebox(problem, QCoreApplication::translate("ContactLog", "Client Deleted"), Icon::Exclamation, Buttons::Ok);
        return false;
    }
    return dalmupdate(m_ds, false, false, QLatin1String(Contacts));
}

QVariantMap ContactLog::record() const
{
    QVariantMap row;
    const Cursor *c = contacts();
    // Asks only for a row, not for hasCurrent, so a deleted row still under the pointer is
    // returned as well. Without a row the map is empty.
    if (!c || !c->hasRow())
        return row;
    for (int f = 0; f < c->fieldCount(); ++f)
        row.insert(c->fieldName(f), c->value(f));
    return row;
}

// Reads the stored rows, so changes still pending in the contacts cursor do not appear. 0 means
// that no contact matched, -1 that the query could not be run.
int ContactLog::fillfollowups(const QDate &from, const QDate &to)
{
    BW_SCOPE();
    Store *store = m_ds.store();
    const Cursor *c = contacts();
    if (!store || !c)
        return -1;
    const Field &flag = c->field(c->fieldIndex(QStringLiteral("follow_flg")));
    const Field &dated = c->field(c->fieldIndex(QStringLiteral("cont_dte")));
    QString range;
    // The values must follow the order of the question marks: flag, then from, then to. With only
    // `to` valid the list is flag and to, matching the single condition added. Each value is
    // converted to the stored form of its field; both date limits are inclusive.
    QVariantList params{store->dialect().toStorage(flag, true)};
    if (from.isValid()) {
        range += QStringLiteral(" AND c.cont_dte >= ?");
        params << store->dialect().toStorage(dated, from);
    }
    if (to.isValid()) {
        range += QStringLiteral(" AND c.cont_dte <= ?");
        params << store->dialect().toStorage(dated, to);
    }
    const QString selected = m_ds.selectedAlias();
    const bool ok = safeselect(m_ds,
                               QStringLiteral("SELECT c.*, t.contyp_dsc FROM contacts c "
                                              "LEFT JOIN cont_type t ON t.contyp_pk = c.contyp_fk "
                                              "WHERE c.follow_flg = ?")
                                   + range + QStringLiteral(" ORDER BY c.cont_dte, c.cont_pk"),
                               QLatin1String(Print), params);
    // The alias selected before is selected again whether or not the query worked, so the report
    // does not move the screen off its table.
    m_ds.select(selected);
    return ok ? m_ds.cursor(QLatin1String(Print))->count() : -1;
}

bool ContactLog::printfollowups(int destination, const QString &file, const QDate &from, const QDate &to)
{
    BW_SCOPE();
    const int found = fillfollowups(from, to);
    if (found < 0)
        return false;
    // An empty result is closed here and told to the user, while a failed query returns false
    // without a message from this method. Only a result with rows goes on to the output.
    if (found == 0) {
        m_ds.close(QLatin1String(Print));
        app::norecsmsg();
        return false;
    }
    return output::printset(m_ds, QLatin1String(Print), QStringLiteral("contfollowup"), QCoreApplication::translate("ContactLog", "Follow-Up Report"),
                            destination, file);
}

// Reads the country at each call and keeps no copy, so a changed country takes effect the next
// time the format is asked for.
QString ContactLog::phoneformat() const
{
    return getformat(m_ds, app::gccountry(), formatkind::Phone);
}

} // namespace bw
