// Feeds arbitrary bytes to the table reader as a table file and its memo
// file: every record and field is read, nothing may crash, leak or hang.
#include "data/dbf/dbftable.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {
QString scratch(const char *extension)
{
    return QDir::temp().filePath(QStringLiteral("bw_fuzz_%1.%2").arg(::getpid()).arg(QLatin1String(extension)));
}

void put(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first two bytes say where the table ends and the memo begins.
    size_t split = size;
    if (size >= 2) {
        split = 2 + (size_t(data[0]) << 8 | data[1]) % (size - 1);
        if (split > size)
            split = size;
    }
    const QString table = scratch("dbf");
    const QString memo = scratch("fpt");
    put(table, data + (size >= 2 ? 2 : 0), split - (size >= 2 ? 2 : 0));
    put(memo, data + split, size - split);

    bw::DbfTable t = bw::DbfTable::open(table);
    if (t.isOpen()) {
        QStringList problems;
        const int records = qMin(t.recordCount(), 2000);
        for (int i = 0; i < records; ++i) {
            const QVariantMap row = t.record(i, &problems);
            (void)row;
            (void)t.isDeleted(i);
        }
        (void)t.record(records, &problems);
        (void)t.fields();
    }
    t.close();
    // Writing to the same damaged file must refuse cleanly or succeed.
    bw::DbfTable w = bw::DbfTable::open(table, bw::DbfTable::Mode::ReadWrite);
    if (w.isOpen() && !w.fields().isEmpty()) {
        QVariantMap values;
        values.insert(w.fields().first().name, QStringLiteral("7"));
        (void)w.append(values);
        (void)w.markDeleted(0);
    }
    return 0;
}
