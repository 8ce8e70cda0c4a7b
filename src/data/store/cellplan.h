#pragma once

#include "cellsink.h"

#include <vector>

namespace bw {

class Dialect;

// What the engine readers (SqliteCellReader, PgCellReader) share: how each
// result column reaches its cell.
namespace cellplan {

enum class Way { Skip, Direct, Converted };

struct Column {
    Way way = Way::Skip;
    const Field *target = nullptr;
    const Field *source = nullptr;
};

// A column read as its stored field is read without conversion when it
// fills a field of the same kind; any other takes the driver's value.
std::vector<Column> plan(const QList<ResultColumn> &columns, const QList<const Field *> &targets);

// Hands over a value in the form the driver gives it, converted as the
// driver's read of the store converts it.
void putConverted(CellSink &sink, const Dialect &dialect, int column, const Column &c, const QVariant &stored);

// The length of a stored text without its trailing ASCII blanks; false when
// it then ends in a character beyond ASCII, which may be a wide blank that
// only the converted path trims.
bool trimmedLength(const char *bytes, qsizetype *length);

} // namespace cellplan
} // namespace bw
