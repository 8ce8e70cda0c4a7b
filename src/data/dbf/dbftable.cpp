/*
 * Stores and fetches fixed-width records of a .dbf file in place, with long texts kept in a memo
 * file beside it. Opening or creating a table fills one Private with the header, and index()
 * derives from it the visible columns whose positions serve as field numbers. Reading a value
 * takes a view of the record from readListed(), tests the null flag and passes the field's bytes
 * to dbfvalue::decode. Appending and updating encode the values into a copy of the record with
 * fill() before writeAt() touches the table. Failures share one error string, so a later failure
 * replaces the text of an earlier one.
 */
#include "dbftable.h"

#include "dbfheader.h"
#include "dbfmemofile.h"
#include "dbfvalue.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace bw {

namespace {
// Stands right behind the last record; append() overwrites it with the new record and writes
// another one after that.
constexpr char EndOfFile = 0x1A;
constexpr char DeletedMark = '*';
constexpr char LiveMark = ' ';
const QLatin1String NullFlagsName("_NULLFLAGS");

// The memo file beside `path`: same stem, extension .fpt in either case.
QString memoPathFor(const QString &path, bool forCreation)
{
    // completeBaseName() cuts only the last suffix, so "a.b.dbf" keeps the stem "a.b".
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    // The case of the table's suffix decides the case of a new memo file: "ORDERS.DBF" gets
    // "ORDERS.FPT", while "Orders.Dbf" or a name without a suffix gets ".fpt".
    const bool upper = info.suffix() == info.suffix().toUpper() && !info.suffix().isEmpty();
    const QString wanted = stem + (upper ? QStringLiteral(".FPT") : QStringLiteral(".fpt"));
    if (forCreation)
        return info.dir().filePath(wanted);
    // An exact match in case is preferred, since a case-sensitive file system can hold several
    // files that differ only in case.
    const QStringList found = info.dir().entryList({stem + QStringLiteral(".fpt")},
                                                   QDir::Files | QDir::CaseSensitive);
    if (!found.isEmpty())
        return info.dir().filePath(found.first());
    // The second search ignores case and so finds ".FPT" too. An empty result tells open() that
    // there is no memo file.
    const QStringList any = info.dir().entryList({stem + QStringLiteral(".fpt")}, QDir::Files);
    return any.isEmpty() ? QString() : info.dir().filePath(any.first());
}

// Tells whether a column's blank state is zero bytes rather than spaces; blankRecord() relies on
// it.
bool isBinaryColumn(const DbfField &f)
{
    switch (f.type) {
    case DbfField::Integer:
    case DbfField::DateTime:
    case DbfField::Currency:
    case DbfField::Double:
        return true;
    case DbfField::Memo:
        // A four-byte memo pointer is a binary block number; a wider one is written as digits and
        // is blank when filled with spaces.
        return f.length == 4;
    default:
        // System columns start as zeros, so in a new record no null flag is set.
        return f.isSystem();
    }
}
} // namespace

// Column offsets count from the start of the record, where byte 0 is the deleted mark. Field
// numbers from outside index `visible` and `nullBit`, which run in parallel, and not
// header.columns, which also holds the system columns.
struct DbfTable::Private {
    QFile file;
    DbfMemoFile memo;
    DbfHeader header;
    DbfFields visible;
    QList<int> nullBit; // per visible field: bit in the null flags, or -1
    // Position in header.columns, not in `visible`; -1 when the table has no null flags.
    int nullFlagsColumn = -1;
    bool writable = false;
    QString error;
    QStringList problems;
    dbfcodepage::Decoder decoder;

    // Must run whenever `header` is replaced, because the lists it builds are copies that do not
    // follow the header by themselves.
    void index()
    {
        visible.clear();
        nullBit.clear();
        nullFlagsColumn = -1;
        int bit = 0;
        for (int i = 0; i < header.columns.size(); ++i) {
            const DbfField &f = header.columns.at(i);
            // Tested before isSystem(), so the position of the flags column is remembered even
            // when it is a system column.
            if (f.name.compare(NullFlagsName, Qt::CaseInsensitive) == 0 || f.type == '0') {
                nullFlagsColumn = i;
                continue;
            }
            if (f.isSystem())
                continue;
            visible.append(f);
            // Bits are handed out to nullable columns alone, in file order: for A nullable, B not
            // and C nullable the list becomes 0, -1, 1.
            nullBit.append((f.flags & DbfField::NullableFlag) ? bit++ : -1);
        }
    }

