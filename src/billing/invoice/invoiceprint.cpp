/*
 * Prints an invoice from its stored state: it saves the working set, fills the tmpPrint cursor
 * with the lines and gathers the single rows around them, such as studio, header, project and
 * artist, as report records. The records and context values last just as long as the block around
 * doreport(), so the report has to run inside it. Afterwards tmpPrint is closed and the alias
 * selected before is selected again, unless the data session ended meanwhile.
 */
#include "invoiceprint.h"
#include "invoiceworkset.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/context/contextvalues.h"
#include "output/engine/reportrecords.h"
#include "output/print/doreport.h"

#include <QLocale>
#include <QPointer>

#include <memory>
#include <vector>

namespace bw::invoiceprint {

namespace {

// Gives the matching row that comes first by the table's first field, as field names with values.
// The hash stays empty when the schema or the store lacks the table or when no row matches.
// `where` must start with a space, as it is joined directly to the table name.
QVariantHash firstRow(Store &store, const QString &table, const QString &where, const QVariantList &params)
{
    QVariantHash hash;
    const TableDef *def = store.schema().table(table);
    if (!def || !store.hasTable(def->name))
        return hash;
    QStringList columns;
    for (const Field &f : def->fields)
        columns << f.name;
    const QueryResult r = store.select(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                           .arg(columns.join(QStringLiteral(", ")), def->name, where, def->fields[0].name),
                                       params, def->fields);
    if (r.rows.isEmpty())
        return hash;
    for (int f = 0; f < def->fields.size(); ++f)
        hash.insert(def->fields[f].name, r.rows[0].value(f));
    return hash;
}

// The dates of every session of a project, in order, as one text.
QString sessionDates(Store &store, qint64 project)
{
    const QueryResult r = store.select(QStringLiteral("SELECT sess_dte FROM session WHERE project_fk = ? ORDER BY sess_dte"),
                                       {project}, {*Schema::brindle().table(QStringLiteral("session"))->field(QStringLiteral("sess_dte"))});
    QStringList dates;
    for (const QVariantList &row : r.rows)
        if (row.value(0).toDate().isValid())
            dates << QLocale::c().toString(row.value(0).toDate(), QStringLiteral("MM/dd/yyyy"));
    return dates.join(QStringLiteral(", "));
}

} // namespace

bool printinvoice(InvoiceWorkSet &work, bool pdf)
{
    BW_SCOPE();
    // A successful save ends with a reload, so the header and related rows read below are the
    // stored ones.
    if (!work.save())
        return false;
    DataSession &ds = work.datasession();
    Store &store = *ds.store();
    // Noted before tmpPrint is filled and selected, so that the caller's alias can be restored.
    const QString previous = ds.selectedAlias();
    const bool any = work.fillprint();
    if (any) {
        QVariantHash header;
        const Cursor *h = work.header();
        for (int f = 0; f < h->fieldCount(); ++f)
            header.insert(h->fieldName(f), h->value(f));
        const qint64 project = h->value(QStringLiteral("project_fk")).toLongLong();
        header.insert(QStringLiteral("session_dates"), project != 0 ? sessionDates(store, project) : QString());
        // Held here so that each record lasts past doreport(); a scope local to `put` would end
        // with that call.
        std::vector<std::unique_ptr<output::ReportRecordScope>> records;
        const auto put = [&](const char *table, const QVariantHash &row) {
            records.push_back(std::make_unique<output::ReportRecordScope>(QLatin1String(table), row));
        };
        put("studio_info", firstRow(store, QStringLiteral("studio_info"), QString(), {}));
        put("inv_hdr", header);
        put("session", work.sessionrow());
        put("project", work.projectrow());
        put("artist", work.artistrow());
        put("sess_type", work.sesstyperow());
        put("paytype", firstRow(store, QStringLiteral("paytype"), QStringLiteral(" WHERE paytyp_pk = ?"),
                                {h->value(QStringLiteral("paytyp_fk")).toLongLong()}));
        ContextScope scope;
        scope.declare(cv::pcReport, QStringLiteral("invoice"));
        scope.declare(cv::pcHeading, QStringLiteral("Invoice"));
        scope.declare(cv::plPdf, pdf);
        if (context::get(cv::plEmail))
            scope.declare(cv::pcRecipients, work.artistrow().value(QStringLiteral("email_txt")).toString().trimmed());
        ds.select(QStringLiteral("tmpPrint"));
        // The guarded pointer turns null when the session is destroyed, which the reference `ds`
        // cannot show.
        const QPointer<DataSession> alive(&ds);
        doreport(ds);
        // The program may have ended while the preview or message was open.
        if (!alive)
            return true;
    }
    // Also reached when there was nothing to print, as fillprint() can leave an empty tmpPrint
    // open.
    ds.close(QStringLiteral("tmpPrint"));
    if (!previous.isEmpty() && ds.isOpen(previous))
        ds.select(previous);
    return true;
}

} // namespace bw::invoiceprint
