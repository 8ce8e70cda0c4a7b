#pragma once

#include "columnstore.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace bw {

// One 64-bit key per row packed from the leading parts of an order (numbers
// shifted to their range, text bytes as compared), such that a smaller key
// always means an earlier row. Equal keys say nothing: those rows still
// need the full comparison. Sorting on them compares integers for most
// pairs instead of reading each part of both rows.
class SortKeys {
public:
    struct Part {
        int field = -1; // -1: not a column, left out of the order
        KeyPart::Kind kind = KeyPart::Plain;
    };
    static std::vector<std::pair<quint64, int>> build(const ColumnStore &data, const std::vector<int> &rows,
                                                      const std::vector<Part> &parts, bool caseless);
};

} // namespace bw
