#include "clientlinks.h"

#include "clientset.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/shellopen/shellexec.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace bw::clientlinks {

namespace {

const QString kWork = QString::fromLatin1(Work);
const QString kUrl = QStringLiteral("weburl");
const QString kJoin = QStringLiteral("artist_web");

TableDef workDefinition()
{
    const Schema &schema = Schema::brindle();
    TableDef def;
    def.name = kWork.toLower();
    for (const QString &table : {kJoin, kUrl})
        for (Field f : schema.table(table)->fields) {
            f.autoKey = false;
            if (def.fieldIndex(f.name) < 0)
                def.fields << f;
        }
    def.tags << Tag{QStringLiteral("WEB_DSC"), QStringLiteral("web_dsc"), {KeyPart{QStringLiteral("web_dsc")}},
                    TagType::Regular, true, {}, QStringLiteral("MACHINE")};
    return def;
}

QString columns()
{
    QStringList list;
    for (const Field &f : workDefinition().fields)
        list << (Schema::brindle().table(kJoin)->fieldIndex(f.name) >= 0 ? QStringLiteral("j.") : QStringLiteral("u."))
                    + f.name;
    return list.join(QStringLiteral(", "));
}

// The row of `key` made current; a row another copy added is read first.
bool findRow(Cursor &table, const QString &keyField, qint64 key)
{
    if (key == 0)
        return false;
    if (table.order() != keyField.toUpper())
        table.setOrder(keyField.toUpper());
    return table.seek(QVariant(key)) || (table.refresh() && table.seek(QVariant(key)));
}

// The working row's values go into the table's row of the same key, or
// into a new row when it has none there.
bool stage(Cursor &table, const Cursor &work, const QString &keyField)
{
    if (findRow(table, keyField, work.value(keyField).toLongLong()))
        return table.stageFrom(work);
    if (!table.append())
        return false;
    for (int f = 0; f < table.fieldCount(); ++f) {
        const QString name = table.fieldName(f);
        if (name != keyField && work.fieldIndex(name) >= 0 && !table.setValue(f, work.value(name)))
            return false;
    }
    return true;
}

} // namespace

void create(DataSession &ds)
{
    Cursor *w = ds.createCursor(kWork, workDefinition());
    w->setOrder(QStringLiteral("WEB_DSC"));
    w->setBufferMode(5);
}

Cursor *work(DataSession &ds) { return ds.cursor(kWork); }

bool reload(DataSession &ds, qint64 client)
{
    BW_SCOPE();
    Cursor *w = work(ds);
    if (!w)
        return false;
    w->revert(true);
    const bool ok = safeselect(ds,
                               QStringLiteral("SELECT %1 FROM artist_web j JOIN weburl u ON u.weburl_pk = j.weburl_fk "
                                              "WHERE j.artist_fk = ? ORDER BY u.web_dsc")
                                   .arg(columns()),
                               kWork, {client});
    if (w->order() != QLatin1String("WEB_DSC"))
        w->setOrder(QStringLiteral("WEB_DSC"));
    w->goTop();
    return ok;
}

bool addlink(DataSession &ds, qint64 client)
{
    Cursor *w = work(ds);
    if (!w || !w->append())
        return false;
    return client == 0 || w->setValue(QStringLiteral("artist_fk"), client);
}

