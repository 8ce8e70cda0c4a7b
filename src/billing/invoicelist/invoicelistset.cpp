/*
 * Keeps the invoice list in working cursors of one DataSession. Opening prepares the tables and
 * the client choices, a filter is turned into SQL that fills the result cursor, and deletion and
 * printing then work on that cursor. A deletion goes to the store first and touches the list only
 * once the stored header is gone. Printing refills the list, copies it to a separate print cursor
 * and hands that to the print output.
 */
#include "invoicelistset.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "output/print/printset.h"

namespace bw {

namespace {

const QString kResult = QString::fromLatin1(InvoiceListSet::Result);
const QString kClients = QString::fromLatin1(InvoiceListSet::Clients);
const QString kPrint = QString::fromLatin1(InvoiceListSet::Print);

// Puts the table's alias before each schema field, so fields x and y with the prefix "h." give
// "h.x, h.y". Both arms of the union use the same text and therefore have the same columns in the
// same order.
QString columnsOf(const char *table, const char *prefix)
{
    QStringList columns;
    for (const Field &f : Schema::brindle().table(QLatin1String(table))->fields)
        columns << QLatin1String(prefix) + f.name;
    return columns.join(QStringLiteral(", "));
}

} // namespace

InvoiceListSet::InvoiceListSet(DataSession &ds) : m_ds(ds) {}

Cursor *InvoiceListSet::invoices() const { return m_ds.cursor(kResult); }
Cursor *InvoiceListSet::clients() const { return m_ds.cursor(kClients); }

bool InvoiceListSet::open()
{
    BW_SCOPE();
    Store *store = m_ds.store();
    if (!store)
        return false;
    // A missing table is created before anything is selected, so the queries also run on a
    // database that did not have it yet. One failed creation stops the opening.
    for (const char *name : {"artist", "inv_hdr", "inv_det", "session", "project", "inv_item"}) {
        const TableDef &d = *store->schema().table(QLatin1String(name));
        if (!store->hasTable(d.name) && !store->createTable(d))
            return false;
    }
    if (!safeselect(m_ds,
                    QStringLiteral("SELECT artist_nme, artist_pk, 1 AS sort_seq FROM artist "
                                   "ORDER BY sort_seq, artist_nme"),
                    kClients))
        return false;
    Cursor *c = clients();
    // The "no limit" entry goes first whatever the names sort like.
    QList<QVariantList> rows{{QStringLiteral("ALL Clients (no limit)"), 0, 0}};
    for (int i = 0; i < c->count(); ++i)
        rows << QVariantList{c->valueAt(i, 0).toString().trimmed(), c->valueAt(i, 1), 1};
    // Sorting starts at the second entry, which keeps the key 0 entry on top. Case is ignored, so
    // "adams" comes before "Baker", and equal names keep the order the query gave them.
    std::stable_sort(rows.begin() + 1, rows.end(), [](const QVariantList &a, const QVariantList &b) {
        return a[0].toString().compare(b[0].toString(), Qt::CaseInsensitive) < 0;
    });
    c->replaceRows(rows);
    c->goTop();
    return true;
}

QString InvoiceListSet::query(const Filter &filter, QVariantList *params)
{
    // This text goes into both arms of the union, so the values are passed twice: a start, an end
    // and a client make three placeholders per arm and six values. A new condition with a
    // placeholder must add its value at the same position.
    QString where = QStringLiteral(" WHERE h.inv_dte >= ?");
    // Without a valid start date the lower limit is 1 January of year 1, so the first placeholder
    // has a value in either case.
    QVariantList one{filter.from.isValid() ? filter.from : QDate(1, 1, 1)};
    if (filter.through.isValid()) {
        where += QStringLiteral(" AND h.inv_dte <= ?");
        one << filter.through;
    }
    // Key 0 is the "ALL Clients" choice and adds no condition.
    if (filter.client > 0) {
        where += QStringLiteral(" AND a.artist_pk = ?");
        one << filter.client;
    }
    if (filter.unpaidOnly)
        where += QStringLiteral(" AND h.invbal_amt > 0");
    const QString columns = columnsOf("inv_hdr", "h.") + QStringLiteral(", ") + columnsOf("artist", "a.");
    *params = one + one;
    // One arm finds the client through the session, the other through the project. UNION drops
    // identical rows, so an invoice that leads to the same client both ways is listed once, and
    // one that leads to no client is left out.
    return QStringLiteral("SELECT %1 FROM inv_hdr h JOIN session s ON s.session_pk = h.session_fk "
                          "JOIN artist a ON a.artist_pk = s.artist_fk%2 "
                          "UNION SELECT %1 FROM inv_hdr h JOIN project p ON p.project_pk = h.project_fk "
                          "JOIN artist a ON a.artist_pk = p.artist_fk%2 "
                          "ORDER BY inv_dte DESC, invhdr_pk DESC")
        .arg(columns, where);
}

bool InvoiceListSet::getinvoices(const Filter &filter)
{
    BW_SCOPE();
    QVariantList params;
    const QString sql = query(filter, &params);
    if (!safeselect(m_ds, sql, kResult, params))
        return false;
    invoices()->goTop();
    return true;
}

bool InvoiceListSet::deletecurrent()
{
    BW_SCOPE();
    Cursor *list = invoices();
    if (!list || !list->hasRow() || list->isDeleted())
        return false;
    if (prompt::messagebox(QStringLiteral("Delete the selected record?"), QStringLiteral("Confirm Deletion"),
                           Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return false;
    Store &store = *m_ds.store();
    const TableDef &def = *store.schema().table(QStringLiteral("inv_hdr"));
    const qint64 key = list->value(QStringLiteral("invhdr_pk")).toLongLong();
    WriteOutcome outcome;
    const bool reached = failure::guarded([&](Failure &f) {
        StoredRow stored;
        // No row and no store error means the header is already deleted, which counts as Gone; a
        // read that went wrong counts as Failed.
        if (!store.readLiveRow(def, QStringLiteral("invhdr_pk"), key, &stored)) {
            if (store.lastErrorKind() == StoreError::None) {
                outcome.status = CommitStatus::Gone;
                return true;
            }
            outcome.status = CommitStatus::Failed;
            outcome.message = store.lastError();
        } else {
            // The delete is checked against the version just read, not the one the list was filled
            // from. Old and new values are equal and no field is marked changed, so the deletion
            // is the whole write.
            RowWrite row;
            row.rowid = stored.rowid;
            row.readVersion = stored.version;
            row.oldValues = stored.values;
            row.values = stored.values;
            for (int i = 0; i < def.fields.size(); ++i)
                row.changed << false;
            row.deleted = true;
            row.deletedChanged = true;
            outcome = store.writeRow(def, row, false);
        }
        // Busy and Failed are passed on through f. Any other status counts as reached and is
        // sorted out after the guarded block, where tellrefusal handles a refusal.
        if (outcome.status != CommitStatus::Busy && outcome.status != CommitStatus::Failed)
            return true;
        f.number = outcome.errorNumber ? outcome.errorNumber : err::TableNotAccessible;
        f.message = outcome.message;
        f.procedure = QStringLiteral("dodelete");
        f.source = QStringLiteral("TABLEUPDATE(0, .F., \"INV_HDR\")");
        return false;
    });
    if (!reached)
        return false;
    // An invoice another user deleted already leaves the list as well.
    if (outcome.status != CommitStatus::Ok && outcome.status != CommitStatus::Gone)
        return tellrefusal(outcome.status, QStringLiteral("inv_hdr"));
    list->deleteRow();
    GoNext(m_ds, kResult);
    return true;
}

bool InvoiceListSet::fillprint()
{
    Cursor *list = invoices();
    if (!list)
        return false;
    // The print cursor takes over the list's fields but not its tags, so the rows stay in the
    // order in which they are copied.
    TableDef def = list->definition();
    def.name = kPrint.toLower();
    def.tags.clear();
    Cursor *print = m_ds.createCursor(kPrint, def);
    QList<QVariantList> rows;
    rows.reserve(list->count());
    for (int i = 0; i < list->count(); ++i) {
        QVariantList values;
        for (int f = 0; f < list->fieldCount(); ++f)
            values << list->valueAt(i, f);
        rows << values;
    }
    return print->replaceRows(rows);
}

bool InvoiceListSet::printto(const Filter &filter, int destination, const QString &file)
{
    BW_SCOPE();
    // The list must be refilled before it is copied; this also replaces the rows of the list
    // cursor and makes its first row current.
    if (!getinvoices(filter) || !fillprint())
        return false;
    return output::printset(m_ds, kPrint, QLatin1String(Report), QLatin1String(Heading), destination, file);
}

} // namespace bw
