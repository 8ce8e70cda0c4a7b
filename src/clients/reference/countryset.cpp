#include "countryset.h"

#include "getformat.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace bw {

namespace {
const QString kCountries = QStringLiteral("countries");
const QString kLines = QStringLiteral("ctry_cfg");
const QString kKinds = QStringLiteral("ctrycfg_flds");
const QString kCode = QStringLiteral("ctry_cde");
const QString kKind = QStringLiteral("cfgfld_fk");
const QString kFormat = QStringLiteral("cfgfmt_dsc");

void refuse(const QString &text, const QString &title)
{
    prompt::messagebox(text, title, Icon::Exclamation, Buttons::Ok);
}

QString codeAt(const Cursor &c, int index)
{
    return c.valueAt(index, c.fieldIndex(kCode)).toString().trimmed();
}

// A row as the user left it before a write: found again by the value of
// `key` it was read with, or appended when it was new.
struct PendingRow {
    QString key;
    bool isNew = false;
    bool deleted = false;
    QVariantList values;
    QList<bool> changed;
};

QList<PendingRow> pendingrows(Cursor &c, const QString &key, bool allRows)
{
    QList<PendingRow> rows;
    const int keyField = c.fieldIndex(key);
    const int at = c.recno();
    QList<int> recnos;
    if (allRows) {
        for (int recno = c.firstModified(0); recno > 0; recno = c.firstModified(recno))
            recnos << recno;
    } else if (c.hasRow() && c.hasPending()) {
        recnos << c.recno();
    }
    for (int recno : std::as_const(recnos)) {
        if (!c.goRecno(recno))
            continue;
        PendingRow row;
        row.isNew = c.isNewRow();
        row.deleted = c.isDeleted();
        row.key = c.oldValue(keyField).toString().trimmed();
        for (int f = 0; f < c.fieldCount(); ++f) {
            row.values << c.value(f);
            row.changed << (c.fieldState(f) == 2 || c.fieldState(f) == 4);
        }
        if (!(row.isNew && row.deleted))
            rows << row;
    }
    c.goRecno(at);
    return rows;
}

// After the store took a write back: the cursor read again as stored, and
// the user's rows made pending again on top of it.
void putback(Cursor &c, const QString &key, const QList<PendingRow> &rows)
{
    const int keyField = c.fieldIndex(key);
    const QString current = c.hasRow() ? c.value(keyField).toString().trimmed() : QString();
    c.revert(true);
    c.load();
    c.setFilter({});
    c.setShowDeleted(true);
    bool placed = false;
    for (const PendingRow &row : rows) {
        bool found = false;
        if (row.isNew) {
            found = c.append();
        } else {
            for (int i = 0; i < c.count() && !found; ++i)
                if (c.valueAt(i, keyField).toString().trimmed() == row.key)
                    found = c.goIndex(i);
        }
        // A row another user removed meanwhile: its next save says so.
        if (!found)
            continue;
        for (int f = 0; f < row.values.size(); ++f)
            if (row.changed[f] || (row.isNew && f != c.definition().autoKeyIndex()))
                c.setValue(f, row.values[f]);
        if (row.deleted)
            c.deleteRow();
        placed = true;
    }
    c.setShowDeleted(false);
    // The row shown before, when none of the user's is there to show.
    if (!placed && !current.isEmpty())
        for (int i = 0; i < c.count(); ++i)
            if (c.valueAt(i, keyField).toString().trimmed() == current) {
                c.goIndex(i);
                break;
            }
}
} // namespace

CountrySet::CountrySet(DataSession &ds) : m_ds(ds) {}

Cursor *CountrySet::countries() const { return m_ds.cursor(kCountries); }
Cursor *CountrySet::lines() const { return m_ds.cursor(kLines); }
Cursor *CountrySet::kinds() const { return m_ds.cursor(kKinds); }

bool CountrySet::open()
{
    BW_SCOPE();
    if (!usetable(m_ds, kKinds) || !usetable(m_ds, kLines) || !usetable(m_ds, kCountries))
        return false;
    setbuff(m_ds, 5, kCountries);
    setbuff(m_ds, 5, kLines);
    kinds()->setOrder(QStringLiteral("CFGFLD_PK"));
    lines()->setOrder(QStringLiteral("CTRYCFG"));
    countries()->setOrder(QStringLiteral("SORT_SEQ"));
    countries()->goTop();
    m_ds.select(kCountries);
    return true;
}

QString CountrySet::currentcode() const
{
    const Cursor *c = countries();
    return c && c->hasRow() ? c->value(kCode).toString().trimmed() : QString();
}

