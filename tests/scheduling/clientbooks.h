/*
 * Fills a StudioData with a small fixed set of linked rows as soon as a ClientBooks is made from
 * it, and keeps their keys for the tests. Invoices are then added one by one against those keys,
 * with the derived amounts worked out from the total, the payments and the expenses.
 */
#pragma once

// Two clients with a session each and a project of the first, and a way to
// add invoices to them as the invoice editor stores them: balance = charges
// + payments (payments negative), net = charges - expenses.

#include "schedfixture.h"

#include "data/values/decimal.h"

namespace bw::test {

struct ClientBooks {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // the keys below are made by calls on it. For the same reason clients and session type come
    // before the sessions that refer to them.
    StudioData &data;
    qint64 ann = data.client(QStringLiteral("Ann Band"));
    qint64 bob = data.client(QStringLiteral("Bob Trio"));
    qint64 type = data.sessionType(QStringLiteral("Tracking"));
    qint64 annSession = data.session(ann, type, QDate(2026, 1, 5), QStringLiteral("10:00"), QStringLiteral("AM"));
    qint64 bobSession = data.session(bob, type, QDate(2026, 1, 6), QStringLiteral("10:00"), QStringLiteral("AM"));
    qint64 annProject = data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), ann},
                                                            {QStringLiteral("proj_nme"), QStringLiteral("Ann EP")}});
    qint64 bobProject = data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), bob},
                                                            {QStringLiteral("proj_nme"), QStringLiteral("Bob LP")}});

    explicit ClientBooks(StudioData &d) : data(d) {}

    // Returns the new key, or 0 when the row could not be added. A total of 250, paid -100 and
    // expenses 30 store a balance of 150 and a net of 220, unpaid; paid -250 would bring the
    // balance to zero and set the paid flag.
    qint64 invoice(const QDate &date, qint64 session, qint64 project, const char *total, const char *paid = "0",
                   const char *expenses = "0")
    {
        const Decimal charges = Decimal::fromString(QLatin1String(total));
        const Decimal payments = Decimal::fromString(QLatin1String(paid));
        const Decimal costs = Decimal::fromString(QLatin1String(expenses));
        return data.add(QStringLiteral("inv_hdr"), {{QStringLiteral("inv_dte"), date},
                                                   {QStringLiteral("session_fk"), session},
                                                   {QStringLiteral("project_fk"), project},
                                                   {QStringLiteral("invtot_amt"), QVariant::fromValue(charges)},
                                                   {QStringLiteral("invpmt_amt"), QVariant::fromValue(payments)},
                                                   {QStringLiteral("invbal_amt"), QVariant::fromValue(charges + payments)},
                                                   {QStringLiteral("invexp_amt"), QVariant::fromValue(costs)},
                                                   {QStringLiteral("invnet_amt"), QVariant::fromValue(charges - costs)},
                                                   {QStringLiteral("paid_flg"), (charges + payments).isZero()}});
    }
};

} // namespace bw::test
