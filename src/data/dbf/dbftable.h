#pragma once

#include "dbfcodepage.h"
#include "dbffield.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace bw {

// A dBase table file (.dbf) with its memo file (.fpt): the format of the
// free tables, the shipped default rows and metadata, and of older data
// folders. Damaged files are read as far as they can be; what was wrong is
// listed in problems(), and nothing here throws or crashes on bad bytes.
class DbfTable {
public:
    enum class Mode { ReadOnly, ReadWrite };

    DbfTable();
    ~DbfTable();
    DbfTable(DbfTable &&other) noexcept;
    DbfTable &operator=(DbfTable &&other) noexcept;

    // A new empty table (and memo file when a column needs one), open for
    // writing. Check isOpen(); errorString() says why it failed.
    static DbfTable create(const QString &path, const DbfFields &fields,
                           quint8 codePage = dbfcodepage::Windows1252);
    static DbfTable open(const QString &path, Mode mode = Mode::ReadOnly);

    bool isOpen() const;
    void close();
    QString path() const;
    QString errorString() const;
    // Findings of the header check made when the table was opened.
    QStringList problems() const;

    // The data columns (system columns left out), in file order.
    const DbfFields &fields() const;
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    quint8 codePage() const;
    int recordCount() const;

    // Values by column name; an empty map when the record cannot be read.
    // Fields that could not be read are null and described in `problems`.
    QVariantMap record(int index, QStringList *problems = nullptr) const;
    bool isDeleted(int index) const;
    // The same values in the order of fields(), with the record's deleted
    // mark, from one read of the record: for reading a whole table. False
    // (nothing set) when the record cannot be read.
    bool recordValues(int index, QVariantList *values, bool *deleted, QStringList *problems = nullptr) const;
    // The bytes of a record, its deleted mark first, without a copy: valid
    // until the next record is read. Empty, with errorString() set, when the
    // record cannot be read.
    QByteArrayView recordBytes(int index) const;
    // Of those bytes: whether field `field` (of fields()) is null, and its
    // value as recordValues() reads it (a damaged one null, with `problem`).
    bool isNull(QByteArrayView record, int field) const;
    QVariant value(QByteArrayView record, int field, QString *problem) const;

    // Each returns false with errorString() set and changes nothing on
    // refusal: unknown column names, values that do not fit, write errors.
    bool append(const QVariantMap &values);
    bool update(int index, const QVariantMap &values);
    bool markDeleted(int index, bool deleted = true);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace bw
