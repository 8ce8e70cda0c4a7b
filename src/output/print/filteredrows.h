#pragma once

#include "output/engine/reportrows.h"

#include <QList>

namespace bw::output {

// The rows of a cursor that pass a record filter of conditions
// "field op value" joined by AND; op is one of = == <> != < <= > >=, value
// a number, a quoted text or a date in MM/DD/YYYY or YYYY-MM-DD form.
class FilteredRows : public ReportRows {
public:
    explicit FilteredRows(const ReportRows &source);
    // False with a message when the filter cannot be read.
    bool apply(const QString &filter, QString *error);

    QStringList fieldNames() const override { return m_source.fieldNames(); }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;
    FieldKind fieldKind(int field) const override { return m_source.fieldKind(field); }
    std::optional<Decimal> decimal(int row, int field) const override;

private:
    const ReportRows &m_source;
    QList<int> m_rows;
};

} // namespace bw::output
