/*
 * Copies the tables of one store into another and checks each page of rows by reading it back.
 * Source cells flow through a collecting sink into one page buffer; once full, that buffer is both
 * the batch to insert and the expected side of the comparison, and is then emptied for the next
 * page. The target must hold no rows at the start, and the key counters follow after the last
 * table. The first failure ends the run with its reason in the error text, and the run itself
 * undoes nothing already written to the target.
 */
#include "storecopy.h"

#include "store.h"

#include "cellsink.h"
#include "dialect.h"
#include "storeinternal.h"

#include "data/values/cellcode.h"

#include <QCoreApplication>

#include <functional>
#include <vector>

namespace bw {

namespace {
// Both the size at which a page is stored and the LIMIT of the read-back. The two must agree: with
// a smaller LIMIT the check would report the rest of a full page as missing.
constexpr int kPage = 5000;
}

bool StoreCopy::run()
{
    m_report.clear();
    m_error.clear();
    if (!targetEmpty())
        return false;
    const QStringList tables = m_from.tables();
    for (const QString &table : tables) {
        const TableDef def = m_from.describe(table);
        qint64 count = 0;
        if (!copyTable(def, &count))
            return false;
        // Added only once the table is copied and checked, so after a failure the report lists the
        // finished tables. The name is padded on the right to 16 characters to line up the counts.
        m_report << QStringLiteral("%1 %2 rows").arg(table, -16).arg(count);
    }
    return copyKeyCounters();
}

bool StoreCopy::targetEmpty()
{
    for (const QString &table : m_to.tables()) {
        qint64 count = 0, version = 0;
        if (!m_to.tableState(table, &count, &version)) {
            m_error = QStringLiteral("%1: %2").arg(table.toUpper(), m_to.lastError());
            return false;
        }
        // The count includes deleted rows, so a table that looks empty through its view can still
        // be refused. Tables that exist without any stored row are accepted.
        if (count > 0) {
            m_error = QCoreApplication::translate("bw::StoreCopy", "The target already holds rows of %1; copy only into an empty database.")
                          .arg(table.toUpper());
            return false;
        }
    }
    return true;
}

namespace {

// The cells of a page of stored rows as the cell readers hand them over:
// one number per cell, and for text the place of its bytes in one arena.
class PageCells {
public:
    explicit PageCells(int width) : m_width(width) {}
    int rows() const { return m_rows; }
    // The numbers of text cells are offsets into m_text, so all parts must be emptied together.
    // The vectors keep their capacity for the next page.
    void clear()
    {
        m_numbers.clear();
        m_sizes.clear();
        m_text.clear();
        m_rows = 0;
    }
    void number(int column, qint64 value) { cell(column) = value; }
    // The cell's number becomes the offset of the text and m_sizes its length. With width 5, row 1
    // and column 4 the index is 1 * 5 + 4 = 9; if the arena holds 12 bytes and "abc" arrives,
    // m_numbers[9] is 12 and m_sizes[9] is 3. The call of cell() has to come first, since it also
    // grows m_sizes.
    void text(int column, QByteArrayView utf8)
    {
        cell(column) = m_text.size();
        m_sizes[size_t(m_rows) * size_t(m_width) + size_t(column)] = utf8.size();
        m_text.append(utf8);
    }
    // Cells are written to the row at index m_rows, which rows() counts only from here on.
    void endRow() { ++m_rows; }
    qint64 numberAt(int row, int column) const { return m_numbers[at(row, column)]; }
    // The view points into m_text and is valid only until the next text() or clear().
    QByteArrayView textAt(int row, int column) const
    {
        return QByteArrayView(m_text.constData() + m_numbers[at(row, column)], m_sizes[at(row, column)]);
    }

private:
    size_t at(int row, int column) const { return size_t(row) * size_t(m_width) + size_t(column); }
    qint64 &cell(int column)
    {
        // Grows by a whole row of zeros at its first cell, so a column that gets no cell reads as
        // 0 or as empty text.
        const size_t end = size_t(m_rows + 1) * size_t(m_width);
        if (m_numbers.size() < end) {
            m_numbers.resize(end, 0);
            m_sizes.resize(end, 0);
        }
        return m_numbers[at(m_rows, column)];
    }

