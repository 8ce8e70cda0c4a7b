/*
 * Builds the mustache data of a report once, in the constructor, and hands out a copy for each
 * page. Field values are turned into text before they go in, so templates only place them. Totals,
 * first row, heading and table records go into a common tree, and the body tree is a copy of that
 * with the list of rows added.
 */
#include "output/engine/reportdata.h"

#include "output/engine/fieldformat.h"
#include "output/engine/reportrecords.h"

#include <QDateTime>

#include <vector>

namespace bw::output {

namespace mu = kainjow::mustache;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

namespace {

// A record comes as a plain hash without field kinds, so the kind is worked out from each name and
// value.
mu::data recordObject(const QVariantHash &fields)
{
    mu::data object{mu::data::type::object};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        object.set(utf8(it.key()), utf8(format::value(it.value(), kindOf(it.key(), it.value()))));
    return object;
}

// Sums kept exact in millionths, as amounts are exact decimals.
constexpr int SumDecimals = 6;

// With six decimals in the text, dropping the point multiplies by a million: "-12.350000" becomes
// -12350000. A value that is not a number gives empty text, which converts to 0 and leaves the sum
// unchanged.
qint64 sumUnits(const QVariant &value)
{
    QString text = format::decimalText(value, SumDecimals);
    text.remove(QLatin1Char('.'));
    return text.toLongLong();
}

// Reverses sumUnits(). Padding to seven digits keeps a zero before the point: 5 becomes "0000005"
// and then "0.000005". The sign is set aside first, so that the padding zeros do not land in front
// of it.
QString unitsText(qint64 units)
{
    const bool negative = units < 0;
    QString digits = QString::number(negative ? -units : units).rightJustified(SumDecimals + 1, QLatin1Char('0'));
    digits.insert(digits.size() - SumDecimals, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace

ReportData::ReportData(const ReportRows &rows, const QString &reportName, const QString &heading)
    : m_common(std::make_unique<MustacheData>(mu::data::type::object))
{
    MustacheData &common = *m_common;
    const QStringList fields = rows.fieldNames();
    const int fieldCount = int(fields.size());
    std::vector<FieldKind> kinds;
    std::vector<std::string> keys;
    kinds.reserve(fieldCount);
    for (int f = 0; f < fieldCount; ++f) {
        kinds.push_back(rows.fieldKind(f));
        keys.push_back(utf8(fields.at(f)));
    }

    // A 64-bit count of millionths holds sums up to about 9.2 trillion.
    std::vector<qint64> sums(fieldCount, 0);
    mu::data list{mu::data::type::list};
    const int rowCount = rows.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        mu::data row{mu::data::type::object};
        for (int f = 0; f < fieldCount; ++f) {
            const QVariant value = rows.value(r, f);
            row.set(keys[f], utf8(format::value(value, kinds[f])));
            if (kinds[f] == FieldKind::Money || kinds[f] == FieldKind::Number
                || kinds[f] == FieldKind::Integer)
                sums[f] += sumUnits(value);
        }
        row.set("rownumber", utf8(QString::number(r + 1)));
        // Page headers and footers get no list of rows, so the first row is kept apart for them.
        // Without rows, "first" is not set at all.
        if (r == 0)
            common.set("first", row);
        list.push_back(row);
    }

    mu::data totals{mu::data::type::object};
    for (int f = 0; f < fieldCount; ++f) {
        // Sums go back to decimal text and through the number formats, integers without decimals.
        // Fields of other kinds get no total, and a report without rows still gets totals of zero.
        if (kinds[f] == FieldKind::Money)
            totals.set(keys[f], utf8(format::money(unitsText(sums[f]))));
        else if (kinds[f] == FieldKind::Number)
            totals.set(keys[f], utf8(format::number(unitsText(sums[f]), 2)));
        else if (kinds[f] == FieldKind::Integer)
            totals.set(keys[f], utf8(format::number(unitsText(sums[f]), 0)));
    }
    common.set("totals", totals);
    common.set("rowcount", utf8(QString::number(rowCount)));
    common.set("report", utf8(reportName));
    common.set("heading", utf8(heading));
    const QDateTime now = QDateTime::currentDateTime();
    common.set("today", utf8(format::date(now.date())));
    common.set("now", utf8(format::dateTime(now)));
    // Records are formatted as they stand now, so later changes to them do not show in this
    // report.
    for (const QString &table : records::names())
        common.set(utf8(table), recordObject(records::get(table)));

    common.set("hasrows", rowCount > 0);
    // The copy is taken before the rows are added. Were they set in the common tree, page() would
    // copy the whole list for each header and footer.
    m_body = std::make_unique<MustacheData>(common);
    m_body->set("rows", list);
}

MustacheData ReportData::page(int page, int pages) const
{
    // A copy per call keeps one page's numbers out of the shared tree.
    MustacheData data(*m_common);
    data.set("page", utf8(QString::number(page)));
    data.set("pages", utf8(QString::number(pages)));
    return data;
}

} // namespace bw::output
