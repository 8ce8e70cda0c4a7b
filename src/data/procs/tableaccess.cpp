/*
 * Opens tables, switches buffering, moves between records, empties cursors and fills them from
 * queries, working on cursors looked up by alias in the given session. Pending changes are
 * reverted before a buffered cursor is switched, emptied or refilled, and zapit and the query
 * refill then set the former mode again. A failed open runs inside failure::guarded, where it may
 * be tried again, while failed zaps and queries are only reported. The exclusive-use checks and
 * the temp name need no session.
 */
#include "procedures.h"

#include "data/core/appfolders.h"
#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "data/store/lockfileusage.h"
#include "data/store/store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace bw {

bool usetable(DataSession &ds, const QString &tables, const QString &alias, bool exclusive)
{
    BW_SCOPE();
    if (tables.trimmed().isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::tableaccess", "Please pass in the name of the table you wish to open."),
                           QCoreApplication::translate("bw::tableaccess", "Missing Parameter"), Icon::Stop, Buttons::Ok);
        return false;
    }
    const QString remembered = ds.selectedAlias();
    const QStringList names = tables.trimmed().toUpper().split(QLatin1Char(','));
    for (const QString &raw : names) {
        const QString name = raw.trimmed();
        // A name that is already open is skipped whatever alias was asked for, and blank parts, as
        // in "A,,B", are passed over.
        if (name.isEmpty() || ds.isOpen(name))
            continue;
        Store *store = ds.store();
        if (!store)
            return false;
        if (!store->hasTable(name)) {
            // The table creator: the metadata describes every table.
            const TableDef *def = store->schema().table(name);
            if (!def || !store->createTable(*def)) {
                prompt::messagebox(QCoreApplication::translate("bw::tableaccess", "The file %1.dbf does not exist and could not be created.").arg(name),
                                   QCoreApplication::translate("bw::tableaccess", "File Not Found"), Icon::Stop, Buttons::Ok);
                return false;
            }
        }
        // The given alias counts only for a single name; in a list each table opens under its own
        // lower-case name, so "ORDERS,ITEMS" gives orders and items.
        const QString as = names.size() == 1 && !alias.trimmed().isEmpty() ? alias.trimmed() : name.toLower();
        // Exclusive use is only a wish: when it cannot be had, the table is opened shared instead
        // of being refused.
        const bool wantExclusive = exclusive && store->usage().canUseExclusively(name);
        Cursor *opened = nullptr;
        // The error handler may run this again, so error and number start fresh inside, and opened
        // holds the cursor of the last try.
        const bool ok = failure::guarded([&](Failure &f) {
            QString error;
            int number = 0;
            opened = ds.openTable(name, as, wantExclusive, &error, &number);
            if (opened)
                return true;
            f.number = number;
            f.message = error;
            // A damaged file is told by the store that met it, which is open.
            if (number == err::TableCorrupted)
                if (Store *s = ds.store())
                    f.file = s->damagedFile();
            f.procedure = QStringLiteral("usetable");
            f.source = QStringLiteral("USE %1 ALIAS %2 SHARED").arg(name, as.toUpper());
            return false;
        });
        if (!ok)
            return false;
    }
    // Tables open in a free place; the selected alias stays selected.
    if (!remembered.isEmpty())
        ds.select(remembered);
    return true;
}

void setbuff(DataSession &ds, int mode, const QString &alias)
{
    Cursor *c = alias.trimmed().isEmpty() ? ds.selected() : ds.cursor(alias);
    if (!c || c->bufferMode() == mode)
        return;
    // Changes pending under the old mode are discarded, not committed, before the switch.
    if (c->bufferMode() > 1)
        c->revert(true);
    c->setBufferMode(mode);
}

int getbuff(DataSession &ds, const QString &alias)
{
    Cursor *c = alias.trimmed().isEmpty() ? ds.selected() : ds.cursor(alias);
    return c ? c->bufferMode() : 0;
}

bool excl_used(const QString &tablePath)
{
    return excl_file(tablePath + QStringLiteral(".dbf"));
}

bool excl_file(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A .dbf name is matched by its base name alone, so data/Orders.DBF asks the store about
    // orders whatever the folder. A file the store does not know is tested directly.
    if (info.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0) {
        Store *store = Store::shared();
        const QString table = info.completeBaseName().toLower();
        if (store && store->hasTable(table))
            return store->usage().canUseExclusively(table);
    }
    return LockFileUsage::fileFree(fileName);
}

QString get_tempname(const QString &extension)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QString folder = folders::temp();
    QString name;
    do {
        // A time-based unique name: milliseconds, then random letters and digits.
        quint64 seed = quint64(QDateTime::currentMSecsSinceEpoch()) * 1000u + QRandomGenerator::global()->bounded(1000u);
        QString unique;
        // Writes the seed in base 36, most significant digit first: 37 would become "11".
        while (seed) {
            unique.prepend(QLatin1Char(digits[seed % 36]));
            seed /= 36;
        }
        for (int i = 0; i < 4; ++i)
            unique += QLatin1Char(digits[QRandomGenerator::global()->bounded(36u)]);
        // The seven characters are the last three digits of the time-based part plus the four
        // random ones. Three base-36 digits repeat after 46656 steps, about 47 milliseconds, so
        // the random ones and the existence check keep names apart.
        name = folder + QLatin1Char('_') + unique.right(7) + extension;
    } while (QFileInfo::exists(name));
    // Removes exactly ".DBF", so the extension must be four characters long. The file is not
    // created here: the name was free only at the moment of the check.
    return name.left(name.size() - 4);
}

