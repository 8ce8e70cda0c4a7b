#pragma once

#include <QString>

namespace bw::output {

class ReportRows;

// What report output needs of a screen's set of open tables: the selected
// cursor's rows, and the selection itself so that it can be restored.
class PrintSession {
public:
    virtual ~PrintSession() = default;
    virtual QString selectedAlias() const = 0;
    virtual bool isOpen(const QString &alias) const = 0;
    virtual bool select(const QString &alias) = 0;
    // Rows of the selected cursor; nullptr when nothing is selected.
    virtual const ReportRows *selectedRows() const = 0;
};

} // namespace bw::output
