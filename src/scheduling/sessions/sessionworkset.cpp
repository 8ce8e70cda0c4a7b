/*
 * Keeps the screen's working copy of sessions and the project list that goes with it, as cursors
 * in the data session. open() creates both empty; getsessions() and getprojects() fill them from
 * the store, and the methods on the current session act on the row the working cursor stands on.
 * Changes stay in the working copy until savecurrent() writes them back to session. Deleting goes
 * through session first and the working copy second. The names shown beside the sessions are kept
 * in memory and read anew with each load.
 */
#include "sessionworkset.h"

#include <QCoreApplication>

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "scheduling/common/discardpending.h"
#include "scheduling/common/ensuretables.h"

#include <algorithm>

namespace bw {

namespace {

const QString kWork = QString::fromLatin1(SessionWorkSet::Work);
const QString kProjects = QString::fromLatin1(SessionWorkSet::Projects);
const QString kSession = QStringLiteral("session");
const QString kPk = QStringLiteral("session_pk");

// The columns of session, keys kept as plain numbers: a working row gets
// its key from session when it is first saved.
TableDef workDefinition()
{
    // This is a copy, so the changes below leave the shared schema as it is.
    TableDef def = *Schema::brindle().table(kSession);
    def.name = kWork.toLower();
    for (Field &f : def.fields)
        f.autoKey = false;
    QList<Tag> tags;
    // Just these two tags are kept: SESSDT is the order the list is shown in, and the others are
    // not carried into the working copy.
    for (const Tag &t : def.tags)
        if (t.name == QLatin1String("SESSION_PK") || t.name == QLatin1String("SESSDT"))
            tags << t;
    def.tags = tags;
    return def;
}

TableDef projectsDefinition()
{
    const TableDef &project = *Schema::brindle().table(QStringLiteral("project"));
    TableDef def;
    def.name = kProjects.toLower();
    def.fields << *project.field(QStringLiteral("proj_nme")) << *project.field(QStringLiteral("project_pk"));
    // The keys come from the project table and must go in as read.
    def.fields[1].autoKey = false;
    def.tags << Tag{QStringLiteral("PROJ_NME"), QStringLiteral("proj_nme"), {KeyPart{QStringLiteral("proj_nme")}},
                    TagType::Regular, true, {}, QStringLiteral("MACHINE")};
    return def;
}

} // namespace

SessionWorkSet::SessionWorkSet(DataSession &ds) : m_ds(ds) {}

Cursor *SessionWorkSet::work() const { return m_ds.cursor(kWork); }
Cursor *SessionWorkSet::projects() const { return m_ds.cursor(kProjects); }
Cursor *SessionWorkSet::table(const QString &alias) const
{
    // A cursor that is already open is returned as it stands, with its order and position
    // untouched.
    if (Cursor *c = m_ds.cursor(alias))
        return c;
    // The big tables are read when first needed, so that the list opens at
    // the speed of its own query.
    const QString name = alias.toLower();
    if (name != kSession && name != QLatin1String("sess_time"))
        return nullptr;
    if (!usetable(m_ds, name))
        return nullptr;
    // Buffering is set before the cursor is handed out, so that a change can wait for dalmupdate()
    // or be reverted.
    setbuff(m_ds, 5, name);
    Cursor *c = m_ds.cursor(name);
    // Saving and deleting find sessions by key.
    if (name == kSession)
        c->setOrder(QStringLiteral("SESSION_PK"));
    return c;
}

bool SessionWorkSet::open()
{
    BW_SCOPE();
    // The steps that may fail come before the working cursors are created, so a failed open()
    // leaves none of them behind.
    if (!usetable(m_ds, QStringLiteral("sess_type,inv_item")))
        return false;
    // The screen's queries read these before they are opened.
    if (!ensuretables(m_ds.store(), {QStringLiteral("artist"), QStringLiteral("project"), kSession,
                                     QStringLiteral("sess_time")}))
        return false;
    for (const char *alias : {"sess_type", "inv_item"})
        setbuff(m_ds, 5, QLatin1String(alias));
    m_ds.cursor(QStringLiteral("sess_type"))->setOrder(QStringLiteral("SESTYP_DSC"));
    Cursor *w = m_ds.createCursor(kWork, workDefinition());
    // The second argument makes the order descending, which puts the latest session on top.
    w->setOrder(QStringLiteral("SESSDT"), true);
    w->setBufferMode(5);
    w->goEnd();
    Cursor *p = m_ds.createCursor(kProjects, projectsDefinition());
    p->setOrder(QStringLiteral("PROJ_NME"));
    // The names the list shows are read with the sessions (getsessions).
    return true;
}

void SessionWorkSet::reloadnames()
{
    // The lists are emptied before the store is looked for, so without one no old names remain.
    m_artistNames.clear();
    m_typeNames.clear();
    m_clients.clear();
    Store *store = m_ds.store();
    if (!store)
        return;
    const QueryResult artists = store->select(QStringLiteral("SELECT artist_pk, artist_nme FROM artist"));
    m_artistNames.reserve(artists.rows.size());
    m_clients.reserve(artists.rows.size());
    for (const QVariantList &row : artists.rows) {
        const QString name = row.value(1).toString().trimmed();
        m_artistNames.insert(row.value(0).toLongLong(), name);
        m_clients.append({name, row.value(0).toLongLong()});
    }
    // Case is ignored, so "adams" stands before "Baker"; names that compare equal keep the order
    // they were read in.
    std::stable_sort(m_clients.begin(), m_clients.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    const QueryResult types = store->select(QStringLiteral("SELECT sesstyp_pk, sestyp_dsc FROM sess_type"));
    for (const QVariantList &row : types.rows)
        m_typeNames.insert(row.value(0).toLongLong(), row.value(1).toString().trimmed());
}

// An unknown key, 0 among them, gives an empty name.
QString SessionWorkSet::artistname(qint64 artist) const { return m_artistNames.value(artist); }
QString SessionWorkSet::sesstypename(qint64 type) const { return m_typeNames.value(type); }

QString SessionWorkSet::primarycontact(qint64 artist) const
{
    if (artist <= 0 || !m_ds.store())
        return {};
    // Read from the store at each call, unlike the client names, which are held in memory.
    const QueryResult r = m_ds.store()->select(
        QStringLiteral("SELECT first_nme, last_nme FROM artist WHERE artist_pk = ?"), {artist});
    if (r.rows.isEmpty())
        return {};
    return r.rows[0].value(0).toString().trimmed() + QLatin1Char(' ') + r.rows[0].value(1).toString().trimmed();
}

bool SessionWorkSet::getsessions(qint64 onlySession, bool upcomingOnly)
{
    BW_SCOPE();
    Cursor *w = work();
    if (!w)
        return false;
    // The key has to be taken before the select below replaces the rows and with them the
    // position.
    const qint64 remembered = w->hasRow() ? w->value(kPk).toLongLong() : 0;
    const TableDef &def = *Schema::brindle().table(kSession);
    // The working copy's columns in its own order: the rows go in as read.
    QStringList columns;
    for (const Field &f : def.fields)
        columns << f.name;
    QString sql = QStringLiteral("SELECT %1 FROM session").arg(columns.join(QStringLiteral(", ")));
    QVariantList params;
    // A single session asked for by key wins over the limit to upcoming ones, so a past session
    // can still be loaded.
    if (onlySession != 0) {
        sql += QStringLiteral(" WHERE session_pk = ?");
        params << onlySession;
    } else if (upcomingOnly) {
        sql += QStringLiteral(" WHERE sess_dte >= ?");
        // Sessions dated today still count as upcoming.
        params << QDate::currentDate();
    }
    if (!safeselect(m_ds, sql, kWork, params))
        return false;
    // The order is set again only if the load changed it, which spares sorting the rows a second
    // time.
    if (w->order() != QLatin1String("SESSDT") || !w->isDescending())
        w->setOrder(QStringLiteral("SESSDT"), true);
    // Back to the remembered session, found without sorting the rows again.
    int index = -1;
    if (remembered != 0) {
        const int pk = w->fieldIndex(kPk);
        // The search stops at the first match, as a found index ends the loop.
        for (int i = 0; i < w->count() && index < 0; ++i)
            if (w->valueAt(i, pk).toLongLong() == remembered)
                index = i;
    }
    // When the session is no longer among the rows, or none was current, the list starts at its
    // top, which is the latest one.
    if (index < 0 || !w->goIndex(index))
        w->goTop();
    reloadnames();
    return true;
}

bool SessionWorkSet::getprojects()
{
    BW_SCOPE();
    Cursor *p = projects();
    Cursor *w = work();
    if (!p || !w)
        return false;
    // Without a current row the key is 0, and the query is run with that instead of keeping the
    // projects of the client before.
    const qint64 artist = w->hasRow() ? w->value(QStringLiteral("artist_fk")).toLongLong() : 0;
    if (!safeselect(m_ds,
                    QStringLiteral("SELECT proj_nme, project_pk FROM project WHERE artist_fk = ? ORDER BY proj_nme"),
                    kProjects, {artist}))
        return false;
    // The row with a blank name and key 0 lets the user choose no project. It is added after the
    // query, whose result would replace it.
    p->appendValues({QString(), 0});
    p->goTop();
    return true;
}

bool SessionWorkSet::hasCurrent() const
{
    const Cursor *w = work();
    // A deleted row stays in the buffer until it is written, so standing on a row is not enough.
    return w && w->hasRow() && !w->isDeleted();
}

qint64 SessionWorkSet::currentKey() const
{
    // 0 stands both for no current session and for one that has not received its key yet.
    return hasCurrent() ? work()->value(kPk).toLongLong() : 0;
}

bool SessionWorkSet::isNew() const
{
    // A key of 0 also marks a session as new, because the key is only given by session at the
    // first save.
    return hasCurrent() && (work()->isNewRow() || currentKey() == 0);
}

bool SessionWorkSet::addsession(bool preset, qint64 artist, const QDate &date)
{
    Cursor *w = work();
    if (!w || !w->append())
        return false;
    // The table's own default is "PM"; a session added from the list starts
    // without a choice.
    w->setValue(QStringLiteral("ampm_cde"), preset ? QStringLiteral("PM") : QString());
    // The client and the date count only together with preset; a session added from the list
    // ignores them and starts empty.
    if (preset && artist != 0)
        w->setValue(QStringLiteral("artist_fk"), artist);
    if (preset && date.isValid())
        w->setValue(QStringLiteral("sess_dte"), date);
    return true;
}

bool SessionWorkSet::seekSession(qint64 key) const
{
    Cursor *s = table(kSession);
    // The seek relies on the SESSION_PK order that table() sets when it opens session. On success
    // the cursor stays on the row found, and deletecurrent() deletes it there.
    return s && key != 0 && s->seek(key);
}

bool SessionWorkSet::savecurrent()
{
    BW_SCOPE();
    // Nothing to save counts as success, whereas deletecurrent() answers false when there is
    // nothing to delete.
    if (!hasCurrent())
        return true;
    // Makes sure session is open, since writeback() is given only its name.
    if (!table(kSession))
        return false;
    return writeback(m_ds, kWork, kSession, kPk);
}

bool SessionWorkSet::deletecurrent()
{
    BW_SCOPE();
    if (!hasCurrent())
        return false;
    // Any answer other than Yes leaves both cursors untouched.
    if (prompt::messagebox(QCoreApplication::translate("bw::sessionworkset", "Delete the selected record?"), QCoreApplication::translate("bw::sessionworkset", "Confirm Deletion"),
                           Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return false;
    Cursor *w = work();
    // The key is taken while the working row is still there, as it is needed to find the stored
    // one.
    const qint64 key = w->value(kPk).toLongLong();
    // A session that was never saved is not found in session, and then only its working row goes.
    if (seekSession(key)) {
        Cursor *s = table(kSession);
        s->deleteRow();
        // If the store refuses, the deletion is taken back and the working row is left alone, so
        // the session stays in the list.
        if (!dalmupdate(m_ds, false, false, kSession)) {
            s->revert(false);
            return false;
        }
    }
    // The working row goes only after the stored one, so the list does not lose a session that
    // still exists.
    w->deleteRow();
    if (!dalmupdate(m_ds, false, false, kWork)) {
        w->revert(false);
        return false;
    }
    // Moves off the deleted row, which hasCurrent() would not accept as a session.
    GoNext(m_ds, kWork);
    return true;
}

void SessionWorkSet::revertcurrent()
{
    if (Cursor *w = work())
        w->revert(false);
}

void SessionWorkSet::revertall()
{
    discardpending(m_ds);
}

} // namespace bw