    // Returns false so that a caller can record the reason and leave in one statement.
    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    // Reads one record from the file into its own buffer, which update() can then change. The
    // failing branches leave `bytes` empty and meet again in the size test below.
    std::optional<QByteArray> readRecord(int index)
    {
        QByteArray bytes;
        if (!file.isOpen())
            fail(QCoreApplication::translate("bw::dbftable", "The table is not open."));
        else if (index < 0 || quint32(index) >= header.recordCount)
            fail(QCoreApplication::translate("bw::dbftable", "The table has no record %1.").arg(index + 1));
        else if (file.seek(header.recordPosition(index)))
            bytes = file.read(header.recordLength);
        // The test for emptiness matters when the record length is zero, where the sizes alone
        // would agree.
        if (bytes.size() != header.recordLength || bytes.isEmpty()) {
            // Only a valid request can have failed at the seek or the read. For the other cases
            // the more exact message set above is kept.
            if (file.isOpen() && index >= 0 && quint32(index) < header.recordCount)
                fail(QCoreApplication::translate("bw::dbftable", "Record %1 could not be read.").arg(index + 1));
            return std::nullopt;
        }
        return bytes;
    }

    // A table opened for reading is read in large blocks: reading a whole
    // table record by record then costs no system call per record. What
    // cannot come from a block is read, and reported, record by record.
    static constexpr qint64 BlockSize = 1 << 20;
    // Holds bytes of the file from blockStart on. It starts empty, so the first record asked for
    // fails the window test and loads it.
    QByteArray block;
    qint64 blockStart = 0;
    QByteArray single; // a record read on its own

    // Returns a view into `block` or `single`, both of which a later call may replace, so callers
    // must finish with one record before asking for the next. A writable table skips the block and
    // therefore does not serve bytes from before its own updates.
    QByteArrayView readListed(int index)
    {
        if (!writable && file.isOpen() && index >= 0 && quint32(index) < header.recordCount && header.recordLength > 0) {
            const qint64 position = header.recordPosition(index);
            const int length = header.recordLength;
            // The whole record has to lie inside the block. With records of 100 bytes and a full
            // block starting at record 0, record 10484 ends at byte 1048500 and fits, while record
            // 10485 would end at 1048600, past 1048576, and starts the next block.
            if (position < blockStart || position + length > blockStart + block.size()) {
                // Emptied before the seek, so that a failure cannot leave old bytes under the new
                // blockStart.
                block.clear();
                blockStart = position;
                if (file.seek(position))
                    block = file.read(qMax<qint64>(BlockSize, length));
            }
            const qint64 offset = position - blockStart;
            // Fails when the read came back short, for example at a truncated end of file;
            // readRecord() then tries again and sets the error.
            if (offset + length <= block.size())
                return QByteArrayView(block.constData() + offset, length);
        }
        std::optional<QByteArray> bytes = readRecord(index);
        if (!bytes)
            return {};
        // Kept in a member because the returned view would otherwise point into a local that is
        // gone.
        single = std::move(*bytes);
        return single;
    }

    // Looks up the column's bit, counted from the lowest bit of the first flag byte: bit 10 is bit
    // 2 of byte 1. The index must be a valid position in `visible`.
    bool isNull(QByteArrayView record, int visibleIndex) const
    {
        const int bit = nullBit.at(visibleIndex);
        if (bit < 0 || nullFlagsColumn < 0)
            return false;
        const DbfField &flags = header.columns.at(nullFlagsColumn);
        // A flags column too narrow for this bit counts as "not null", which also keeps the access
        // inside the column.
        if (bit / 8 >= flags.length)
            return false;
        return (static_cast<unsigned char>(record.at(flags.offset + bit / 8)) >> (bit % 8)) & 1;
    }

    // The spaces also cover byte 0, where a space is the mark of a live record, so a new record
    // starts undeleted.
    QByteArray blankRecord() const
    {
        QByteArray bytes(header.recordLength, ' ');
        for (const DbfField &f : header.columns) {
            if (isBinaryColumn(f) || f.type == '0')
                std::fill_n(bytes.data() + f.offset, f.length, '\0');
        }
        return bytes;
    }

