#include "tracksheetset.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "scheduling/common/typedselect.h"

#include <QCoreApplication>

#include <algorithm>

namespace bw {

namespace {

const QString kHeader = QStringLiteral("ts_hdr");
const QString kLines = QStringLiteral("ts_det");
const QString kHeaderPk = QStringLiteral("tshdr_pk");
const QString kSessionFk = QStringLiteral("session_fk");

// What the user types into a header.
const QStringList &typedfields()
{
    static const QStringList fields{QStringLiteral("eng_nme"), QStringLiteral("clock_dsc"), QStringLiteral("samp_cde"),
                                    QStringLiteral("bitdep_cde")};
    return fields;
}

// Appends a row that joins a key range only once it carries its key: the
// range is lifted for the append and put back on the new row.
bool appendinrange(Cursor &c, const QString &keyField, qint64 key)
{
    c.clearRange();
    if (!c.append())
        return false;
    c.setValue(keyField, key);
    const int recno = c.recno();
    c.setRange({key});
    return c.goRecno(recno);
}

} // namespace

TrackSheetSet::TrackSheetSet(DataSession &ds) : m_ds(ds) {}

Cursor *TrackSheetSet::header() const { return m_ds.cursor(kHeader); }
Cursor *TrackSheetSet::lines() const { return m_ds.cursor(kLines); }

QStringList TrackSheetSet::samplerates()
{
    return {QStringLiteral("22050 Hz"), QStringLiteral("32000 Hz"),  QStringLiteral("44100 Hz"),
            QStringLiteral("48000 Hz"), QStringLiteral("88200 Hz"),  QStringLiteral("96000 Hz"),
            QStringLiteral("176400 Hz"), QStringLiteral("192000 Hz")};
}

QStringList TrackSheetSet::bitdepths()
{
    return {QStringLiteral("16-bit"), QStringLiteral("24-bit"), QStringLiteral("32-bit (float)")};
}

bool TrackSheetSet::open(qint64 session)
{
    BW_SCOPE();
    if (!usetable(m_ds, QStringLiteral("ts_hdr,ts_det")))
        return false;
    setbuff(m_ds, 5, kHeader);
    setbuff(m_ds, 5, kLines);
    m_session = session;
    Cursor *h = header();
    h->setOrder(QStringLiteral("SESSION_FK"));
    lines()->setOrder(QStringLiteral("TSHDRSEQ"));
    if (session == 0) {
        // No session, no sheet: nothing is shown and nothing can be added.
        h->setRange({qint64(-1)});
        lines()->setRange({qint64(-1)});
        return true;
    }
    h->setRange({session});
    h->goTop();
    // The header is made the first time the sheet is opened; it is stored
    // with the first line, or when the user saves it.
    if (!h->hasRow() && !appendinrange(*h, kSessionFk, session))
        return false;
    showlines();
    m_ds.select(kLines);
    return true;
}

bool TrackSheetSet::hasHeader() const
{
    const Cursor *h = header();
    return m_session != 0 && h && h->hasRow() && !h->isDeleted();
}

qint64 TrackSheetSet::headerKey() const
{
    return hasHeader() ? header()->value(kHeaderPk).toLongLong() : 0;
}

bool TrackSheetSet::headerIsNew() const
{
    return hasHeader() && header()->isNewRow();
}

bool TrackSheetSet::headerChanged() const
{
    if (!hasHeader())
        return false;
    const Cursor *h = header();
    for (const QString &name : typedfields()) {
        const int f = h->fieldIndex(name);
        const QString now = h->value(f).toString().trimmed();
        if (h->isNewRow() ? !now.isEmpty() : now != h->oldValue(f).toString().trimmed())
            return true;
    }
    return false;
}

void TrackSheetSet::showlines()
{
    Cursor *l = lines();
    if (!l)
        return;
    l->setRange({headerKey()});
    l->goTop();
}

bool TrackSheetSet::sessionexists() const
{
    Store *store = m_ds.store();
    if (!store)
        return false;
    const QueryResult r =
        store->select(QStringLiteral("SELECT COUNT(*) FROM session WHERE session_pk = ?"), {m_session});
    return r.ok && !r.rows.isEmpty() && r.rows[0].value(0).toLongLong() > 0;
}

bool TrackSheetSet::adoptstored()
{
    Cursor *h = header();
    Store *store = m_ds.store();
    if (!store)
        return false;
    const QList<QVariantList> stored =
        typedselect(*store, kHeader, {kHeaderPk}, QStringLiteral("session_fk = ?"), {m_session});
    if (stored.isEmpty())
        return false;
    const qint64 key = stored[0].value(0).toLongLong();
    // What this copy saw (an empty header) and what was typed into it, as a
    // working copy of the stored header: the commit then merges the typed
    // fields into what the other copy stored, asking where both wrote one.
    TableDef def = h->definition();
    def.name = QStringLiteral("tmptshdr");
    for (Field &f : def.fields)
        f.autoKey = false;
    def.tags.clear();
    Cursor *typed = m_ds.createCursor(def.name, def);
    QVariantList seen;
    for (const Field &f : def.fields)
        seen << f.blank();
    seen[def.fieldIndex(kHeaderPk)] = key;
    seen[def.fieldIndex(kSessionFk)] = m_session;
    typed->appendValues(seen);
    typed->goTop();
    typed->setBufferMode(5);
    for (const QString &name : typedfields())
        if (!h->value(name).toString().trimmed().isEmpty())
            typed->setValue(name, h->value(name));
    h->revert(false);
    bool staged = h->refresh();
    h->setRange({m_session});
    h->goTop();
    staged = staged && h->hasRow() && h->value(kHeaderPk).toLongLong() == key && h->stageFrom(*typed);
    m_ds.close(def.name);
    if (Cursor *l = lines())
        l->refresh();
    showlines();
    return staged;
}

bool TrackSheetSet::saveheader()
{
    BW_SCOPE();
    if (!hasHeader())
        return true;
    if (!sessionexists()) {
        prompt::messagebox(QCoreApplication::translate("TrackSheetSet",
                                                       "Another user has deleted this session, so its track sheet "
                                                       "could not be saved. What you typed is kept until you close "
                                                       "the screen."),
                           QCoreApplication::translate("TrackSheetSet", "Problem Saving Record!"), Icon::Exclamation,
                           Buttons::Ok);
        return false;
    }
    Cursor *h = header();
    if (!h->hasPending())
        return true;
    if (h->isNewRow()) {
        // Another copy may have stored this session's header since this one
        // was made: the store refuses a second one, and this copy takes the
        // stored header instead.
        const CommitResult result = h->commit(false, false);
        if (result.ok())
            return true;
        // Adopted or not, the commit below says what became of it.
        if (result.status == CommitStatus::Integrity)
            adoptstored();
    }
    return dalmupdate(m_ds, false, false, kHeader);
}

void TrackSheetSet::revertheader()
{
    Cursor *h = header();
    if (!hasHeader())
        return;
    if (!h->isNewRow()) {
        h->revert(false);
        return;
    }
    // A new header stays, as it was made.
    for (const QString &name : typedfields())
        h->setValue(name, QString());
}

int TrackSheetSet::highesttrack() const
{
    const Cursor *l = lines();
    if (!l)
        return 0;
    const int seq = l->fieldIndex(QStringLiteral("trk_seq"));
    int highest = 0;
    for (int i = 0; i < l->count(); ++i)
        highest = std::max(highest, l->valueAt(i, seq).toInt());
    return highest;
}

bool TrackSheetSet::addline()
{
    BW_SCOPE();
    if (!hasHeader())
        return false;
    if (headerIsNew() && !saveheader())
        return false;
    Cursor *l = lines();
    const int next = highesttrack() + 1;
    m_ds.select(kLines);
    if (!appendinrange(*l, QStringLiteral("tshdr_fk"), headerKey()))
        return false;
    l->setValue(QStringLiteral("trk_seq"), next);
    return true;
}

bool TrackSheetSet::saveline(const std::function<bool()> &check)
{
    BW_SCOPE();
    if (!saveheader())
        return false;
    const Cursor *l = lines();
    if (!l || !l->hasRow() || l->isDeleted())
        return true;
    if (check && !check())
        return false;
    return dalmupdate(m_ds, false, false, kLines);
}

} // namespace bw
