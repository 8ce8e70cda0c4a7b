#pragma once

#include "output/engine/reportrows.h"

#include <kainjow/mustache.hpp>

#include <QString>

#include <memory>

namespace bw::output {

using MustacheData = kainjow::mustache::data;

// The values a layout can name, built once per report: the rows, the first
// row, totals of numeric fields, the heading, the current rows of named
// tables and today's date. Page number and count are added per page.
class ReportData {
public:
    ReportData(const ReportRows &rows, const QString &reportName, const QString &heading);

    // Everything, rows included: for the body.
    const MustacheData &body() const { return *m_body; }
    // Everything but the list of rows, with the page number and count.
    MustacheData page(int page, int pages) const;

private:
    std::unique_ptr<MustacheData> m_common;
    std::unique_ptr<MustacheData> m_body;
};

std::string utf8(const QString &text);

} // namespace bw::output