    int m_width;
    int m_rows = 0;
    std::vector<qint64> m_numbers;
    std::vector<qsizetype> m_sizes;
    QByteArray m_text;
};

// The columns of a stored row as read in cells: identity, version and
// deleted mark, then the fields.
constexpr int kMarks = 3;

// The order is relied on by position: column 0 is the identity, 1 the version, 2 the deleted mark,
// and field i sits at kMarks + i.
QList<Field> cellColumns(const TableDef &def)
{
    QList<Field> columns(kMarks);
    for (int i = 0; i < kMarks; ++i) {
        columns[i].name = QStringList{storeinternal::kRowId, storeinternal::kVersion, storeinternal::kDeleted}[i];
        columns[i].type = FieldType::Integer;
    }
    return columns << def.fields;
}

// Matches result columns to fields by position, not by name; columns beyond the fields get
// nullptr. The pointers lead into `fields`, which must outlive their use.
QList<const Field *> targetsOf(const QList<Field> &fields, qsizetype count)
{
    QList<const Field *> targets(count, nullptr);
    for (qsizetype i = 0; i < count && i < fields.size(); ++i)
        targets[i] = &fields[i];
    return targets;
}

// A page of the source as rows for the target: its cells go in as they are.
class PageBatch : public RowBatch {
public:
    // Keeps references only, so one batch made before the first row is read shows whatever the
    // page holds at the moment.
    PageBatch(const TableDef &def, const PageCells &page) : m_def(def), m_page(page) {}
    qsizetype size() const override { return m_page.rows(); }
    qint64 rowid(qsizetype row) const override { return m_page.numberAt(int(row), 0); }
    bool deleted(qsizetype row) const override { return m_page.numberAt(int(row), 2) != 0; }
    // Builds the value from the same cell that number() or text() hands over raw: text from its
    // UTF-8 bytes, other types by the field's type and decimals.
    QVariant value(qsizetype row, int field) const override
    {
        const Field &f = m_def.fields[field];
        return cellcode::isText(f.type) ? QVariant(QString::fromUtf8(text(row, field)))
                                        : cellcode::value(f.type, f.decimals, number(row, field));
    }
    bool holdsCells() const override { return true; }
    qint64 number(qsizetype row, int field) const override { return m_page.numberAt(int(row), kMarks + field); }
    QByteArrayView text(qsizetype row, int field) const override { return m_page.textAt(int(row), kMarks + field); }

private:
    const TableDef &m_def;
    const PageCells &m_page;
};

// Collects the rows of a table a page at a time; `full` takes each full
// page (false stops the collecting, the rest of the read is let go).
class PageCollect : public CellSink {
public:
    PageCollect(const QList<Field> &columns, PageCells &page, std::function<bool()> full)
        : m_columns(columns), m_page(page), m_full(std::move(full))
    {
    }
    bool stopped() const { return m_stopped; }
    QList<const Field *> begin(const QList<ResultColumn> &columns) override
    {
        return targetsOf(m_columns, columns.size());
    }
    void number(int column, qint64 value) override
    {
        if (!m_stopped)
            m_page.number(column, value);
    }
    void text(int column, QByteArrayView utf8) override
    {
        if (!m_stopped)
            m_page.text(column, utf8);
    }
    void endRow() override
    {
        // A failed m_full leaves the page uncleared, so without this each further row would reach
        // the limit again and repeat the failed store.
        if (m_stopped)
            return;
        m_page.endRow();
        // On success m_full empties the page, so the count starts again at 0.
        if (m_page.rows() >= kPage)
            m_stopped = !m_full();
    }

private:
    const QList<Field> &m_columns;
    PageCells &m_page;
    std::function<bool()> m_full;
    bool m_stopped = false;
};

// Compares the rows read back from the target with a page read from the
// source, value by value, as they come.
class PageCheck : public CellSink {
public:
    // m_row holds just the row being read, always at index 0, and is emptied after each
    // comparison.
    PageCheck(const QList<Field> &columns, const PageCells &expected)
        : m_columns(columns), m_expected(expected), m_row(int(columns.size()))
    {
    }
    // The first difference, as a message; empty when none.
    QString difference() const
    {
        // Catches a target that ends early: with 5000 rows expected and 4990 read without a
        // difference, the row at index 4990 is named as missing.
        if (m_difference.isEmpty() && m_read < m_expected.rows())
            return missing(m_read, QCoreApplication::translate("bw::StoreCopy", "is missing"));
        return m_difference;
    }
    QList<const Field *> begin(const QList<ResultColumn> &columns) override
    {
        return targetsOf(m_columns, columns.size());
    }
    void number(int column, qint64 value) override { m_row.number(column, value); }
    void text(int column, QByteArrayView utf8) override { m_row.text(column, utf8); }
    void endRow() override
    {
        m_row.endRow();
        // Only the first difference is kept, as one missing row shifts all that follow; later rows
        // are merely counted.
        if (m_difference.isEmpty())
            m_difference = compare();
        m_row.clear();
        ++m_read;
    }

private:
    QString missing(int row, const QString &what) const
    {
        return QCoreApplication::translate("bw::StoreCopy", "row %1 %2 in the target.").arg(m_expected.numberAt(row, 0)).arg(what);
    }
    QString compare() const
    {
        const int r = m_read;
        // Reached on a short last page: with 120 rows expected and a LIMIT of 5000, a 121st row in
        // the target ends up here. After a full page the LIMIT hides such a row, and a later check
        // finds it.
        if (r >= m_expected.rows())
            return QCoreApplication::translate("bw::StoreCopy", "the target holds rows the source has not.");
        // Both sides come in identity order, so the identity is compared before any value. The
        // version in column 1 is left out because PageBatch does not pass it on.
        if (m_row.numberAt(0, 0) != m_expected.numberAt(r, 0))
            return missing(r, QCoreApplication::translate("bw::StoreCopy", "is missing"));
        if (m_row.numberAt(0, 2) != m_expected.numberAt(r, 2))
            return missing(r, QCoreApplication::translate("bw::StoreCopy", "differs in its deleted mark"));
        for (int c = kMarks; c < m_columns.size(); ++c) {
            const bool same = cellcode::isText(m_columns[c].type) ? m_row.textAt(0, c) == m_expected.textAt(r, c)
                                                                  : m_row.numberAt(0, c) == m_expected.numberAt(r, c);
            if (!same)
                return missing(r, QCoreApplication::translate("bw::StoreCopy", "differs in %1").arg(m_columns[c].name.toUpper()));
        }
        return QString();
    }

