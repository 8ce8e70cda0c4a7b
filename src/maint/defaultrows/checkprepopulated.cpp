/*
 * Fills empty tables with their default rows, read from dBase files, and can register this as an
 * install step. For each table of defaultrows::tables() it looks up the definition, creates the
 * table if it is missing, and reads the file if no row is present. A file is read completely
 * before anything is inserted, so one bad value keeps all its rows out. Problems are gathered per
 * table and do not stop the tables that follow.
 */
#include "checkprepopulated.h"

#include "defaultrows.h"

#include "data/core/appfolders.h"
#include "data/core/callstack.h"
#include "data/core/installsteps.h"
#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"
#include "data/schema/schema.h"
#include "data/store/store.h"

#include <QCoreApplication>
#include <QHash>

namespace bw {

namespace {

// The rows of a default-rows file as `def` keeps them; false with `why`
// when the file or one of its values cannot be read.
bool readFile(const TableDef &def, const QString &path, QList<StoredRow> *rows, QString *why)
{
    // On a false return `rows` may already hold the records before the bad one; the caller must
    // discard them, as checkTable() does.
    const DbfTable file = DbfTable::open(path);
    if (!file.isOpen()) {
        *why = file.errorString();
        return false;
    }
    if (!file.problems().isEmpty()) {
        *why = file.problems().join(QStringLiteral("; "));
        return false;
    }
    // Columns by their dBase names; a field the file lacks gets its blank.
    const QHash<int, QString> columns = defaultrows::columnsIn(def, file);
    // A file that shares no field with the table would otherwise yield rows made of nothing but
    // blanks.
    if (columns.isEmpty()) {
        *why = QCoreApplication::translate("bw::checkprepopulated", "it has none of the fields of %1").arg(def.name);
        return false;
    }
    for (int r = 0; r < file.recordCount(); ++r) {
        // dBase marks deleted records and leaves them in the file; they are passed over before
        // their values are read, so damage in them does no harm.
        if (file.isDeleted(r))
            continue;
        QStringList problems;
        const QVariantMap record = file.record(r, &problems);
        // The first unreadable record rejects the file. Messages count from 1, so index 0 is
        // reported as record 1.
        if (record.isEmpty() || !problems.isEmpty()) {
            *why = QCoreApplication::translate("bw::checkprepopulated", "record %1 cannot be read: %2")
                       .arg(r + 1)
                       .arg(problems.isEmpty() ? QStringLiteral("damaged") : problems.join(QStringLiteral("; ")));
            return false;
        }
        StoredRow row;
        row.values.reserve(def.fields.size());
        // Values are stored by position and must follow def.fields. If the file has columns for
        // fields 0 and 2 of three, the row becomes the value from the file, the initial value of
        // field 1, and the value from the file.
        for (int f = 0; f < def.fields.size(); ++f) {
            const Field &field = def.fields[f];
            const auto column = columns.constFind(f);
            QVariant value = field.initialValue();
            if (column != columns.constEnd()) {
                QString problem;
                if (!defaultrows::checkedValue(field, record.value(*column), &value, &problem)) {
                    *why = QStringLiteral("record %1: %2").arg(r + 1).arg(problem);
                    return false;
                }
            }
            row.values << value;
        }
        *rows << row;
    }
    return true;
}

// One table: created when missing, filled when it holds no row at all.
void checkTable(Store &store, const TableDef &def, const QStringList &places, PrepopulateReport &report)
{
    // Puts the table name in front of the text and, where a default-rows file is at fault,
    // attaches its path.
    auto problem = [&](int number, const QString &text, const QString &file = QString()) {
        report.problems << Failure{number, QStringLiteral("%1: %2").arg(def.name, text), file,
                                   QStringLiteral("checkprepopulated"), 0};
    };
    // Indexes are created just for a table created here; one that exists already is not altered. A
    // failure of either step ends the work on this table.
    if (!store.hasTable(def.name) && !(store.createTable(def) && store.createIndexes(def))) {
        problem(err::TableNotAccessible, QCoreApplication::translate("bw::checkprepopulated", "the table could not be created: %1").arg(store.lastError()));
        return;
    }
    // Alone on the table when possible, so that no other copy adds rows
    // between the count and the append.
    const bool exclusive = store.usage().acquireExclusive(def.name);
    prompt::notice(QCoreApplication::translate("bw::checkprepopulated", "Checking for default values in %1%2").arg(folders::data(), def.name));
    // Exclusive use is an attempt, not a condition: the count and the append go ahead without it.
    qint64 count = 0, version = 0;
    if (!store.tableState(def.name, &count, &version)) {
        problem(err::TableNotAccessible, QCoreApplication::translate("bw::checkprepopulated", "the table could not be read: %1").arg(store.lastError()));
    } else if (count > 0) {
        report.leftAlone << def.name;
    } else {
        const QString file = defaultrows::find(def.name, places);
        // A readable file without live records is no problem: insertRows() is skipped and the
        // table is still reported as filled.
        QList<StoredRow> rows;
        QString why;
        if (file.isEmpty())
            problem(err::FileNotFound, QCoreApplication::translate("bw::checkprepopulated", "the default rows file %1 was not found; the table stays empty.")
                                           .arg(defaultrows::fileName(def.name)));
        else if (!readFile(def, file, &rows, &why))
            problem(err::TableCorrupted,
                    QCoreApplication::translate("bw::checkprepopulated", "the default rows file %1 cannot be read (%2); nothing was added.").arg(file, why),
                    file);
        else if (!rows.isEmpty() && !store.insertRows(def, rows))
            problem(err::TableNotAccessible,
                    QCoreApplication::translate("bw::checkprepopulated", "the rows of %1 could not be added: %2; nothing was added.").arg(file, store.lastError()),
                    file);
        else
            report.filled << def.name;
    }
    // Released only if it was acquired above; the branches in between do not return, so this line
    // is reached after a failure too.
    if (exclusive)
        store.usage().releaseExclusive(def.name);
}

} // namespace

QStringList PrepopulateReport::problemTexts() const
{
    QStringList texts;
    for (const Failure &f : problems)
        texts << f.message;
    return texts;
}

PrepopulateReport checkprepopulated(Store &store, const QStringList &places)
{
    BW_SCOPE();
    PrepopulateReport report;
    for (const QString &table : defaultrows::tables()) {
        // A table without a definition can be neither created nor filled; it is reported and the
        // loop goes on.
        const TableDef *def = store.schema().table(table);
        if (!def) {
            report.problems << Failure{err::TableNotAccessible, QCoreApplication::translate("bw::checkprepopulated", "%1: the table is not in the metadata.").arg(table),
                                       QString(), QStringLiteral("checkprepopulated"), 0};
            continue;
        }
        checkTable(store, *def, places, report);
    }
    prompt::clearnotice();
    return report;
}

namespace defaultrows {

void registerInstallStep(ProblemLog log)
{
    // Registering twice would run the step twice. A second call changes nothing, and its log is
    // not used.
    for (const InstallStep &step : installsteps::all()) {
        if (step.name == QLatin1String("checkprepopulated"))
            return;
    }
    // The step runs later, so it holds its own copy of `log`, and places() is evaluated at that
    // time. It returns false if there was any problem, even when other tables were filled.
    installsteps::add({QStringLiteral("checkprepopulated"), [log] {
                           BW_SCOPE_NAMED("checkprepopulated");
                           Store *store = Store::shared(); // a store that cannot open has reported it
                           if (!store)
                               return false;
                           const PrepopulateReport report = checkprepopulated(*store, places());
                           if (log) {
                               for (const Failure &problem : report.problems)
                                   log(problem);
                           }
                           return report.ok();
                       }});
}

} // namespace defaultrows

} // namespace bw
