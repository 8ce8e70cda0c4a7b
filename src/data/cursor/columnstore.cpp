/*
 * Keeps row values as parallel columns: a number column has one packed integer per row, a text
 * column an offset and a length per row that point into its byte arena. A row is built by append
 * calls for its fields and closed by endRow, which fills the gaps and moves the row count on. Each
 * append compares its column's size with m_rows, which tells whether the open row still lacks that
 * value. Later changes address a finished row by position through the set calls.
 */
#include "columnstore.h"

#include "data/values/cellcode.h"
#include "data/values/fieldvalue.h"

#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <cstring>
#include <limits>

namespace bw {

namespace {
// Appends the UTF-8 form of `text` to `arena` without a buffer of its own;
// returns its length in bytes.
qsizetype appendUtf8(QByteArray &arena, const QString &text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype start = arena.size();
    QStringEncoder encoder(QStringConverter::Utf8);
    // The arena first grows to the encoder's upper bound and is cut back below to the bytes really
    // written. `start` is a number and not a pointer because the resize may move the buffer.
    arena.resize(start + encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(arena.data() + start, text);
    const qsizetype length = qsizetype(end - (arena.data() + start));
    arena.resize(start + length);
    return length;
}

} // namespace

void ColumnStore::reset(const QList<Field> &fields)
{
    // Clearing before resizing makes each column start fresh; a resize alone would keep the old
    // values of the columns that remain.
    m_columns.clear();
    m_columns.resize(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        m_columns[size_t(i)].type = fields[i].type;
        m_columns[size_t(i)].decimals = fields[i].decimals;
    }
    m_rows = 0;
}

void ColumnStore::clear()
{
    // Type and decimals stay, so the store can be filled again without another reset.
    for (Column &c : m_columns) {
        c.numbers.clear();
        c.offsets.clear();
        c.lengths.clear();
        c.arena.clear();
    }
    m_rows = 0;
}

void ColumnStore::squeeze()
{
    for (Column &c : m_columns) {
        c.numbers.squeeze();
        c.offsets.squeeze();
        c.lengths.squeeze();
        c.arena.squeeze();
    }
}

int ColumnStore::appendRow() { return endRow(); }

void ColumnStore::appendNumber(int field, qint64 value)
{
    Column &c = m_columns[size_t(field)];
    // A column that already has its value for the open row holds m_rows + 1 entries, so a second
    // one is dropped here, as is a number meant for a text field.
    if (!isText(c.type) && c.numbers.size() == m_rows)
        c.numbers.append(value);
}

void ColumnStore::appendText(int field, QByteArrayView utf8)
{
    Column &c = m_columns[size_t(field)];
    if (!isText(c.type) || c.lengths.size() != m_rows)
        return;
    // The offset is the arena's size before the bytes go in: with 10 bytes held, "abc" gets offset
    // 10 and length 3.
    c.offsets.append(utf8.isEmpty() ? 0 : c.arena.size());
    c.lengths.append(utf8.size());
    c.arena.append(utf8);
}

void ColumnStore::appendText(int field, const QString &text)
{
    Column &c = m_columns[size_t(field)];
    if (!isText(c.type) || c.lengths.size() != m_rows)
        return;
    const qsizetype start = c.arena.size();
    const qsizetype length = appendUtf8(c.arena, text);
    c.offsets.append(length == 0 ? 0 : start);
    c.lengths.append(length);
}

int ColumnStore::endRow()
{
    // Fields the row brought no value for stay blank.
    for (Column &c : m_columns) {
        if (isText(c.type) && c.lengths.size() == m_rows) {
            c.offsets.append(0);
            c.lengths.append(0);
        } else if (!isText(c.type) && c.numbers.size() == m_rows) {
            c.numbers.append(cellcode::blank(c.type));
        }
    }
    // With 5 rows held, the new row's position is 5 and the count becomes 6. From here on appends
    // belong to the next row.
    return m_rows++;
}

int ColumnStore::appendRow(const QVariantList &values)
{
    // Surplus values are ignored; fields past the end of a short list are left for endRow to
    // blank.
    for (int f = 0; f < int(m_columns.size()) && f < values.size(); ++f) {
        const Column &c = m_columns[size_t(f)];
        if (isText(c.type))
            appendText(f, values[f].toString());
        else
            appendNumber(f, cellcode::number(c.type, c.decimals, values[f]));
    }
    return endRow();
}

void ColumnStore::setRow(int row, const QVariantList &values)
{
    for (int f = 0; f < int(m_columns.size()) && f < values.size(); ++f)
        set(row, f, values[f]);
}

QVariant ColumnStore::get(int row, int field) const
{
    const Column &c = m_columns[size_t(field)];
    if (isText(c.type)) {
        const qint64 length = c.lengths.at(row);
        return length == 0 ? QString()
                           : QString::fromUtf8(c.arena.constData() + c.offsets.at(row), qsizetype(length));
    }
    return cellcode::value(c.type, c.decimals, c.numbers.at(row));
}

void ColumnStore::set(int row, int field, const QVariant &value)
{
    const Column &c = m_columns[size_t(field)];
    if (isText(c.type))
        setText(row, field, value.toString().toUtf8());
    else
        setNumber(row, field, cellcode::number(c.type, c.decimals, value));
}

void ColumnStore::setNumber(int row, int field, qint64 value)
{
    Column &c = m_columns[size_t(field)];
    if (!isText(c.type))
        c.numbers.set(row, value);
}

void ColumnStore::setText(int row, int field, QByteArrayView text)
{
    Column &c = m_columns[size_t(field)];
    if (!isText(c.type))
        return;
    const qint64 oldLength = c.lengths.at(row);
    if (text.size() <= oldLength) {
        // Shorter or equal text is written over the old one in place.
        if (!text.isEmpty())
            std::memcpy(c.arena.data() + c.offsets.at(row), text.constData(), size_t(text.size()));
    } else {
        // Longer text moves to the arena's end, and its former bytes stay behind unused until
        // clear or reset.
        c.offsets.set(row, c.arena.size());
        c.arena.append(text);
    }
    // The room of a shortened text is not remembered: after "abcdef" becomes "ab", setting "abcd"
    // is longer than 2 and is appended.
    c.lengths.set(row, text.size());
}

int ColumnStore::compareRows(int a, int b, int field, bool caseless, KeyPart::Kind kind) const
{
    const Column &c = m_columns[size_t(field)];
    if (!isText(c.type)) {
        const qint64 x = c.numbers.at(a), y = c.numbers.at(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QUtf8StringView x(c.arena.constData() + c.offsets.at(a), qsizetype(c.lengths.at(a)));
    const QUtf8StringView y(c.arena.constData() + c.offsets.at(b), qsizetype(c.lengths.at(b)));
    // Clock texts have an order of their own, so this kind is settled before `caseless` is looked
    // at.
    if (kind == KeyPart::Clock12)
        return fieldvalue::compareClock12(textAt(a, field), textAt(b, field));
    int r = 0;
    if (caseless) {
        r = QAnyStringView::compare(x, y, Qt::CaseInsensitive);
    } else {
        // UTF-8 byte order is code point order.
        const size_t n = size_t(qMin(x.size(), y.size()));
        // The bytes in common decide first, then the length: "ab" and "abc" agree in 2 bytes, so
        // the shorter "ab" comes first. With an empty side there is nothing to compare and memcmp
        // is not called.
        r = n ? std::memcmp(x.data(), y.data(), n) : 0;
        if (r == 0)
            r = x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

qsizetype ColumnStore::memoryBytes() const
{
    qsizetype total = qsizetype(m_columns.capacity() * sizeof(Column));
    for (const Column &c : m_columns)
        total += c.numbers.memoryBytes() + c.offsets.memoryBytes() + c.lengths.memoryBytes() + c.arena.capacity();
    return total;
}

} // namespace bw
