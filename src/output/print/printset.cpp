/*
 * Prints one cursor of a data session with a given layout and heading, then closes it and selects
 * the earlier one. The studio row and the caller's records are made current, and report and
 * heading are declared as context values, before doreport or doreportto reads them.
 */
#include "printset.h"

#include "doreport.h"

#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/context/contextvalues.h"
#include "output/engine/reportrecords.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

namespace bw::output {

namespace {

// The first studio_info row by field name; empty without one.
QVariantHash studiorow(Store *store)
{
    QVariantHash row;
    if (!store || !store->hasTable(QStringLiteral("studio_info")))
        return row;
    const TableDef &def = *store->schema().table(QStringLiteral("studio_info"));
    QStringList columns;
    for (const Field &f : def.fields)
        columns << f.name;
    // Columns are listed in schema order, so value f of the result belongs to field f below.
    const QueryResult r = store->select(
        QStringLiteral("SELECT %1 FROM studio_info ORDER BY studio_pk").arg(columns.join(QStringLiteral(", "))), {},
        def.fields);
    if (r.ok && !r.rows.isEmpty())
        for (int f = 0; f < def.fields.size(); ++f)
            row.insert(def.fields[f].name, r.rows[0].value(f));
    return row;
}

} // namespace

bool printset(DataSession &ds, const QString &alias, const QString &report, const QString &heading, int destination,
              const QString &file, const QHash<QString, QVariantHash> &records)
{
    // These scopes last until the function returns, so the records stay current during the whole
    // print.
    std::vector<std::unique_ptr<ReportRecordScope>> current;
    current.push_back(std::make_unique<ReportRecordScope>(QStringLiteral("studio_info"), studiorow(ds.store())));
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        current.push_back(std::make_unique<ReportRecordScope>(it.key(), it.value()));
    ContextScope scope;
    scope.declare(cv::pcReport, report);
    scope.declare(cv::pcHeading, heading);
    const QString previous = ds.selectedAlias();
    ds.select(alias);
    // Stays true for the preview, since doreport returns nothing.
    bool done = true;
    // The preview is modal and runs an event loop in which the session can be destroyed; the
    // guarded pointer then turns null and ds must not be touched.
    const QPointer<DataSession> alive(&ds);
    if (destination == 0)
        doreport(ds);
    else
        done = doreportto(ds, destination, file);
    if (!alive)
        return done; // the program ended while the preview was open
    ds.close(alias);
    // If the printed cursor was itself selected before, it is closed now and there is nothing to
    // restore.
    if (!previous.isEmpty() && previous.compare(alias, Qt::CaseInsensitive) != 0)
        ds.select(previous);
    return done;
}

} // namespace bw::output
