#pragma once

#include <QByteArrayView>
#include <QVariant>

namespace bw {

// Rows handed to Store::insertRows value by value: identity, deleted mark
// and each field's canonical value, by field index of the table. A batch
// that holds its values as cells (data/values/cellcode.h) says so and hands
// them over as they are, so that a SQLite store binds them to its insert
// without a QVariant each.
class RowBatch {
public:
    virtual ~RowBatch() = default;
    virtual qsizetype size() const = 0;
    virtual qint64 rowid(qsizetype row) const = 0;
    virtual bool deleted(qsizetype row) const = 0;
    virtual QVariant value(qsizetype row, int field) const = 0;
    virtual bool holdsCells() const { return false; }
    // A value already in the stored form (Dialect::toStorage), bound as it
    // is and kept until the insert ends; nullptr for a canonical one.
    virtual const QVariant *storedValue(qsizetype, int) const { return nullptr; }
    // The cell of a field that is not text, and the UTF-8 of a text field.
    virtual qint64 number(qsizetype, int) const { return 0; }
    virtual QByteArrayView text(qsizetype, int) const { return {}; }
};

} // namespace bw