bool CountrySet::showlines()
{
    BW_SCOPE();
    Cursor *l = lines();
    Cursor *k = kinds();
    const Cursor *c = countries();
    if (!l || !k || !c)
        return false;
    // Others' changes first, so that lines another copy made or moved are
    // not made again.
    if (!l->hasPending())
        l->refresh();
    const QString code = currentcode();
    const bool stored = c->hasRow() && !c->isNewRow();
    const int kindField = l->fieldIndex(kKind);
    // Every line of the code, deleted ones too.
    l->setFilter({});
    l->setShowDeleted(true);
    bool changed = false;
    for (int i = 0; i < k->count(); ++i) {
        const qint64 kind = k->valueAt(i, k->fieldIndex(QStringLiteral("cfgfld_pk"))).toLongLong();
        int found = -1;
        for (int j = 0; j < l->count() && found < 0; ++j)
            if (codeAt(*l, j) == code && l->valueAt(j, kindField).toLongLong() == kind)
                found = j;
        if (found < 0) {
            if (!l->append() || !l->setValue(kCode, code) || !l->setValue(kKind, kind) || !l->setValue(kFormat, QString()))
                return false;
            changed = true;
        } else if (l->isDeletedAt(found)) {
            l->goIndex(found);
            l->recall();
            changed = true;
        }
    }
    l->setShowDeleted(false);
    bool ok = true;
    // A country not stored yet keeps its lines pending: they take its code
    // when it is first saved, and go with it when it is not.
    if (changed && stored && !code.isEmpty())
        ok = commitlines();
    filterlines(code);
    return ok;
}

void CountrySet::filterlines(const QString &code)
{
    Cursor *l = lines();
    l->setFilter([code](const RowView &row) { return row.value(kCode).toString().trimmed() == code; });
    l->goTop();
}

QString CountrySet::kinddescription(qint64 kind) const
{
    const Cursor *k = kinds();
    if (!k)
        return {};
    const int key = k->fieldIndex(QStringLiteral("cfgfld_pk"));
    const int description = k->fieldIndex(QStringLiteral("cfg_dsc"));
    for (int i = 0; i < k->count(); ++i)
        if (k->valueAt(i, key).toLongLong() == kind)
            return k->valueAt(i, description).toString().trimmed();
    return {};
}

bool CountrySet::addcountry()
{
    Cursor *c = countries();
    if (!c)
        return false;
    m_ds.select(kCountries);
    return c->append();
}

bool CountrySet::gocountry(const QString &code)
{
    Cursor *c = countries();
    if (!c)
        return false;
    for (int i = 0; i < c->count(); ++i)
        if (codeAt(*c, i) == code)
            return c->goIndex(i);
    return false;
}

bool CountrySet::setformat(qint64 kind, const QString &format)
{
    Cursor *l = lines();
    if (!l)
        return false;
    const int kindField = l->fieldIndex(kKind);
    for (int i = 0; i < l->count(); ++i)
        if (l->valueAt(i, kindField).toLongLong() == kind)
            return l->goIndex(i) && l->setValue(kFormat, format);
    return false;
}

bool CountrySet::haschanges() const
{
    const Cursor *c = countries();
    const Cursor *l = lines();
    return (c && c->hasPending()) || (l && l->hasPending());
}

bool CountrySet::checkcode()
{
    Cursor *c = countries();
    if (!c || !c->hasRow())
        return true;
    const QString code = currentcode();
    static const QRegularExpression twoLetters(QStringLiteral("^[A-Za-z]{2}$"));
    if (!twoLetters.match(code).hasMatch()) {
        refuse(code.isEmpty() ? tr("Please enter the country's code: two letters, as in ISO 3166-1 (\"US\", \"GB\").")
                              : tr("\"%1\" is no country code: a code is two letters, as in ISO 3166-1 (\"US\", \"GB\").")
                                    .arg(code),
               tr("Country Code"));
        return false;
    }
    const QString upper = code.toUpper();
    if (c->value(kCode).toString() != upper)
        c->setValue(kCode, upper);
    const QString old = c->isNewRow() ? QString() : c->oldValue(kCode).toString().trimmed();
    if (upper == old)
        return true;
    Store *store = m_ds.store();
    if (!store)
        return true;
    if (store->liveRowExists(kCountries, kCode, upper)) {
        refuse(tr("Another country already has the code %1.").arg(upper), tr("Country Code"));
        return false;
    }
    if (!old.isEmpty()
        && (store->liveRowExists(QStringLiteral("artist"), kCode, old)
            || store->liveRowExists(QStringLiteral("studio_info"), kCode, old))) {
        refuse(tr("The code %1 is used by clients or by the studio's information, so it cannot be changed.").arg(old),
               tr("Country Code"));
        return false;
    }
    return true;
}

bool CountrySet::checklines()
{
    Cursor *l = lines();
    if (!l)
        return true;
    const int kindField = l->fieldIndex(kKind);
    const int formatField = l->fieldIndex(kFormat);
    for (int i = 0; i < l->count(); ++i) {
        const qint64 kind = l->valueAt(i, kindField).toLongLong();
        const QString problem = formatproblem(l->valueAt(i, formatField).toString(), int(kind));
        if (!problem.isEmpty()) {
            l->goIndex(i);
            refuse(tr("%1: %2").arg(kinddescription(kind), problem), tr("Country Formats"));
            return false;
        }
    }
    return true;
}

