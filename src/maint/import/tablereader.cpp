#include "tablereader.h"

#include "maint/defaultrows/defaultrows.h"

#include "data/store/dialect.h"
#include "data/values/decimal.h"

#include <QCoreApplication>
#include <QDate>
#include <QtEndian>

namespace bw {

namespace {

constexpr char DeletedMark = '*';

// A number field's bytes: blanks around an optional sign, digits and at
// most one point. Anything else (and more digits than always fit) is left
// to the full check, which says what is wrong with it.
struct Number {
    bool blank = false; // no number, or the writer's overflow mark: the field's blank
    qint64 digits = 0;  // all digits, the point left out
    int places = 0;     // digits after the point
    bool point = false;
};

bool readNumber(QByteArrayView raw, Number *n)
{
    qsizetype from = 0, to = raw.size();
    while (from < to && raw[from] == ' ')
        ++from;
    while (to > from && raw[to - 1] == ' ')
        --to;
    if (from == to || raw[from] == '*') {
        n->blank = true;
        return true;
    }
    bool negative = false;
    if (raw[from] == '-' || raw[from] == '+')
        negative = raw[from++] == '-';
    int count = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char c = raw[i];
        if (c == '.' && !n->point) {
            n->point = true;
            continue;
        }
        if (c < '0' || c > '9' || ++count > 17)
            return false;
        n->digits = n->digits * 10 + (c - '0');
        if (n->point)
            ++n->places;
    }
    if (count == 0)
        return false;
    if (negative)
        n->digits = -n->digits;
    return true;
}

// The characters a text field keeps: trailing blanks are not part of it.
QString withoutTrailingSpace(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    if (end != text.size())
        text.truncate(end);
    return text;
}

} // namespace

TableReader::TableReader(const TableDef &def, const Dialect &dialect, const QSet<qint64> &stored,
                         ImportTableReport &report)
    : m_def(def), m_dialect(dialect), m_stored(stored), m_report(report)
{
}

TableReader::~TableReader() = default;

bool TableReader::open()
{
    m_file = DbfTable::open(m_report.file);
    if (!m_file.isOpen()) {
        m_report.failed = QCoreApplication::translate("bw::dbfimport", "the file cannot be read: %1").arg(m_file.errorString());
        return false;
    }
    if (!m_file.problems().isEmpty()) {
        m_report.failed = QCoreApplication::translate("bw::dbfimport", "the file is damaged: %1").arg(m_file.problems().join(QStringLiteral("; ")));
        return false;
    }
    const QHash<int, QString> columns = defaultrows::columnsIn(m_def, m_file);
    m_key = m_def.autoKeyIndex();
    if (columns.isEmpty() || (m_key >= 0 && !columns.contains(m_key))) {
        m_report.failed = QCoreApplication::translate("bw::dbfimport", "the file is not the table %1: its fields do not match").arg(m_def.name.toUpper());
        return false;
    }
    m_fileColumn = QList<int>(m_def.fields.size(), -1);
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
        m_fileColumn[it.key()] = m_file.fieldIndex(it.value());
    // Fields the file does not have start as a new row's do.
    m_initial = QVariantList(m_def.fields.size());
    for (int f = 0; f < m_def.fields.size(); ++f)
        if (m_fileColumn[f] < 0)
            m_initial[f] = m_dialect.toStorage(m_def.fields[f], m_def.fields[f].initialValue());
    QList<bool> imported(m_file.fields().size(), false);
    for (int f = 0; f < m_def.fields.size(); ++f) {
        if (m_fileColumn[f] < 0)
            continue;
        Column c;
        c.field = f;
        c.file = m_fileColumn[f];
        c.dbf = m_file.fields().at(c.file);
        imported[c.file] = true;
        // The common pairs of field and column are read straight from the
        // bytes; every other pair, and every value these cannot take, goes
        // through the full check.
        const char type = c.dbf.type;
        switch (m_def.fields[f].type) {
        case FieldType::Integer:
            if (type == DbfField::Numeric && c.dbf.decimals == 0)
                c.kind = Kind::Whole;
            else if (type == DbfField::Integer && c.dbf.length == 4)
                c.kind = Kind::Binary;
            break;
        case FieldType::Decimal:
            if (type == DbfField::Numeric || type == DbfField::Float)
                c.kind = Kind::Fixed;
            break;
        case FieldType::Logical:
            if (type == DbfField::Logical && c.dbf.length >= 1)
                c.kind = Kind::Flag;
            break;
        case FieldType::Text:
            if (type == DbfField::Text)
                c.kind = Kind::Text;
            break;
        case FieldType::Date:
            if (type == DbfField::Date)
                c.kind = Kind::Day;
            break;
        case FieldType::Memo:
            if (type == DbfField::Memo)
                c.kind = Kind::Memo;
            break;
        case FieldType::DateTime:
            break;
        }
        m_columns << c;
    }
    // A damaged value refuses its record even in a column not imported.
    for (int i = 0; i < m_file.fields().size(); ++i) {
        const char type = m_file.fields().at(i).type;
        if (!imported[i] && type != DbfField::Text && type != DbfField::Logical)
            m_checkedOnly << i;
    }
    m_report.read = m_file.recordCount();
    return true;
}

