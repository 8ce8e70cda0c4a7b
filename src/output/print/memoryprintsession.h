#pragma once

#include "output/engine/memoryrows.h"
#include "output/print/printsession.h"

#include <QMap>

#include <memory>

namespace bw::output {

// A set of named in-memory cursors, one of them selected: the print set of
// screens that build their rows themselves, and of the report designer.
class MemoryPrintSession : public PrintSession {
public:
    // Creates (or empties) a cursor and selects it.
    MemoryRows &create(const QString &alias, const QStringList &fields);
    void close(const QString &alias);

    QString selectedAlias() const override { return m_selected; }
    bool isOpen(const QString &alias) const override;
    bool select(const QString &alias) override;
    const ReportRows *selectedRows() const override;

private:
    QMap<QString, std::shared_ptr<MemoryRows>> m_cursors;
    QString m_selected;
};

} // namespace bw::output
