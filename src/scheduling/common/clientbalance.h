#pragma once

#include "data/values/decimal.h"

#include <QDate>

namespace bw {

class Store;

// What a client owes: the balance of its invoices with an unpaid balance
// (invbal_amt above 0), each invoice counted once whether it reaches the
// client through its session, its project or both, and how many of them
// are past due (dated more than `days` days before `today`).
struct ClientBalance {
    bool ok = false;
    Decimal unpaid = Decimal(0, 2);
    int invoices = 0;
    int pastdue = 0;
};

namespace clientbalance {

// The days after which an unpaid invoice is past due: PASTDUEDAYS of the
// program's section of brindle.ini, 30 when it is not set to a number.
int pastduedays();
void setPastduedays(int days);

ClientBalance of(Store &store, qint64 client, const QDate &today, int days);

// The query `of` runs, for the benchmark's plain figure.
QString query();

} // namespace clientbalance
} // namespace bw
