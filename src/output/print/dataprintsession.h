#pragma once

#include "output/print/cursorrows.h"
#include "output/print/printsession.h"

#include <memory>

namespace bw {
class DataSession;
}

namespace bw::output {

// A screen's data session seen by report output: its selected cursor.
class DataPrintSession : public PrintSession {
public:
    explicit DataPrintSession(DataSession &session);
    ~DataPrintSession() override;

    QString selectedAlias() const override;
    bool isOpen(const QString &alias) const override;
    bool select(const QString &alias) override;
    const ReportRows *selectedRows() const override;

private:
    DataSession &m_session;
    mutable std::unique_ptr<CursorRows> m_rows;
};

} // namespace bw::output
