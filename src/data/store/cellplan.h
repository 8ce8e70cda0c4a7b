#pragma once

#include "cellsink.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <functional>
#include <vector>

class QSqlDriver;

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

// The loaded plugin that defines `driver` (its meta-object lives there),
// opened once more for looking up symbols of the libraries it runs on;
// nullptr when it cannot be found. The caller closes it with dlclose().
void *driverPlugin(const QSqlDriver *driver);

} // namespace cellplan

// What a reader of one engine keeps: the Qt driver's connection it reads
// on, the dialect that converts a value in another form, and the last
// read's columns or error.
class EngineCellReader {
public:
    // Types a result column from what the engine tells of it.
    using Typing = std::function<ResultColumn(const ColumnOrigin &origin)>;

    QSqlError error() const { return m_error; }
    QList<ResultColumn> columns() const { return m_columns; }

protected:
    EngineCellReader(const QSqlDatabase &db, const Dialect &dialect) : m_db(db), m_dialect(dialect) {}
    QSqlDatabase m_db;
    const Dialect &m_dialect;
    QSqlError m_error;
    QList<ResultColumn> m_columns;
};

} // namespace bw