void GoRec(DataSession &ds, int recno)
{
    GoRec(ds, recno, ds.selectedAlias());
}

void GoRec(DataSession &ds, int recno, const QString &alias)
{
    if (alias.trimmed().isEmpty())
        return;
    Cursor *c = ds.cursor(alias);
    if (!c)
        return;
    // With a reccount of 10, record 10 is gone to, while 0 and 11 both lead past the end.
    if (recno >= 1 && recno <= c->reccount())
        c->goRecno(recno);
    else
        c->goEnd();
}

void GoNext(DataSession &ds, const QString &alias)
{
    Cursor *c = alias.trimmed().isEmpty() ? ds.selected() : ds.cursor(alias);
    if (!c)
        return;
    // Stepping forward from the last row reaches the end, and the check below then returns to the
    // bottom row. A cursor already at the end steps back instead; one with no rows goes to the
    // top.
    if (!c->eof())
        c->skip(1);
    else if (!c->bof())
        c->skip(-1);
    if (c->eof()) {
        if (c->count() > 0)
            c->goBottom();
        else
            c->goTop();
    }
}

void zapit(DataSession &ds, const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    Cursor *c = ds.cursor(name);
    if (!c)
        return;
    if (!c->isFree() && !c->isExclusive()) {
        Failure f;
        f.number = err::ExclusiveRequired;
        f.message = QCoreApplication::translate("bw::tableaccess", "File must be opened exclusively: %1.").arg(c->alias().toUpper());
        f.procedure = QStringLiteral("zapit");
        failure::report(f);
        return;
    }
    const QString remembered = ds.selectedAlias();
    const int mode = c->bufferMode();
    // setbuff also reverts pending changes, so they are gone even if the zap then fails; the old
    // mode is set again in either case.
    if (mode > 1)
        setbuff(ds, 1, c->alias());
    if (!c->zap()) {
        Failure f;
        f.number = c->store() ? c->store()->lastErrorNumber() : err::TableNotAccessible;
        f.message = c->store() ? c->store()->lastError() : QString();
        f.procedure = QStringLiteral("zapit");
        failure::report(f);
    }
    c->setBufferMode(mode);
    ds.select(remembered);
}

namespace {

void reportSelectFailure(Store &store, const QString &error, const QString &sql)
{
    Failure f;
    f.number = store.lastErrorNumber();
    f.message = error;
    f.source = sql;
    f.procedure = QStringLiteral("safeselect");
    f.file = store.damagedFile();
    failure::report(f);
}

// The query's cells straight into a cursor.
Cursor::CellRead reader(Store &store, const QString &sql, const QVariantList &params, QString *error)
{
    // sql and params are captured by value, but store by reference and error as a pointer, so
    // those two must outlive the reader. error is written only when the query fails.
    return [&store, sql, params, error](CellSink &sink) {
        const QueryResult result = store.selectCells(sql, params, sink);
        if (!result.ok)
            *error = result.error;
        return result.ok;
    };
}

// A free cursor takes the rows straight from the query, matched to its
// own fields by name; nothing changes before the query has run.
bool refill(Store &store, Cursor &c, const QString &sql, const QVariantList &params, QString *error)
{
    const int mode = c.bufferMode();
    bool started = false;
    const bool ok = c.replaceRowsFrom(
        reader(store, sql, params, error),
        [&] {
            started = true;
            // Pending changes of the old rows go with them.
            if (mode > 3) {
                c.revert(true);
                c.setBufferMode(3);
            }
        });
    // If the callback never ran, the mode was not lowered here and the pending changes of the old
    // rows were not reverted.
    if (started)
        c.setBufferMode(mode);
    return ok;
}

} // namespace

bool safeselect(DataSession &ds, const QString &sql, const QString &alias, const QVariantList &params)
{
    BW_SCOPE();
    const QString remembered = ds.selectedAlias();
    Store *store = ds.store();
    if (!store)
        return false;
    Cursor *c = ds.cursor(alias);
    if (c && c->kind() == Cursor::Kind::Table) {
        // Refilling would empty the stored table itself.
        Failure f;
        f.number = err::TableNotAccessible;
        f.message = QCoreApplication::translate("bw::tableaccess", "%1 is a table of the database; a query cannot replace its rows.")
                        .arg(alias.toUpper());
        f.procedure = QStringLiteral("safeselect");
        failure::report(f);
    } else if (c) {
        QString error;
        if (!refill(*store, *c, sql, params, &error)) {
            reportSelectFailure(*store, error, sql);
            ds.select(remembered);
            // The result tells whether the alias is open, not whether the query worked, so a
            // failed refill can still give true.
            return ds.isOpen(alias);
        }
    } else {
        // A new cursor of the query's own columns, filled the same way.
        TableDef def;
        def.name = alias.trimmed().toLower();
        QString error;
        if (!ds.createCursor(alias, def)->describeFrom(reader(*store, sql, params, &error))) {
            // Without this the alias would stay open after a failed query, and the result below
            // would be true.
            ds.close(alias);
            reportSelectFailure(*store, error, sql);
            ds.select(remembered);
            return ds.isOpen(alias);
        }
    }
    if (!remembered.isEmpty())
        ds.select(remembered);
    return ds.isOpen(alias);
}

} // namespace bw
