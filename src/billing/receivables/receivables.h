#pragma once

#include "data/values/decimal.h"

#include <QDate>
#include <QString>

namespace bw {

class DataSession;

// The receivables and revenue reports without a window: their print sets
// from the stored invoices, every amount summed exactly. An invoice counts
// once, under the client of its session, or of its project when it has no
// session.
namespace receivables {

inline constexpr const char *Print = "tmpPrint";

// The columns of "Unpaid Invoices by Age": one row per client with unpaid
// invoices (invbal_amt above 0), by name: cur_amt (up to 30 days old on
// `asof`, or later), d31_amt (31 to 60), d61_amt (61 to 90), d91_amt (over
// 90), tot_amt, inv_cnt. False when the store could not be read.
bool fillaged(DataSession &ds, const QDate &asof);

// The columns of "Revenue by Month": a row per month of `year` that has
// invoices (per client and month with `perClient`; invoices without a
// client under "No client"), in order: artist_nme, mon_seq, month_nme,
// chg_amt (charges, invtot_amt), pmt_amt (payments received: invpmt_amt,
// which the invoices keep as negative amounts, turned positive), exp_amt
// (invexp_amt), net_amt (invnet_amt), inv_cnt.
bool fillrevenue(DataSession &ds, int year, bool perClient);
// The same for the years `first` to `last`, in order of year and month
// (each client's months together with `perClient`).
bool fillrevenue(DataSession &ds, int first, int last, bool perClient);

// The report to the preview (destination 0) or into `file` (3 PDF,
// 4 Excel). False when nothing could be printed.
bool printaged(DataSession &ds, const QDate &asof, int destination = 0, const QString &file = QString());
bool printrevenue(DataSession &ds, int year, bool perClient, int destination = 0, const QString &file = QString());
bool printrevenueyears(DataSession &ds, int first, int last, bool perClient, int destination, const QString &file);

// The plain reads the reports start from, for the benchmark.
QString unpaidquery();
QString yearquery();

} // namespace receivables
} // namespace bw