// The canonical values of a record (the fields in the file) read straight
// from its bytes; false when one of them needs the full check.
bool TableReader::readFast(QByteArrayView record, QVariantList &values) const
{
    for (const Column &c : m_columns) {
        const Field &field = m_def.fields[c.field];
        if (m_file.isNull(record, c.file)) {
            values[c.field] = field.blank();
            continue;
        }
        const QByteArrayView raw = record.sliced(c.dbf.offset, c.dbf.length);
        switch (c.kind) {
        case Kind::Whole: {
            Number n;
            if (!readNumber(raw, &n) || n.point)
                return false;
            values[c.field] = QVariant::fromValue(n.blank ? qint64(0) : n.digits);
            break;
        }
        case Kind::Binary:
            values[c.field] = QVariant::fromValue(qint64(qFromLittleEndian<qint32>(raw.data())));
            break;
        case Kind::Fixed: {
            Number n;
            if (!readNumber(raw, &n) || n.places > field.decimals)
                return false;
            qint64 units = n.blank ? 0 : n.digits;
            for (int k = n.places; k < field.decimals; ++k)
                if (__builtin_mul_overflow(units, 10, &units) || units > 99'999'999'999'999'999LL || units < -99'999'999'999'999'999LL)
                    return false;
            values[c.field] = QVariant::fromValue(Decimal(units, field.decimals));
            break;
        }
        case Kind::Flag: {
            const char mark = raw[0];
            values[c.field] = mark == 'T' || mark == 't' || mark == 'Y' || mark == 'y';
            break;
        }
        default: {
            // Read by the table's own decoding (text in its code page,
            // dates of eight digits without the general parser, memos).
            QString why;
            const QVariant value = m_file.value(record, c.file, &why);
            if (!why.isEmpty())
                return false;
            if (c.kind == Kind::Day) {
                values[c.field] = value.toDate();
            } else if (c.kind == Kind::Memo) {
                values[c.field] = value.isNull() ? QString() : value.toString();
            } else if (c.kind == Kind::Text) {
                QString text = withoutTrailingSpace(value.toString());
                if (field.width > 0 && text.size() > field.width)
                    return false;
                values[c.field] = std::move(text);
            } else if (!defaultrows::checkedValue(field, value, &values[c.field], &why)) {
                return false;
            }
        }
        }
    }
    for (int column : m_checkedOnly) {
        QString why;
        m_file.value(record, column, &why);
        if (!why.isEmpty())
            return false;
    }
    return true;
}

// The record read through the full check, each value on its own, which
// says why it is refused; false when it is refused or deleted.
bool TableReader::readChecked(int index, QVariantList &values)
{
    QStringList problems;
    QVariantList record;
    bool deleted = false;
    const bool readable = m_file.recordValues(index, &record, &deleted, &problems);
    if (readable && deleted) {
        ++m_report.deleted;
        return false;
    }
    if (!readable || !problems.isEmpty()) {
        m_report.refused << QStringLiteral("record %1: %2")
                                .arg(index + 1)
                                .arg(problems.isEmpty() ? QCoreApplication::translate("bw::dbfimport", "it cannot be read") : problems.join(QStringLiteral("; ")));
        return false;
    }
    QString problem;
    for (int f = 0; f < m_def.fields.size() && problem.isEmpty(); ++f) {
        const Field &field = m_def.fields[f];
        values[f] = field.initialValue();
        if (m_fileColumn[f] >= 0)
            defaultrows::checkedValue(field, record.at(m_fileColumn[f]), &values[f], &problem);
    }
    if (!problem.isEmpty()) {
        m_report.refused << QStringLiteral("record %1: %2").arg(index + 1).arg(problem);
        return false;
    }
    return true;
}

// Keys already given stay with their rows, and a key is given once.
bool TableReader::keyRefused(const QVariantList &values, QString *problem)
{
    if (m_key < 0)
        return false;
    const qint64 k = values.at(m_key).toLongLong();
    if (k <= 0)
        *problem = QCoreApplication::translate("bw::dbfimport", "it has no key");
    else if (m_stored.contains(k))
        *problem = QCoreApplication::translate("bw::dbfimport", "its key %1 is already in the database").arg(k);
    else if (m_keys.contains(k))
        *problem = QCoreApplication::translate("bw::dbfimport", "its key %1 is taken by an earlier record").arg(k);
    m_keys.insert(k);
    return !problem->isEmpty();
}

bool TableReader::next(int count, QList<StoredRow> *rows)
{
    rows->clear();
    const int records = m_file.isOpen() ? m_file.recordCount() : 0;
    if (m_next >= records)
        return false;
    rows->reserve(qMin(count, records - m_next));
    const int end = qMin(records, m_next + count);
    for (; m_next < end; ++m_next) {
        const int r = m_next;
        const QByteArrayView bytes = m_file.recordBytes(r);
        if (!bytes.isEmpty() && bytes.at(0) == DeletedMark) {
            ++m_report.deleted;
            continue;
        }
        QVariantList values(m_def.fields.size());
        if ((bytes.isEmpty() || !readFast(bytes, values)) && !readChecked(r, values))
            continue;
        QString problem;
        if (keyRefused(values, &problem)) {
            m_report.refused << QStringLiteral("record %1: %2").arg(r + 1).arg(problem);
            continue;
        }
        for (int f = 0; f < m_def.fields.size(); ++f)
            values[f] = m_fileColumn[f] < 0 ? m_initial.at(f) : m_dialect.canonicalToStorage(m_def.fields[f], values.at(f));
        StoredRow row;
        row.values = std::move(values);
        rows->append(std::move(row));
    }
    return true;
}

} // namespace bw
