#pragma once

#include "packedints.h"

#include "data/schema/field.h"
#include "data/schema/tag.h"
#include "data/values/cellcode.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <vector>

namespace bw {

// Field values of many rows, one typed column per field: numbers, keys,
// dates and flags as packed integers (1 to 8 bytes as the values need),
// text as UTF-8 in one arena per column. Much smaller than a QVariant per
// value, and compared without converting.
class ColumnStore {
public:
    void reset(const QList<Field> &fields);
    void clear();
    int rowCount() const { return m_rows; }
    int appendRow(); // with blank values
    int appendRow(const QVariantList &values); // canonical values
    void setRow(int row, const QVariantList &values); // canonical values
    // A row given cell by cell in the packed form of cellcode.h: values
    // for the fields it has, then endRow(), which leaves the others blank
    // and returns the row's position. A second value for a field is ignored.
    void appendNumber(int field, qint64 value);
    void appendText(int field, QByteArrayView utf8);
    void appendText(int field, const QString &text);
    int endRow();
    QVariant get(int row, int field) const;
    void set(int row, int field, const QVariant &value);
    // A value of a row already held, in the packed form.
    void setNumber(int row, int field, qint64 value);
    void setText(int row, int field, QByteArrayView utf8);
    int compareRows(int a, int b, int field, bool caseless, KeyPart::Kind kind) const;
    // The stored form compareRows orders by: a number, or the UTF-8 bytes.
    bool isTextField(int field) const { return isText(m_columns[size_t(field)].type); }
    qint64 numberAt(int row, int field) const { return m_columns[size_t(field)].numbers.at(row); }
    QByteArrayView textAt(int row, int field) const
    {
        const Column &c = m_columns[size_t(field)];
        return {c.arena.constData() + c.offsets.at(row), qsizetype(c.lengths.at(row))};
    }
    qsizetype memoryBytes() const;
    // Gives back the room kept for growth (after a full load).
    void squeeze();

private:
    struct Column {
        FieldType type = FieldType::Text;
        int decimals = 0;
        PackedInts numbers;
        PackedInts offsets;
        PackedInts lengths;
        QByteArray arena;
    };
    static bool isText(FieldType type) { return cellcode::isText(type); }
    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace bw
