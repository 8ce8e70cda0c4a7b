/*
 * Keeps the projects screen's data in cursors of one data session, which are looked up by alias on
 * each call. open must succeed first: it opens the tables, sets the orders and makes tmpSession.
 * restrict then picks the client, addproject and saveproject work on the current project row, and
 * getsessions rebuilds tmpSession from the store for that project. The total row in tmpSession is
 * told apart by its key 0, which getsessions, totalhours and ontotal rely on.
 */
#include "projectset.h"

#include "data/core/callstack.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "scheduling/common/ensuretables.h"
#include "scheduling/common/sessionclock.h"
#include "scheduling/common/typedselect.h"

#include <algorithm>

namespace bw {

namespace {

const QString kProject = QStringLiteral("project");
const QString kTypes = QStringLiteral("projtype");
const QString kSessions = QString::fromLatin1(ProjectSet::Sessions);
const QString kProjectPk = QStringLiteral("project_pk");

// The columns of session and the session's start as one instant; keys as
// plain numbers, the total row's 0 among them.
TableDef sessionsDefinition()
{
    TableDef def = *Schema::brindle().table(QStringLiteral("session"));
    def.name = kSessions.toLower();
    for (Field &f : def.fields)
        f.autoKey = false;
    // Must stay the last field: getsessions appends the start to the end of each stored row and
    // finds it at size minus one.
    def.fields << Field{QStringLiteral("sessdt"), FieldType::DateTime, 8, 0, false, {}, {}};
    QList<Tag> tags;
    for (const Tag &t : def.tags)
        if (t.name == QLatin1String("SESSION_PK"))
            tags << t;
    def.tags = tags;
    return def;
}

} // namespace

ProjectSet::ProjectSet(DataSession &ds) : m_ds(ds) {}

Cursor *ProjectSet::projects() const { return m_ds.cursor(kProject); }
Cursor *ProjectSet::sessions() const { return m_ds.cursor(kSessions); }

bool ProjectSet::open()
{
    BW_SCOPE();
    if (!usetable(m_ds, QStringLiteral("project,projtype,session,artist")))
        return false;
    if (!ensuretables(m_ds.store(), {QStringLiteral("sess_type")}))
        return false;
    setbuff(m_ds, 5, kTypes);
    setbuff(m_ds, 5, kProject);
    m_ds.cursor(kTypes)->setOrder(QStringLiteral("PJXTYP_DSC"));
    // restrict gives setRange a client key, so project must be ordered by client.
    m_ds.cursor(kProject)->setOrder(QStringLiteral("ARTIST_FK"));
    Cursor *s = m_ds.createCursor(kSessions, sessionsDefinition());
    // The rows stay in the order they were loaded, the total row last.
    s->setOrder(QString());
    m_ds.select(kProject);
    return true;
}

void ProjectSet::restrict(qint64 artist)
{
    Cursor *p = projects();
    if (!p)
        return;
    // Kept for addproject, which gives new projects this client and sets the same range again.
    m_artist = artist;
    if (artist != 0)
        p->setRange({artist});
    else
        p->clearRange();
    p->goTop();
}

bool ProjectSet::gotoproject(qint64 key)
{
    Cursor *p = projects();
    // 0 is what currentKey returns for no project, so it is refused rather than searched for.
    if (!p || key == 0)
        return false;
    const int pk = p->fieldIndex(kProjectPk);
    for (int i = 0; i < p->count(); ++i)
        if (p->valueAt(i, pk).toLongLong() == key)
            return p->goIndex(i);
    return false;
}

bool ProjectSet::hasCurrent() const
{
    const Cursor *p = projects();
    return p && p->hasRow() && !p->isDeleted();
}

qint64 ProjectSet::currentKey() const
{
    return hasCurrent() ? projects()->value(kProjectPk).toLongLong() : 0;
}

bool ProjectSet::isNew() const
{
    return hasCurrent() && projects()->isNewRow();
}

bool ProjectSet::addproject()
{
    Cursor *p = projects();
    if (!p)
        return false;
    m_ds.select(kProject);
    // The new row joins the client's range once it carries the client.
    p->clearRange();
    if (!p->append())
        return false;
    p->setValue(QStringLiteral("artist_fk"), m_artist);
    // The record number is noted before the range is set, so the new row can be made current again
    // whatever setRange does to the position.
    const int recno = p->recno();
    if (m_artist != 0)
        p->setRange({m_artist});
    p->goRecno(recno);
    return true;
}

bool ProjectSet::saveproject(const std::function<bool()> &check)
{
    BW_SCOPE();
    // Without a current project there is nothing to save, which counts as success.
    if (!hasCurrent())
        return true;
    if (check && !check())
        return false;
    // The selected alias is restored whether or not the commit succeeded, so the caller finds its
    // selection unchanged.
    const QString selected = m_ds.selectedAlias();
    const bool saved = dalmupdate(m_ds, false, false, kProject);
    m_ds.select(selected);
    return saved;
}

bool ProjectSet::getsessions()
{
    BW_SCOPE();
    Cursor *s = sessions();
    Store *store = m_ds.store();
    if (!s || !store)
        return false;
    const int pkField = s->fieldIndex(QStringLiteral("session_pk"));
    // On the total row this is 0, which is treated as nothing to remember, so the first row
    // becomes current.
    const qint64 remembered = s->hasRow() ? s->value(pkField).toLongLong() : 0;
    const qint64 project = currentKey();
    QList<QVariantList> rows;
    // A new project is not queried: rows stays empty and tmpSession is emptied below. A failed
    // query returns early and leaves the old rows in place.
    if (project != 0 && !isNew()) {
        bool ok = false;
        rows = typedselect(*store, QStringLiteral("session"), {}, QStringLiteral("project_fk = ?"), {project}, &ok);
        if (!ok)
            return false;
    }
    const TableDef &def = s->definition();
    const int date = def.fieldIndex(QStringLiteral("sess_dte"));
    const int time = def.fieldIndex(QStringLiteral("sess_tme"));
    const int ampm = def.fieldIndex(QStringLiteral("ampm_cde"));
    const int hours = def.fieldIndex(QStringLiteral("sess_qty"));
    const int pk = def.fieldIndex(QStringLiteral("session_pk"));
    for (QVariantList &row : rows)
        row << sessionclock::start(row.value(date).toDate(), row.value(time).toString(), row.value(ampm).toString());
    const int sessdt = int(def.fields.size()) - 1;
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        const QDateTime x = a.value(sessdt).toDateTime(), y = b.value(sessdt).toDateTime();
        // Sessions without a start come first, as an empty date sorts first.
        if (x.isValid() != y.isValid())
            return !x.isValid();
        if (x != y)
            return x < y;
        // Equal starts are settled by key, so the order is the same on each refill.
        return a.value(pk).toLongLong() < b.value(pk).toLongLong();
    });
    if (!rows.isEmpty()) {
        Decimal sum(0, 2);
        for (const QVariantList &row : rows)
            sum += row.value(hours).value<Decimal>();
        // For sessions of 2.50 and 1.25 hours the total row gets 3.75. Its session_pk stays blank
        // and reads as 0, which marks it as the total.
        QVariantList total;
        for (const Field &f : def.fields)
            total << f.blank();
        total[def.fieldIndex(QStringLiteral("sess_dsc"))] = tr("TOTAL PROJECT HOURS");
        total[hours] = QVariant::fromValue(sum.rounded(2));
        rows << total;
    }
    if (!s->replaceRows(rows))
        return false;
    int index = -1;
    for (int i = 0; i < s->count() && index < 0 && remembered != 0; ++i)
        if (s->valueAt(i, pkField).toLongLong() == remembered)
            index = i;
    if (index < 0 || !s->goIndex(index))
        s->goTop();
    return true;
}

Decimal ProjectSet::totalhours() const
{
    Decimal sum(0, 2);
    const Cursor *s = sessions();
    if (!s)
        return sum;
    const int pk = s->fieldIndex(QStringLiteral("session_pk"));
    const int hours = s->fieldIndex(QStringLiteral("sess_qty"));
    // The total row is left out; with it, 2.50 and 1.25 would add up to 7.50 instead of 3.75.
    for (int i = 0; i < s->count(); ++i)
        if (s->valueAt(i, pk).toLongLong() != 0)
            sum += s->valueAt(i, hours).value<Decimal>();
    return sum.rounded(2);
}

bool ProjectSet::ontotal() const
{
    const Cursor *s = sessions();
    return s && s->hasRow() && s->value(QStringLiteral("session_pk")).toLongLong() == 0;
}

} // namespace bw
