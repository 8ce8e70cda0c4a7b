#pragma once

#include "output/engine/memoryrows.h"

#include <QHash>
#include <QString>
#include <QVariantHash>

namespace bw::output {

// Made-up rows for a layout being edited: the fields the layout names
// inside {{#rows}}, filled with values of the kind their suffix implies,
// and the current rows it names as {{table.field}}.
struct SampleData {
    MemoryRows rows;
    QHash<QString, QVariantHash> records;
};

SampleData sampleDataFor(const QString &layoutText, int rowCount = 60);

} // namespace bw::output