bool savecurrent(DataSession &ds, qint64 client)
{
    BW_SCOPE();
    Cursor *w = work(ds);
    Cursor *url = ds.cursor(kUrl);
    Cursor *join = ds.cursor(kJoin);
    Store *store = ds.store();
    if (!w || !w->hasRow())
        return true;
    if (!url || !join || !store)
        return false;
    if (w->value(QStringLiteral("artist_fk")).toLongLong() == 0 && client != 0)
        w->setValue(QStringLiteral("artist_fk"), client);
    qint64 urlKey = 0;
    qint64 joinKey = 0;
    // What another copy stored meanwhile, once the user chose to overwrite it.
    std::optional<StoredRow> urlBase, joinBase;
    for (;;) {
        CommitResult refused;
        Cursor *refusedTable = nullptr;
        const auto commit = [&](Cursor &table, const std::optional<StoredRow> &base) {
            if (base)
                table.rebase(*base);
            refused = table.commit(false, false);
            if (!refused.ok())
                refusedTable = &table;
            return refused.ok();
        };
        // The link and its joining row are stored together or not at all: a
        // link row without the row that names its client would be lost to
        // the client and still be counted as saved. Nothing is asked while
        // the write is open; what went wrong is dealt with afterwards.
        const bool stored = store->transaction([&] {
            if (!stage(*url, *w, QStringLiteral("weburl_pk")) || !commit(*url, urlBase))
                return false;
            urlKey = url->value(QStringLiteral("weburl_pk")).toLongLong();
            if (!stage(*join, *w, QStringLiteral("artweb_pk"))
                || (join->value(QStringLiteral("weburl_fk")).toLongLong() != urlKey
                    && !join->setValue(QStringLiteral("weburl_fk"), urlKey))
                || !commit(*join, joinBase))
                return false;
            joinKey = join->value(QStringLiteral("artweb_pk")).toLongLong();
            return true;
        });
        if (stored)
            break;
        bool again = false;
        bool kept = false; // the user kept the other copy's changes
        if (refusedTable && refused.status == CommitStatus::Conflict) {
            StoredRow now;
            if (refusedTable->storedRow(&now)) {
                if (overwriteasked(*refusedTable, now)) {
                    (refusedTable == url ? urlBase : joinBase) = now;
                    again = true;
                } else {
                    kept = true;
                }
            }
        }
        // What the cursors took for stored was taken back with the transaction.
        for (Cursor *table : {url, join}) {
            table->revert(true);
            table->load();
        }
        if (again)
            continue;
        if (kept) {
            // The working rows show what the other copy stored.
            const qint64 key = w->value(QStringLiteral("weburl_pk")).toLongLong();
            reload(ds, client);
            for (int i = 0; i < w->count(); ++i)
                if (w->valueAt(i, w->fieldIndex(QStringLiteral("weburl_pk"))).toLongLong() == key) {
                    w->goIndex(i);
                    break;
                }
            return true;
        }
        if (!refusedTable) {
            prompt::messagebox(
                QCoreApplication::translate("frmclients", "The link could not be saved: %1").arg(store->lastError()),
                QCoreApplication::translate("frmclients", "Save Link"), Icon::Stop, Buttons::Ok);
            return false;
        }
        if (refused.status == CommitStatus::Integrity || refused.status == CommitStatus::Gone)
            return tellrefusal(refused.status, refusedTable->alias());
        // Busy, failed, or a conflict whose stored row could not be read:
        // the error handler decides, and may have it run again.
        Failure f;
        f.number = refused.errorNumber ? refused.errorNumber : err::TableNotAccessible;
        f.message = refused.message.isEmpty() ? store->lastError() : refused.message;
        f.procedure = QStringLiteral("savecurrent");
        f.source = QStringLiteral("TABLEUPDATE(0, .F., \"%1\")").arg(refusedTable->alias().toUpper());
        if (failure::report(f) != Resolution::Retry)
            return false;
    }
    w->setValue(QStringLiteral("weburl_pk"), urlKey);
    w->setValue(QStringLiteral("weburl_fk"), urlKey);
    w->setValue(QStringLiteral("artweb_pk"), joinKey);
    w->commit(false, false);
    return true;
}

bool deletecurrent(DataSession &ds)
{
    BW_SCOPE();
    if (!confirmdelete())
        return false;
    Cursor *w = work(ds);
    Cursor *url = ds.cursor(kUrl);
    if (!w || !url || !w->hasRow())
        return false;
    if (w->isNewRow()) {
        // Never stored: there is nothing in the tables to delete.
        w->revert(false);
        return true;
    }
    if (!findRow(*url, QStringLiteral("weburl_pk"), w->value(QStringLiteral("weburl_pk")).toLongLong()))
        return false;
    url->deleteRow();
    if (!dalmupdate(ds, false, false, kUrl)) {
        url->revert(false);
        return false;
    }
    return true;
}

bool isemailaddress(const QString &text)
{
    // One address: no blanks, no path separators, one "@" with a name
    // before it and a domain with a dot after it.
    static const QRegularExpression address(
        QStringLiteral("^[^\\s@/\\\\:<>\"(),;]+@[^\\s@/\\\\:<>\"(),;.]+(\\.[^\\s@/\\\\:<>\"(),;.]+)+$"));
    const QStringList parts = text.split(QLatin1Char(','));
    bool any = false;
    for (const QString &part : parts) {
        const QString one = part.trimmed();
        if (one.isEmpty())
            continue;
        if (!address.match(one).hasMatch())
            return false;
        any = true;
    }
    return any;
}

QString target(const QString &value)
{
    QString text = value.trimmed();
    if (text.isEmpty())
        return text;
    const QFileInfo file(text);
    if (file.exists())
        return file.absoluteFilePath();
    if (isemailaddress(text)) {
        QStringList addresses;
        for (const QString &part : text.split(QLatin1Char(',')))
            if (!part.trimmed().isEmpty())
                addresses << part.trimmed();
        return QStringLiteral("mailto:") + addresses.join(QLatin1Char(','));
    }
    return text;
}

int open(const QString &value)
{
    return shellexec(target(value));
}

} // namespace bw::clientlinks