    // Writes `values` into `record`: every value is checked before the
    // first memo is written, so a refusal leaves both files as they were.
    bool fill(QByteArray &record, const QVariantMap &values)
    {
        // This first loop also settles that each name exists, which is why the passes below use
        // the column without testing it again.
        QList<int> memoColumns;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const int column = visibleColumn(it.key());
            if (column < 0)
                return fail(QCoreApplication::translate("bw::dbftable", "The table %1 has no field %2.")
                                .arg(QFileInfo(file.fileName()).fileName(), it.key()));
            if (visible.at(column).type == DbfField::Memo)
                memoColumns.append(column);
        }
        // Encoding works on a copy, so the caller's record stays untouched when a value is refused
        // halfway.
        QByteArray result = record;
        // Pass 0 handles the columns that are not memos and pass 1 the memos, because encoding a
        // memo already appends to the memo file.
        for (int pass = 0; pass < 2; ++pass) {
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                const int column = visibleColumn(it.key());
                const DbfField &f = visible.at(column);
                if ((f.type == DbfField::Memo) != (pass == 1))
                    continue;
                QString why;
                const std::optional<QByteArray> bytes =
                    dbfvalue::encode(f, it.value(), header.codePage, &memo, &why);
                if (!bytes)
                    return fail(why);
                // encode() returns exactly f.length bytes or nothing, so the copy cannot reach
                // into the next field.
                std::copy(bytes->begin(), bytes->end(), result.begin() + f.offset);
            }
            if (pass == 0 && !memoColumns.isEmpty() && !memo.isOpen())
                return fail(QCoreApplication::translate("bw::dbftable", "The memo file of the table is missing."));
        }
        record = result;
        return true;
    }

    // The first match wins, so with two columns of one name in a foreign file the later one cannot
    // be reached by name.
    int visibleColumn(const QString &name) const
    {
        for (int i = 0; i < visible.size(); ++i) {
            if (visible.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // Comparing the written size treats a partial write as a failure. The bytes may still sit in
    // QFile's buffer, so callers flush afterwards.
    bool writeAt(qint64 position, const QByteArray &bytes)
    {
        if (!file.seek(position) || file.write(bytes) != bytes.size())
            return fail(QCoreApplication::translate("bw::dbftable", "The table %1 could not be written: %2")
                            .arg(file.fileName(), file.errorString()));
        return true;
    }

    // Rewrites header bytes 1 to 7, leaving byte 0 alone: year since 1900, month, day, then the
    // record count in little-endian order. For 5 March 2024 the date bytes are 124, 3 and 5. The
    // flush also pushes out a record written just before.
    bool writeCountAndDate()
    {
        QByteArray facts(7, '\0');
        const QDate today = QDate::currentDate();
        facts[0] = char(qBound(0, today.year() - 1900, 255));
        facts[1] = char(today.month());
        facts[2] = char(today.day());
        qToLittleEndian<quint32>(header.recordCount, facts.data() + 3);
        return writeAt(1, facts) && file.flush();
    }

    // Another copy of the program may have appended since this one opened
    // the file; the count on disk is the one that counts.
    void refreshCount()
    {
        // If the count cannot be read, the one in memory stays in use.
        if (!file.seek(4))
            return;
        const QByteArray count = file.read(4);
        if (count.size() != 4)
            return;
        const quint32 stored = qFromLittleEndian<quint32>(count.constData());
        // The division rounds down, so the end mark or a partial record is not counted: a header
        // of 97 bytes, records of 20 and a file of 138 give 41 / 20 = 2. A stored count above that
        // is cut to it.
        const qint64 room = (file.size() - header.headerLength) / header.recordLength;
        header.recordCount = quint32(qMin<qint64>(stored, room));
    }

    bool canWrite() const { return file.isOpen() && writable; }
};

// A default table owns a Private with a closed file, so its queries can be called; a moved-from
// one has none and can only be destroyed or assigned to.
DbfTable::DbfTable() : d(std::make_unique<Private>()) {}
DbfTable::~DbfTable() = default;
DbfTable::DbfTable(DbfTable &&other) noexcept = default;
DbfTable &DbfTable::operator=(DbfTable &&other) noexcept = default;

// Failure is reported through the returned table, which is then not open and carries the error.
// All checks on the fields come before the file is opened, since opening truncates an existing
// file.
DbfTable DbfTable::create(const QString &path, const DbfFields &fields, quint8 codePage)
{
    DbfTable table;
    Private &p = *table.d;
    if (fields.isEmpty() || fields.size() > 255) {
        p.fail(QCoreApplication::translate("bw::dbftable", "A table needs 1 to 255 fields."));
        return table;
    }
    QStringList names;
    for (const DbfField &f : fields) {
        const QString why = f.problem();
        if (!why.isEmpty()) {
            p.fail(why);
            return table;
        }
        // Compared in upper case because fields are later looked up without regard to case.
        if (names.contains(f.name.toUpper())) {
            p.fail(QCoreApplication::translate("bw::dbftable", "The field %1 is named twice.").arg(f.name));
            return table;
        }
        names.append(f.name.toUpper());
    }
    p.header = DbfHeader::forColumns(fields, codePage);
    // The format keeps the record length in two bytes.
    if (p.header.recordLength > 65535) {
        p.fail(QCoreApplication::translate("bw::dbftable", "The fields are wider than a record can be."));
        return table;
    }
    p.file.setFileName(path);
    if (!p.file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        p.fail(QCoreApplication::translate("bw::dbftable", "The table %1 could not be created: %2").arg(path, p.file.errorString()));
        return table;
    }
    QByteArray bytes = p.header.toBytes(QDate::currentDate());
    bytes.append(EndOfFile);
    if (p.file.write(bytes) != bytes.size() || !p.file.flush()) {
        p.fail(QCoreApplication::translate("bw::dbftable", "The table %1 could not be written: %2").arg(path, p.file.errorString()));
        p.file.close();
        return table;
    }
    if (p.header.hasMemoColumn() && !p.memo.create(memoPathFor(path, true))) {
        p.fail(p.memo.errorString());
        p.file.close();
        return table;
    }
    // Set only once both files exist, so a table whose creation failed does not count as writable.
    p.writable = true;
    p.index();
    p.decoder = dbfcodepage::Decoder(p.header.codePage);
    return table;
}

DbfTable DbfTable::open(const QString &path, Mode mode)
{
    DbfTable table;
    Private &p = *table.d;
    p.writable = mode == Mode::ReadWrite;
    p.file.setFileName(path);
    if (!p.file.open(p.writable ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        p.fail(QCoreApplication::translate("bw::dbftable", "The table %1 could not be opened: %2").arg(path, p.file.errorString()));
        return table;
    }
    // Reads no more than the largest possible header; the file's real size goes to parse()
    // separately.
    const QByteArray head = p.file.read(DbfHeader::MaxSize);
    QString why;
    const std::optional<DbfHeader> header = DbfHeader::parse(head, p.file.size(), &why, &p.problems);
    if (!header) {
        p.fail(QCoreApplication::translate("bw::dbftable", "The table %1 is damaged: %2").arg(path, why));
        p.file.close();
        return table;
    }
    p.header = *header;
    // Both this and the decoder are derived from the header and so have to follow its assignment.
    p.index();
    p.decoder = dbfcodepage::Decoder(p.header.codePage);
    // Trouble with the memo file is listed as a problem and does not close the table, so its other
    // columns can still be read.
    if (p.header.hasMemoColumn()) {
        const QString memoPath = memoPathFor(path, false);
        if (memoPath.isEmpty())
            p.problems.append(QCoreApplication::translate("bw::dbftable", "The memo file of the table is missing."));
        else if (!p.memo.open(memoPath, p.writable))
            p.problems.append(p.memo.errorString());
    }
    return table;
}

bool DbfTable::isOpen() const { return d->file.isOpen(); }

// The header and column lists stay, so fields() and recordCount() still answer after closing.
void DbfTable::close()
{
    d->memo.close();
    if (d->file.isOpen())
        d->file.close();
}

QString DbfTable::path() const { return d->file.fileName(); }
QString DbfTable::errorString() const { return d->error; }
QStringList DbfTable::problems() const { return d->problems; }
const DbfFields &DbfTable::fields() const { return d->visible; }
int DbfTable::fieldIndex(const QString &name) const { return d->visibleColumn(name); }
quint8 DbfTable::codePage() const { return d->header.codePage; }
// Record numbers are int throughout, so a larger count is capped.
int DbfTable::recordCount() const { return int(qMin<quint32>(d->header.recordCount, INT_MAX)); }

// The map is sorted by name; callers that need file order use recordValues().
QVariantMap DbfTable::record(int index, QStringList *problems) const
{
    QVariantMap values;
    QVariantList list;
    bool deleted = false;
    if (!recordValues(index, &list, &deleted, problems))
        return values;
    for (int i = 0; i < d->visible.size(); ++i)
        values.insert(d->visible.at(i).name, list.at(i));
    return values;
}

bool DbfTable::recordValues(int index, QVariantList *values, bool *deleted, QStringList *problems) const
{
    // The view stays valid through the loop because value() may read the memo file but does not
    // fetch another table record.
    const QByteArrayView bytes = d->readListed(index);
    if (bytes.isEmpty()) {
        if (problems)
            problems->append(d->error);
        return false;
    }
    // The outputs are touched only after the read succeeded, so a failure leaves them as they
    // were.
    values->clear();
    values->reserve(d->visible.size());
    *deleted = bytes.at(0) == DeletedMark;
    for (int i = 0; i < d->visible.size(); ++i) {
        QString why;
        // A damaged field still adds an entry, a null one, which keeps list positions equal to
        // field numbers.
        values->append(value(bytes, i, &why));
        if (!why.isEmpty() && problems)
            problems->append(QCoreApplication::translate("bw::dbftable", "Record %1: %2").arg(index + 1).arg(why));
    }
    return true;
}

QByteArrayView DbfTable::recordBytes(int index) const { return d->readListed(index); }

bool DbfTable::isNull(QByteArrayView record, int field) const { return d->isNull(record, field); }

QVariant DbfTable::value(QByteArrayView record, int field, QString *problem) const
{
    // The flag is tested first, since the bytes of a null field need not hold a meaningful value.
    if (d->isNull(record, field))
        return QVariant();
    const DbfField &f = d->visible.at(field);
    return dbfvalue::decode(f, record.data() + f.offset, d->decoder, &d->memo, problem);
}

bool DbfTable::isDeleted(int index) const
{
    // Answers here rather than in readListed(), which would set the error string for a mere
    // out-of-range question.
    if (index < 0 || quint32(index) >= d->header.recordCount || !d->file.isOpen())
        return false;
    const QByteArrayView record = d->readListed(index);
    return !record.isEmpty() && record.at(0) == DeletedMark;
}

bool DbfTable::append(const QVariantMap &values)
{
    if (!d->canWrite())
        return d->fail(QCoreApplication::translate("bw::dbftable", "The table is not open for writing."));
    // Columns not named in `values` keep this blank content.
    QByteArray bytes = d->blankRecord();
    if (!d->fill(bytes, values))
        return false;
    // Done right before the position is computed, so the record lands behind those already in the
    // file.
    d->refreshCount();
    // Record and end mark go out in one write, the record taking the place of the old mark.
    bytes.append(EndOfFile);
    if (!d->writeAt(d->header.recordPosition(d->header.recordCount), bytes))
        return false;
    // Raised only after the record was written, so a failed write does not count a record that is
    // not there.
    ++d->header.recordCount;
    return d->writeCountAndDate();
}

bool DbfTable::update(int index, const QVariantMap &values)
{
    if (!d->canWrite())
        return d->fail(QCoreApplication::translate("bw::dbftable", "The table is not open for writing."));
    // Starting from the stored bytes keeps the deleted mark and the columns that `values` does not
    // name.
    std::optional<QByteArray> bytes = d->readRecord(index);
    if (!bytes)
        return false;
    if (!d->fill(*bytes, values))
        return false;
    return d->writeAt(d->header.recordPosition(index), *bytes) && d->writeCountAndDate();
}

bool DbfTable::markDeleted(int index, bool deleted)
{
    if (!d->canWrite())
        return d->fail(QCoreApplication::translate("bw::dbftable", "The table is not open for writing."));
    if (index < 0 || quint32(index) >= d->header.recordCount)
        return d->fail(QCoreApplication::translate("bw::dbftable", "The table has no record %1.").arg(index + 1));
    // Changes one byte and leaves the field data, so a deleted record can be brought back.
    // writeAt() does not flush, so it is done here.
    return d->writeAt(d->header.recordPosition(index), QByteArray(1, deleted ? DeletedMark : LiveMark))
        && d->file.flush();
}

} // namespace bw