    const QList<Field> &m_columns;
    const PageCells &m_expected;
    PageCells m_row;
    int m_read = 0;
    QString m_difference;
};

} // namespace

bool StoreCopy::copyTable(const TableDef &def, qint64 *count)
{
    *count = 0;
    // Always returns false, so that it can end a return statement or stand behind `||` as in the
    // last line.
    const auto failed = [&](const QString &why) {
        m_error = QStringLiteral("%1: %2").arg(def.name.toUpper(), why);
        return false;
    };
    // The indexes are built once over all rows, after them: cheaper than
    // keeping them up to date row by row.
    if (!m_to.createTable(def) || !m_to.dropIndexes(def.name))
        return failed(m_to.lastError());
    const QList<Field> columns = cellColumns(def);
    QStringList names;
    for (const Field &f : columns)
        names << Dialect::quoted(f.name);
    // Reads the rows table instead of the view, so that deleted rows are checked too. The columns
    // stand in the order of `columns`, as PageCheck matches them by position.
    const QString readBack = QStringLiteral("SELECT %1 FROM %2 WHERE bw_rowid > ? ORDER BY bw_rowid LIMIT %3")
                                 .arg(names.join(QStringLiteral(", ")), Dialect::quoted(Store::rowsTable(def.name)))
                                 .arg(kPage);
    PageCells page(int(columns.size()));
    // The highest identity stored and checked so far; the next read-back starts above it.
    qint64 after = 0;
    bool pageFailed = false;
    // A page of the source goes into the target, is read back from it and
    // compared with what was read from the source, value by value.
    const PageBatch rows(def, page);
    const auto store = [&] {
        // Assumed failed until the end, so each early return leaves the flag set. It tells a
        // failure here, whose message is already in m_error, from a failure to read the source.
        pageFailed = true;
        // The identities are kept because the read-back selects, orders and compares by them.
        if (!m_to.insertRows(def, rows, true))
            return failed(m_to.lastError());
        PageCheck check(columns, page);
        if (!m_to.selectCells(readBack, {after}, check, columns).ok)
            return failed(QCoreApplication::translate("bw::StoreCopy", "the rows could not be read back."));
        const QString difference = check.difference();
        if (!difference.isEmpty())
            return failed(difference);
        pageFailed = false;
        *count += page.rows();
        // The last row has the highest identity, as the source is read in identity order. It must
        // be taken before the page is cleared, and store() must not be called with an empty page.
        after = page.numberAt(page.rows() - 1, 0);
        page.clear();
        return true;
    };
    PageCollect collect(columns, page, store);
    // When storing a page failed, m_error already says why and must not be replaced by the
    // source's last error; the next test then returns false.
    if (!m_from.loadCells(def, collect) && !pageFailed)
        return failed(m_from.lastError());
    // Stores the last, partly filled page: of 12000 rows, two pages of 5000 went in during the
    // read and 2000 are left for here. An exact multiple of kPage leaves nothing to do.
    if (collect.stopped() || (page.rows() > 0 && !store()))
        return false;
    // Nothing in the target beyond the rows copied.
    QList<StoredRow> stored;
    // One row above `after` is enough to prove a surplus. For an empty source table `after` is
    // still 0.
    if (!m_to.loadPage(def, after, 1, [&stored](StoredRow &&row) { stored << std::move(row); }))
        return failed(QCoreApplication::translate("bw::StoreCopy", "the rows could not be read back."));
    if (!stored.isEmpty())
        return failed(QCoreApplication::translate("bw::StoreCopy", "the target holds rows the source has not."));
    return m_to.createIndexes(def) || failed(m_to.lastError());
}

bool StoreCopy::copyKeyCounters()
{
    // Automatic keys continue where the old database left off.
    const QueryResult keys = m_from.select(QStringLiteral("SELECT table_name, last_key FROM bw_autokeys"));
    if (!keys.ok) {
        m_error = keys.error;
        return false;
    }
    // Delete and insert together replace a counter the target may already have. A last_key of 41
    // copied here makes reserveAutoKey() on the target return 42.
    for (const QVariantList &row : keys.rows) {
        if (!m_to.execute(QStringLiteral("DELETE FROM bw_autokeys WHERE table_name = ?"), {row[0]})
            || !m_to.execute(QStringLiteral("INSERT INTO bw_autokeys (table_name, last_key) VALUES (?, ?)"),
                             {row[0], row[1].toLongLong()})) {
            m_error = m_to.lastError();
            return false;
        }
    }
    return true;
}

} // namespace bw
