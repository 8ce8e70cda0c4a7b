#pragma once

#include "output/engine/reportrows.h"

#include <QList>
#include <QVariantList>

namespace bw::output {

// Rows held in memory: what a screen fills when its print set is not a
// table of the data layer, and what the report designer previews.
class MemoryRows : public ReportRows {
public:
    explicit MemoryRows(QStringList fields = {});

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;

    void setFields(const QStringList &fields);
    void append(const QVariantList &row);
    void clear() { m_rows.clear(); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

} // namespace bw::output
