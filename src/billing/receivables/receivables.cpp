/*
 * Builds two reports from the stored invoice headers. Each one reads plain rows with a single
 * select, adds them up in memory with Decimal, writes the sums to the shared print cursor and then
 * hands that cursor to the print output. The fill functions take columns by position, so the
 * select lists and the row indexes must change together. The single-year functions are the
 * year-range ones with the same year at both ends.
 */
#include "receivables.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/schema/tabledef.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "output/print/printset.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QMap>

#include <array>

namespace bw::receivables {

namespace {

Field amount(const char *name)
{
    return Field{QLatin1String(name), FieldType::Decimal, 14, 2, false, {}, {}};
}
Field text(const char *name, int width)
{
    return Field{QLatin1String(name), FieldType::Text, width, 0, false, {}, {}};
}
Field number(const char *name)
{
    return Field{QLatin1String(name), FieldType::Integer, 10, 0, false, {}, {}};
}

// The client an invoice counts under: its session's, else its project's.
const QString kClient = QStringLiteral(
    "COALESCE(sa.artist_pk, pa.artist_pk) AS artist_fk, COALESCE(sa.artist_nme, pa.artist_nme) AS artist_nme "
    "FROM inv_hdr h "
    "LEFT JOIN session s ON s.session_pk = h.session_fk LEFT JOIN artist sa ON sa.artist_pk = s.artist_fk "
    "LEFT JOIN project p ON p.project_pk = h.project_fk LEFT JOIN artist pa ON pa.artist_pk = p.artist_fk ");

// Converts a value to the form in which the store's dialect keeps that inv_hdr field, so that a
// parameter compares correctly with the stored column. A field the schema does not have leaves the
// value as it is.
QVariant stored(Store &store, const char *field, const QVariant &value)
{
    const Field *f = store.schema().table(QStringLiteral("inv_hdr"))->field(QLatin1String(field));
    return f ? store.dialect().toStorage(*f, value) : value;
}

// Both reports fill the same alias with different fields, so a set has to be printed before the
// other report is filled in the same session.
Cursor *printcursor(DataSession &ds, const QList<Field> &fields)
{
    TableDef def;
    def.name = QString::fromLatin1(Print).toLower();
    def.fields = fields;
    return ds.createCursor(QLatin1String(Print), def);
}

// A null or zero key means that neither the session nor the project led to a client.
QString clientName(const QVariant &key, const QVariant &name)
{
    return key.isNull() || key.toLongLong() == 0 ? QCoreApplication::translate("receivables", "No client") : name.toString().trimmed();
}

} // namespace

// The result positions are 0 key, 1 date, 2 balance, 3 client key and 4 client name; fillaged
// reads them by these numbers.
QString unpaidquery()
{
    return QStringLiteral("SELECT h.invhdr_pk, h.inv_dte, h.invbal_amt, ") + kClient
           + QStringLiteral("WHERE h.invbal_amt > 0");
}

// The amounts are at positions 2 to 5, the client key at 6 and its name at 7. Both date limits are
// inclusive and are passed as parameters, the earlier one first.
QString yearquery()
{
    return QStringLiteral("SELECT h.invhdr_pk, h.inv_dte, h.invtot_amt, h.invpmt_amt, h.invexp_amt, h.invnet_amt, ")
           + kClient + QStringLiteral("WHERE h.inv_dte >= ? AND h.inv_dte <= ?");
}

bool fillaged(DataSession &ds, const QDate &asof)
{
    BW_SCOPE();
    Store *store = ds.store();
    if (!store)
        return false;
    const QueryResult r = store->select(unpaidquery());
    if (!r.ok)
        return false;
    // The running sums of one client, started at zero with two decimals so that an empty bucket
    // still prints as an amount.
    struct Aged {
        QString name;
        std::array<Decimal, 4> buckets{Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
        Decimal total = Decimal(0, 2);
        int count = 0;
    };
    QHash<qint64, Aged> byClient;
    for (const QVariantList &row : r.rows) {
        const qint64 client = row.value(3).toLongLong();
        if (client == 0)
            continue; // as in the invoice list: an invoice without a client is nobody's debt here
        Aged &a = byClient[client];
        a.name = row.value(4).toString().trimmed();
        const Decimal balance = row.value(2).value<Decimal>();
        const QDate dated = row.value(1).toDate();
        // An invoice without a valid date counts as 0 days old and lands in the first bucket. One
        // dated after asof has a negative age and lands there too.
        const qint64 age = dated.isValid() ? dated.daysTo(asof) : 0;
        // The upper limits belong to the younger bucket: 30 days is bucket 0, 31 and 60 are bucket
        // 1, 61 and 90 are bucket 2, and 91 is bucket 3. An invoice of 1 March seen on 1 April is
        // 31 days old and goes to d31_amt.
        const int bucket = age <= 30 ? 0 : age <= 60 ? 1 : age <= 90 ? 2 : 3;
        a.buckets[bucket] += balance;
        a.total += balance;
        ++a.count;
    }
    // By name, as the client lists are.
    QMap<QPair<QString, qint64>, const Aged *> ordered;
    // The client key is part of the sort key, so two clients with the same name keep separate
    // rows. The map points into byClient, which must not change from here on.
    for (auto it = byClient.cbegin(); it != byClient.cend(); ++it)
        ordered.insert({it->name.toUpper(), it.key()}, &it.value());
    // The values appended below follow this field order, so a new column needs its value at the
    // same place there.
    Cursor *c = printcursor(ds, {number("artist_pk"), text("artist_nme", 30), amount("cur_amt"), amount("d31_amt"),
                                 amount("d61_amt"), amount("d91_amt"), amount("tot_amt"), number("inv_cnt")});
    for (auto it = ordered.cbegin(); it != ordered.cend(); ++it) {
        const Aged &a = *it.value();
        c->appendValues({it.key().second, a.name, QVariant::fromValue(a.buckets[0]), QVariant::fromValue(a.buckets[1]),
                         QVariant::fromValue(a.buckets[2]), QVariant::fromValue(a.buckets[3]),
                         QVariant::fromValue(a.total), a.count});
    }
    c->goTop();
    return true;
}

bool fillrevenue(DataSession &ds, int year, bool perClient)
{
    return fillrevenue(ds, year, year, perClient);
}

bool fillrevenue(DataSession &ds, int first, int last, bool perClient)
{
    BW_SCOPE();
    Store *store = ds.store();
    if (!store)
        return false;
    // The range runs from 1 January of the first year to 31 December of the last, so both years
    // are covered in full.
    const QueryResult r = store->select(yearquery(), {stored(*store, "inv_dte", QDate(first, 1, 1)),
                                                      stored(*store, "inv_dte", QDate(last, 12, 31))});
    if (!r.ok)
        return false;
    struct Month {
        QString client;
        int year = 0;
        int month = 0;
        std::array<Decimal, 4> sums{Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
        int count = 0;
    };
    // Key: client name in upper case, client key, year and month.
    QMap<std::tuple<QString, qint64, int>, Month> rows;
    for (const QVariantList &row : r.rows) {
        // The date supplies the last part of the map key as year times 100 plus month: March 2024
        // gives 202403, which sorts before 202412 and 202501.
        const QDate dated = row.value(1).toDate();
        // Without perClient the key is 0 and the name empty for each invoice, so the rows differ
        // by month alone.
        const qint64 client = perClient ? row.value(6).toLongLong() : 0;
        const QString name = perClient ? clientName(row.value(6), row.value(7)) : QString();
        // Invoices without a client come last.
        Month &m = rows[{client == 0 && perClient ? QStringLiteral("\uffff") : name.toUpper(), client,
                         dated.year() * 100 + dated.month()}];
        m.client = name;
        m.year = dated.year();
        m.month = dated.month();
        m.sums[0] += row.value(2).value<Decimal>();
        // Subtracting turns the sign round: a stored payment of -250.00 adds 250.00 to the sum.
        m.sums[1] -= row.value(3).value<Decimal>();
        m.sums[2] += row.value(4).value<Decimal>();
        m.sums[3] += row.value(5).value<Decimal>();
        ++m.count;
    }
    Cursor *c = printcursor(ds, {text("artist_nme", 30), number("mon_seq"), text("month_nme", 20), amount("chg_amt"),
                                 amount("pmt_amt"), amount("exp_amt"), amount("net_amt"), number("inv_cnt")});
    // Month names are taken from a fixed English locale, so month 3 of 2024 reads "March 2024"
    // whatever the system language is.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Month &m : rows)
        c->appendValues({m.client, m.month, QString(english.monthName(m.month) + QLatin1Char(' ') + QString::number(m.year)),
                         QVariant::fromValue(m.sums[0]), QVariant::fromValue(m.sums[1]),
                         QVariant::fromValue(m.sums[2]), QVariant::fromValue(m.sums[3]), m.count});
    // The rows were appended in map order, which is the order of the report; the cursor goes back
    // to the first one for printing.
    c->goTop();
    return true;
}

// Finding no unpaid invoices is not a failure of the fill, so an empty set still goes on to the
// print output.
bool printaged(DataSession &ds, const QDate &asof, int destination, const QString &file)
{
    BW_SCOPE();
    if (!fillaged(ds, asof))
        return false;
    return output::printset(ds, QLatin1String(Print), QStringLiteral("agedunpaid"), QCoreApplication::translate("receivables", "Unpaid Invoices by Age"),
                            destination, file);
}

bool printrevenue(DataSession &ds, int year, bool perClient, int destination, const QString &file)
{
    return printrevenueyears(ds, year, year, perClient, destination, file);
}

bool printrevenueyears(DataSession &ds, int first, int last, bool perClient, int destination, const QString &file)
{
    BW_SCOPE();
    if (!fillrevenue(ds, first, last, perClient))
        return false;
    // A single year stands alone in the heading, as in "Revenue by Month, 2024"; a range reads
    // "Revenue by Month, 2022 to 2024".
    const QString years = first == last ? QString::number(first)
                                        : QCoreApplication::translate("receivables", "%1 to %2").arg(first).arg(last);
    const QString heading = perClient ? QCoreApplication::translate("receivables", "Revenue by Month and Client, %1").arg(years)
                                      : QCoreApplication::translate("receivables", "Revenue by Month, %1").arg(years);
    return output::printset(ds, QLatin1String(Print), QStringLiteral("revenuebymonth"), heading, destination, file);
}

} // namespace bw::receivables
