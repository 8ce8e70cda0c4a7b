#pragma once

// A studio for the billing tests: the store (a SQLite file or a PostgreSQL
// schema, see schedfixture.h), the three item types, a small catalogue, a
// client with one session and the shipped layouts in the working folder.

#include "scheduling/schedfixture.h"

#include "billing/invoice/invoiceworkset.h"
#include "data/cursor/cursor.h"
#include "data/values/decimal.h"
#include "support/workinglayouts.h"

namespace bw::test {

inline QVariant money(const char *text) { return QVariant::fromValue(Decimal::fromString(QLatin1String(text))); }

struct Studio {
    explicit Studio(const QString &backend = QStringLiteral("sqlite")) : data(backend)
    {
        test::installLayouts(data.folder());
        appFolders().temppath = data.folder();
        for (const char *type : {"Billable Item", "Payment", "Expense"})
            data.add(QStringLiteral("item_type"), {{QStringLiteral("itmtyp_dsc"), QLatin1String(type)}});
        hour = item("Studio Hour", 1, "50.00");
        mixing = item("Mixing", 1, "20.00");
        payment = item("Payment", 2, "100.00", true);
        tape = item("Tape", 3, "15.00");
        band = data.client(QStringLiteral("The Band"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        tracking = data.sessionType(QStringLiteral("Tracking"));
        session = data.session(band, tracking, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"),
                               {{QStringLiteral("sess_dsc"), QStringLiteral("Drums")}, {QStringLiteral("bill_flg"), true}});
    }
    qint64 item(const char *description, int type, const char *price, bool credit = false)
    {
        return data.add(QStringLiteral("inv_item"), {{QStringLiteral("item_dsc"), QLatin1String(description)},
                                                     {QStringLiteral("itemtyp_fk"), type},
                                                     {QStringLiteral("item_amt"), money(price)},
                                                     {QStringLiteral("lcredit"), credit}});
    }
    bool ready() const { return data.ready(); }

    StudioData data;
    qint64 hour = 0, mixing = 0, payment = 0, tape = 0;
    qint64 band = 0, tracking = 0, session = 0;
};

// One line added to a set of the editor: its item, quantity and, when
// given, a typed unit price.
inline bool addline(InvoiceWorkSet &work, Cursor *set, qint64 item, const QString &qty, const QString &price = QString())
{
    return work.addline(set) && work.setitem(set, item) && work.setquantity(set, qty)
        && (price.isEmpty() || work.setprice(set, price));
}

// The stored header's five totals: charges, payments, balance, expenses, net.
inline QStringList storedtotals(StudioData &data, qint64 invoice)
{
    const QueryResult r = data.store().select(
        QStringLiteral("SELECT invtot_amt, invpmt_amt, invbal_amt, invexp_amt, invnet_amt FROM inv_hdr WHERE invhdr_pk = ?"),
        {invoice});
    QStringList totals;
    for (const QVariant &v : r.rows.value(0))
        totals << v.value<Decimal>().toString(2);
    return totals;
}

} // namespace bw::test

#define BW_BILLING(var)                                                                          \
    BW_STUDIO_BACKEND();                                                                         \
    bw::test::Studio var(backendName);                                                           \
    QVERIFY2(var.ready(), "the store could not be opened")
