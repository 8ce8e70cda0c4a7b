/*
 * Turns report rows into the Mustache data a layout is filled from. ReportValues settles names,
 * keys, kinds and the common values once, in its constructor, and formats a row each time one is
 * asked for. Totals adds exact decimals row by row and formats them when data() is called. Both
 * refer to the caller's rows without copying them, so the rows must outlive them.
 */
#include "output/engine/reportvalues.h"

#include "output/engine/fieldformat.h"
#include "output/engine/reportrecords.h"

#include <QDateTime>

namespace bw::output {

namespace mu = kainjow::mustache;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

namespace {

bool numeric(FieldKind kind)
{
    return kind == FieldKind::Money || kind == FieldKind::Number || kind == FieldKind::Integer;
}

mu::data recordObject(const QVariantHash &fields)
{
    mu::data object{mu::data::type::object};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // Keys keep the spelling they were set with, unlike a report row's fields, whose keys are
        // lower-cased.
        const QString text = format::value(it.value(), kindOf(it.key(), it.value()));
        if (!text.isEmpty())
            object.set(utf8(it.key()), utf8(text));
    }
    return object;
}

} // namespace

Totals::Totals(const ReportRows &rows)
    : m_rows(&rows)
{
    const int fields = int(rows.fieldNames().size());
    for (int f = 0; f < fields; ++f) {
        const FieldKind kind = rows.fieldKind(f);
        if (numeric(kind)) {
            m_fields.push_back(f);
            m_kinds.push_back(kind);
        }
    }
    // The three vectors run in parallel: entry i of each belongs to the same numeric field.
    m_sums.resize(m_fields.size());
}

void Totals::add(int row)
{
    // An empty value adds nothing to its sum, but the row is still counted.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (const std::optional<Decimal> value = m_rows->decimal(row, m_fields[i]))
            m_sums[i] += *value;
    ++m_count;
}

void Totals::clear()
{
    std::fill(m_sums.begin(), m_sums.end(), Decimal());
    m_count = 0;
}

MustacheData Totals::data() const
{
    mu::data totals{mu::data::type::object};
    const QStringList names = m_rows->fieldNames();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Formatting comes after summing, so no rounding for display enters the total.
        const QString exact = m_sums[i].toString();
        QString text;
        if (m_kinds[i] == FieldKind::Money)
            text = format::money(exact);
        else
            text = format::number(exact, m_kinds[i] == FieldKind::Number ? 2 : 0);
        totals.set(utf8(names.at(m_fields[i]).toLower()), utf8(text));
    }
    return totals;
}

ReportValues::ReportValues(const ReportRows &rows, const QString &reportName, const QString &heading)
    : m_rows(rows)
    , m_common(std::make_unique<MustacheData>(mu::data::type::object))
{
    const QStringList names = rows.fieldNames();
    for (int f = 0; f < names.size(); ++f) {
        m_fieldNames.append(names.at(f).toLower());
        m_keys.push_back(utf8(names.at(f).toLower()));
        m_kinds.push_back(rows.fieldKind(f));
    }
    MustacheData &common = *m_common;
    const int rowCount = rows.rowCount();
    // row() reads m_keys and m_kinds, so the loop above has to run first. With no rows, "first" is
    // not set at all.
    if (rowCount > 0)
        common.set("first", row(0));
    // An empty object holds the place until setTotals() replaces it.
    common.set("totals", mu::data{mu::data::type::object});
    common.set("rowcount", utf8(QString::number(rowCount)));
    common.set("report", utf8(reportName));
    common.set("heading", utf8(heading));
    const QDateTime now = QDateTime::currentDateTime();
    common.set("today", utf8(format::date(now.date())));
    common.set("now", utf8(format::dateTime(now)));
    for (const QString &table : records::names())
        common.set(utf8(table), recordObject(records::get(table)));
    common.set("hasrows", rowCount > 0);
}

void ReportValues::setTotals(const MustacheData &totals)
{
    m_common->set("totals", totals);
}

QString ReportValues::text(int row, int field) const
{
    // The index is not checked; it must lie between 0 and the number of fields less one.
    return format::value(m_rows.value(row, field), m_kinds[field]);
}

MustacheData ReportValues::row(int row) const
{
    mu::data object{mu::data::type::object};
    for (int f = 0; f < int(m_keys.size()); ++f) {
        const QString value = text(row, f);
        if (!value.isEmpty())
            object.set(m_keys[f], utf8(value));
    }
    // Counts from 1, so row 0 prints as "1".
    object.set("rownumber", utf8(QString::number(row + 1)));
    return object;
}

MustacheData ReportValues::allRows() const
{
    // Formats the whole report into memory at once, where a banded layout can take one row at a
    // time through row().
    mu::data list{mu::data::type::list};
    const int count = m_rows.rowCount();
    for (int r = 0; r < count; ++r)
        list.push_back(row(r));
    return list;
}

} // namespace bw::output
