#pragma once

#include "output/engine/reportrows.h"

#include <kainjow/mustache.hpp>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace bw::output {

using MustacheData = kainjow::mustache::data;

std::string utf8(const QString &text);

// Exact sums of the numeric fields of rows, kept as decimals.
class Totals {
public:
    explicit Totals(const ReportRows &rows);
    void add(int row);
    void clear();
    int count() const { return m_count; }
    // {field: formatted sum} for every numeric field.
    MustacheData data() const;

private:
    const ReportRows *m_rows;
    std::vector<int> m_fields;
    std::vector<FieldKind> m_kinds;
    std::vector<Decimal> m_sums;
    int m_count = 0;
};

// The values a layout can name. Common to every band: the heading, the
// report's name, today's date, the row count, the first row and the
// current rows of named tables; each row's own fields are read when its
// band is laid out, so no row is held here.
class ReportValues {
public:
    ReportValues(const ReportRows &rows, const QString &reportName, const QString &heading);

    const ReportRows &rows() const { return m_rows; }
    const QStringList &fieldNames() const { return m_fieldNames; }
    const std::string &key(int field) const { return m_keys[field]; }
    int fieldIndex(const QString &name) const { return int(m_fieldNames.indexOf(name.toLower())); }

    const MustacheData &common() const { return *m_common; }
    // The totals every band but a group footer sees.
    void setTotals(const MustacheData &totals);

    // A value as the layout prints it ("03/07/2026", "1,234.50", "Yes").
    QString text(int row, int field) const;
    // One row's fields and its rownumber. Empty values are left out, so
    // that a section over an empty field is not shown.
    MustacheData row(int row) const;
    // Every row as a list, for a layout without bands.
    MustacheData allRows() const;

private:
    const ReportRows &m_rows;
    QStringList m_fieldNames;
    std::vector<std::string> m_keys;
    std::vector<FieldKind> m_kinds;
    std::unique_ptr<MustacheData> m_common;
};

} // namespace bw::output
