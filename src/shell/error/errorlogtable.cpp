/*
 * Keeps the error log as a DBF table: ensure sees to it that a readable table exists, and append
 * then opens it for writing and adds one row for an ErrorCase. A row can lose text to the field
 * widths and the code page, so holdsWhole tells whether that happens and wholeValues supplies the
 * uncut texts. The field names in fields, wholeValues and append must agree, because values are
 * matched to columns by name.
 */
#include "errorlogtable.h"

#include "backupname.h"

#include "data/dbf/dbfcodepage.h"
#include "data/dbf/dbftable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bw::errorlogtable {

QString path()
{
    return QDir::current().filePath(QStringLiteral("errorlog.dbf"));
}

DbfFields fields()
{
    return {
        DbfField::numeric(QStringLiteral("NUMBER"), 10),
        DbfField::text(QStringLiteral("NAME"), 60),
        DbfField::text(QStringLiteral("MESSAGE"), 75),
        DbfField::text(QStringLiteral("LINE"), 200),
        DbfField::numeric(QStringLiteral("LINE_NO"), 10),
        DbfField::text(QStringLiteral("PROGRAM"), 50),
        DbfField::dateTime(QStringLiteral("ERROR_TIME")),
        DbfField::text(QStringLiteral("RESP_INIT"), 3),
        DbfField::memo(QStringLiteral("CALLSTACK")),
    };
}

bool ensure(const QString &table, QString *error)
{
    if (QFile::exists(table)) {
        const DbfTable existing = DbfTable::open(table);
        if (existing.isOpen())
            return true;
        // An unreadable log must not stop logging: keep it for analysis
        // under a dated name and start a new one.
        const QString aside = backupname::beside(table, QDateTime::currentDateTime());
        // Moving the old file away frees the name for the table created below.
        QFile::rename(table, aside);
        const QFileInfo info(table);
        // The memo file shares the table's base name, errorlog.fpt beside errorlog.dbf, and goes
        // aside too so that the new table does not meet old memo data.
        const QString memo = info.dir().filePath(info.completeBaseName() + QStringLiteral(".fpt"));
        if (QFile::exists(memo))
            QFile::rename(memo, backupname::beside(memo, QDateTime::currentDateTime()));
    }
    const DbfTable created = DbfTable::create(table, fields());
    if (!created.isOpen() && error)
        *error = created.errorString();
    return created.isOpen();
}

namespace {
// NUMBER and LINE_NO hold 10 characters; a row is never lost to a wider value.
int fitted(int value)
{
    // The minus sign takes one of the ten places: -1234567890 becomes -999999999, exactly ten
    // characters.
    return qBound(-999999999, value, 999999999);
}
} // namespace

QVariantMap wholeValues(const ErrorCase &c)
{
    return {
        {QStringLiteral("NAME"), c.company},
        {QStringLiteral("MESSAGE"), c.failure.message},
        {QStringLiteral("LINE"), c.failure.source},
        {QStringLiteral("PROGRAM"), c.failure.procedure},
        {QStringLiteral("RESP_INIT"), c.initials},
    };
}

bool holdsWhole(const ErrorCase &c)
{
    const QVariantMap whole = wholeValues(c);
    for (const DbfField &field : fields()) {
        // Numbers, the time and the call stack are not in wholeValues and are not checked.
        if (!whole.contains(field.name))
            continue;
        const QString text = whole.value(field.name).toString();
        const QByteArray stored = dbfcodepage::encode(text, dbfcodepage::Windows1252);
        // The width counts encoded bytes, so an 80-character message fails against the 75 of
        // MESSAGE. Decoding again finds characters that Windows-1252 cannot hold, since they do
        // not come back the same.
        if (stored.size() > field.length || dbfcodepage::decode(stored, dbfcodepage::Windows1252) != text)
            return false;
    }
    return true;
}

int append(const QString &table, const ErrorCase &c, QString *error)
{
    if (!ensure(table, error))
        return -1;
    DbfTable log = DbfTable::open(table, DbfTable::Mode::ReadWrite);
    const QVariantMap all{
        {QStringLiteral("NUMBER"), fitted(c.failure.number)},
        {QStringLiteral("NAME"), c.company},
        {QStringLiteral("MESSAGE"), c.failure.message},
        {QStringLiteral("LINE"), c.failure.source},
        {QStringLiteral("LINE_NO"), fitted(c.failure.line)},
        {QStringLiteral("PROGRAM"), c.failure.procedure},
        {QStringLiteral("ERROR_TIME"), c.when},
        {QStringLiteral("RESP_INIT"), c.initials},
        {QStringLiteral("CALLSTACK"), c.callStack},
    };
    // An older log may lack a column; the others are still written.
    QVariantMap values;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (log.fieldIndex(it.key()) >= 0)
            values.insert(it.key(), it.value());
    }
    if (!log.isOpen() || !log.append(values)) {
        if (error)
            *error = log.errorString();
        return -1;
    }
    // Row indexes start at 0: the first row of a new table gives 1 - 1 = 0.
    return log.recordCount() - 1;
}

} // namespace bw::errorlogtable
