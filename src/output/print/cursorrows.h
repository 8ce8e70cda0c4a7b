#pragma once

#include "output/engine/reportrows.h"

namespace bw {
class Cursor;
}

namespace bw::output {

// The visible rows of a data-layer cursor in its active order, as a report
// reads them. Exact decimals arrive as their decimal text.
class CursorRows : public ReportRows {
public:
    explicit CursorRows(const Cursor &cursor);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    FieldKind fieldKind(int field) const override;
    std::optional<Decimal> decimal(int row, int field) const override;

private:
    const Cursor &m_cursor;
};

} // namespace bw::output