bool CountrySet::commitlines()
{
    const QString selected = m_ds.selectedAlias();
    const bool saved = dalmupdate(m_ds, true, false, kLines);
    m_ds.select(selected);
    return saved;
}

void CountrySet::movelines(const QString &from, const QString &to)
{
    Cursor *l = lines();
    l->setFilter({});
    l->setShowDeleted(true);
    // A new code moves a line within the order: the lines are found first.
    QList<int> recnos;
    for (int i = 0; i < l->count(); ++i)
        if (codeAt(*l, i) == from)
            recnos << l->recnoAt(i);
    for (int recno : recnos)
        if (l->goRecno(recno))
            l->setValue(kCode, to);
    l->setShowDeleted(false);
}

bool CountrySet::save()
{
    BW_SCOPE();
    Cursor *c = countries();
    Cursor *l = lines();
    Store *store = m_ds.store();
    if (!c || !l || !c->hasRow())
        return true;
    if (!checkcode() || !checklines())
        return false;
    if (!store)
        return false;
    // Another copy writing between the questions and the write makes the
    // write a conflict: its questions are asked again, a few times.
    for (int attempt = 0;; ++attempt) {
        const bool isNew = c->isNewRow();
        const QString old = isNew ? QString() : c->oldValue(kCode).toString().trimmed();
        // What another user changed meanwhile is settled first, while
        // questions may still be asked; the write below asks nothing.
        l->setFilter({});
        l->setShowDeleted(true);
        if (!isNew)
            settleconflicts(m_ds, kLines, true);
        settleconflicts(m_ds, kCountries, false);
        // What the user typed, for the cursors to show again when the
        // store takes the write back.
        const QList<PendingRow> typedLines = pendingrows(*l, QStringLiteral("ctrycfg_pk"), true);
        const QList<PendingRow> typedCountry = pendingrows(*c, kCode, false);
        l->setShowDeleted(false);
        CommitResult refused;
        QString refusedAlias;
        const auto write = [&](Cursor &cursor, bool allRows, const QString &alias) {
            const CommitResult result = cursor.commit(allRows, false);
            if (!result.ok()) {
                refused = result;
                refusedAlias = alias;
            }
            return result.ok();
        };
        // The country and its formats are stored together or not at all.
        const bool stored = store->transaction([&] {
            // The formats of a stored country first, under the code they
            // were read with; its new code then takes them along.
            if (!isNew && l->hasPending() && !write(*l, true, kLines))
                return false;
            if (!write(*c, false, kCountries))
                return false;
            // The code as stored now: a user who cancelled his own changes
            // in a conflict keeps the old one, and the lines stay with it.
            const QString now = currentcode();
            if (now != old) {
                // The store moved the live lines of a stored code; the lines
                // of no code yet, and deleted ones, take the code here.
                if (!old.isEmpty())
                    l->refresh();
                movelines(old, now);
            }
            return !l->hasPending() || write(*l, true, kLines);
        });
        if (stored) {
            // The country as it is stored now: another copy may have changed it.
            c->refresh();
            return showlines();
        }
        // The cursors took for stored what the store has taken back.
        putback(*c, kCode, typedCountry);
        putback(*l, QStringLiteral("ctrycfg_pk"), typedLines);
        // The lines are shown under the code they still have.
        filterlines(old);
        if (refused.status == CommitStatus::Integrity || refused.status == CommitStatus::Gone)
            return tellrefusal(refused.status, refusedAlias);
        if (refused.status == CommitStatus::Conflict && attempt < 2)
            continue;
        // Busy, failed, or still in conflict: the error handler decides, and
        // may have the save run again.
        Failure f;
        f.number = refused.errorNumber ? refused.errorNumber
                                       : (store->lastErrorNumber() ? store->lastErrorNumber() : err::TableNotAccessible);
        f.message = refused.message.isEmpty() ? store->lastError() : refused.message;
        f.procedure = QStringLiteral("save");
        f.source = QStringLiteral("TABLEUPDATE(.T., .F., \"%1\")").arg((refusedAlias.isEmpty() ? kCountries : refusedAlias).toUpper());
        if (failure::report(f) != Resolution::Retry)
            return false;
        attempt = -1;
    }
}

void CountrySet::revertcountry()
{
    Cursor *c = countries();
    if (!c)
        return;
    const bool wasNew = c->hasRow() && c->isNewRow();
    c->revert(false);
    if (!wasNew)
        return;
    // The lines of a country being added are its own, still without a
    // code: they go with it, or a later save would store them so.
    if (Cursor *l = lines())
        l->revert(true);
    if (!c->hasRow())
        c->goTop();
    showlines();
}

void CountrySet::revertall()
{
    revertcountry();
    if (Cursor *l = lines())
        l->revert(true);
}

} // namespace bw
