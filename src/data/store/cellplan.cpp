/*
 * Decides for each result column whether its raw value can go straight to the sink or has to be
 * converted first, and does the conversion. plan() makes that choice once per query;
 * putConverted() and trimmedLength() then serve single cells.
 */
#include "cellplan.h"

#include "dialect.h"

#include <QSqlDriver>

#include <dlfcn.h>

namespace bw::cellplan {

std::vector<Column> plan(const QList<ResultColumn> &columns, const QList<const Field *> &targets)
{
    // Entries start as Skip, so columns beyond the end of `targets` and those with a null target
    // are left out.
    std::vector<Column> plan(size_t(columns.size()));
    for (qsizetype i = 0; i < columns.size() && i < targets.size(); ++i) {
        Column &c = plan[size_t(i)];
        c.target = targets[i];
        if (!c.target)
            continue;
        c.source = columns[i].source;
        // Decimals must agree in scale as well: 12.50 is 1250 units at two decimals but 12500 at
        // three.
        const bool same = c.source && c.source->type == c.target->type
            && (c.target->type != FieldType::Decimal || c.source->decimals == c.target->decimals);
        c.way = same ? Way::Direct : Way::Converted;
    }
    return plan;
}

void putConverted(CellSink &sink, const Dialect &dialect, int column, const Column &c, const QVariant &stored)
{
    if (!c.source)
        sink.put(column, *c.target, stored);
    else if (c.source->type == FieldType::DateTime && c.target->type == FieldType::DateTime)
        sink.put(column, *c.target, dialect.stampFromStorage(*c.source, stored));
    else
        sink.put(column, *c.target, dialect.fromStorage(*c.source, stored));
}

bool trimmedLength(const char *bytes, qsizetype *length)
{
    // The range from tab to carriage return covers the line breaks too: "ab \n" goes from 4 bytes
    // to 2.
    const auto blank = [](unsigned char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    qsizetype n = *length;
    while (n > 0 && blank(static_cast<unsigned char>(bytes[n - 1])))
        --n;
    *length = n;
    return n == 0 || static_cast<unsigned char>(bytes[n - 1]) < 0x80;
}

void *driverPlugin(const QSqlDriver *driver)
{
    Dl_info info{};
    if (!dladdr(driver->metaObject(), &info) || !info.dli_fname)
        return nullptr;
    // RTLD_NOLOAD loads nothing new; it gives a handle, with its own reference, to a library
    // already in the process.
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
}

} // namespace bw::cellplan
