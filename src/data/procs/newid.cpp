/*
 * Hands out key numbers from a key table. newid first brings that table into shape (renamed,
 * created, indexed, opened), then reserves a number through the store and probes whether the
 * target table already uses it, looping until one is free. The reservation bypasses the key
 * table's cursor, which is why that cursor is refreshed afterwards. The caller's selected alias is
 * put back at the end.
 */
#include "procedures.h"

#include <QCoreApplication>

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "data/store/store.h"

namespace bw {

namespace {
const QString kKeyTable = QStringLiteral("tblnextkeys");
const QString kOldKeyTable = QStringLiteral("tblsystable");

// The key table has its unique tag on ctable; rebuilt while nobody else
// uses the table.
void ensureKeyIndex(DataSession &ds, Store &store, const TableDef &def)
{
    if (store.hasIndexes(kKeyTable))
        return;
    // The session's own cursor is closed before exclusive use is requested; newid opens the table
    // again afterwards.
    ds.close(kKeyTable);
    // The message offers only OK, so this waits until exclusive use is granted. A failed build is
    // reported and also ends the loop, with exclusive use already released.
    for (;;) {
        if (store.usage().acquireExclusive(kKeyTable)) {
            const bool built = store.createIndexes(def);
            store.usage().releaseExclusive(kKeyTable);
            if (!built) {
                Failure f;
                f.number = err::IndexDamaged;
                f.message = store.lastError();
                f.procedure = QStringLiteral("newid");
                failure::report(f);
            }
            break;
        }
        prompt::messagebox(QCoreApplication::translate("bw::newid", "TblNextKeys.dbf could not be used exclusively.\rAsk all other users to "
                                          "exit the application\rand then click OK."),
                           QCoreApplication::translate("bw::newid", "Problem Opening Table"), Icon::Exclamation, Buttons::Ok);
    }
}
} // namespace

qint64 newid(DataSession &ds, const QString &tableIn, const QString &keyField)
{
    BW_SCOPE();
    if (tableIn.trimmed().isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::newid", "Error in function Newid--no table parameter was passed."),
                           QCoreApplication::translate("bw::newid", "No Parameter Passed"), Icon::Stop, Buttons::Ok);
        return 0;
    }
    const QString remembered = ds.selectedAlias();
    const QString table = tableIn.trimmed().toUpper();
    Store *store = ds.store();
    const TableDef *def = store ? store->schema().table(kKeyTable) : nullptr;
    if (!store || !def)
        return 0;

    // An older installation's key table continues under the new name.
    if (store->hasTable(kOldKeyTable) && !store->hasTable(kKeyTable)) {
        ds.close(kOldKeyTable);
        ds.close(kKeyTable);
        store->renameTable(kOldKeyTable, kKeyTable, *def);
    }
    if (!store->hasTable(kKeyTable))
        store->createTable(*def);
    ensureKeyIndex(ds, *store, *def);
    if (!ds.isOpen(kKeyTable))
        usetable(ds, kKeyTable);
    if (Cursor *keys = ds.cursor(kKeyTable); keys && keys->bufferMode() > 1) {
        keys->revert(true);
        keys->setBufferMode(1);
    }

    qint64 candidate = 0;
    for (;;) {
        bool busy = false;
        // Only a busy record counts as a failure here, and the error handler may have it tried
        // again. A zero candidate without busy ends the guard as success and is caught by the
        // check below, which makes the result 0.
        const bool reserved = failure::guarded([&](Failure &f) {
            candidate = store->incrementKeyTable(table, &busy);
            if (candidate > 0 || !busy)
                return true;
            f.number = err::RecordInUse;
            f.message = QCoreApplication::translate("bw::newid", "Record is in use by another user: the key of %1.").arg(table);
            f.procedure = QStringLiteral("newid");
            return false;
        });
        if (!reserved || candidate <= 0) {
            candidate = 0;
            break;
        }
        // The duplicate probe: a key already used by a live row is skipped.
        if (keyField.trimmed().isEmpty() || !store->hasTable(table))
            break;
        if (!ds.isOpen(table))
            usetable(ds, table);
        Cursor *target = ds.cursor(table);
        // If the table could not be opened, its fields come from the store's description. A key
        // field it lacks ends the probe, and the reserved number is returned unchecked.
        const TableDef probe = target ? target->definition() : store->describe(table);
        const int field = probe.fieldIndex(keyField.trimmed());
        if (field < 0)
            break;
        // Both the store and the open cursor are asked. If 41 was reserved and either one has it,
        // 41 is dropped and the loop reserves again.
        const bool taken = store->liveRowExists(table, keyField.trimmed(), candidate)
            || (target && target->containsValue(field, candidate));
        if (!taken)
            break;
    }
    if (Cursor *keys = ds.cursor(kKeyTable))
        keys->refresh();
    if (!remembered.isEmpty())
        ds.select(remembered);
    return candidate;
}

} // namespace bw
