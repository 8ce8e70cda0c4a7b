/*
 * Sums a client's unpaid invoices and counts the overdue ones, with the overdue limit kept as a
 * setting. One query gathers the invoices, and the rows are totalled here against a cut-off
 * computed from the caller's day.
 */
#include "clientbalance.h"

#include "studiosetting.h"

#include "data/store/store.h"

namespace bw::clientbalance {

namespace {
const QString kKey = QStringLiteral("PASTDUEDAYS");
constexpr int DefaultDays = 30;
} // namespace

int pastduedays()
{
    bool number = false;
    const int days = studiosetting::value(kKey).trimmed().toInt(&number);
    // A negative number or text that is no whole number gives the default; 0 is accepted.
    return number && days >= 0 ? days : DefaultDays;
}

void setPastduedays(int days)
{
    studiosetting::setValue(kKey, QString::number(days));
}

QString query()
{
    // UNION drops the second row of an invoice whose session and project
    // both belong to the client.
    return QStringLiteral("SELECT h.invhdr_pk, h.inv_dte, h.invbal_amt FROM inv_hdr h "
                          "JOIN session s ON s.session_pk = h.session_fk "
                          "WHERE s.artist_fk = ? AND h.invbal_amt > 0 "
                          "UNION "
                          "SELECT h.invhdr_pk, h.inv_dte, h.invbal_amt FROM inv_hdr h "
                          "JOIN project p ON p.project_pk = h.project_fk "
                          "WHERE p.artist_fk = ? AND h.invbal_amt > 0");
}

ClientBalance of(Store &store, qint64 client, const QDate &today, int days)
{
    ClientBalance balance;
    // Key 0 is answered without a query, as a success with nothing owed.
    if (client == 0) {
        balance.ok = true;
        return balance;
    }
    const QueryResult r = store.select(query(), {client, client});
    if (!r.ok)
        return balance;
    // With today 31 March and 30 days the cut-off is 1 March: an invoice of 28 February is past
    // due, one of 1 March is not.
    const QDate due = today.addDays(-days);
    for (const QVariantList &row : r.rows) {
        balance.unpaid += row.value(2).value<Decimal>();
        ++balance.invoices;
        const QDate dated = row.value(1).toDate();
        // An invoice without a valid date adds to the balance but not to the past due count.
        balance.pastdue += dated.isValid() && dated < due;
    }
    balance.ok = true;
    return balance;
}

} // namespace bw::clientbalance
