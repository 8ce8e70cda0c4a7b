#include "sqlitecellreader.h"

#include "cellplan.h"
#include "dialect.h"

#include "data/values/cellcode.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlResult>
#include <QTime>

#include <dlfcn.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace bw {

namespace {

// The driver's handle means something only to the copy of the engine the
// driver runs on: it must be the library linked here (a driver built with
// an engine of its own is read through the driver instead).
bool driverUsesThisEngine(const QSqlDriver *driver)
{
    static const bool same = [driver] {
        void *plugin = cellplan::driverPlugin(driver);
        if (!plugin)
            return false;
        void *theirs = dlsym(plugin, "sqlite3_open_v2");
        dlclose(plugin);
        return theirs == reinterpret_cast<void *>(&sqlite3_open_v2);
    }();
    return same;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    // Only the SQLite driver hands out this type; the engine check after
    // it is made once, for that driver.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0 || !driverUsesThisEngine(db.driver()))
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

struct StatementDeleter {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

QSqlError engineError(sqlite3 *db, const QString &what)
{
    return QSqlError(what, QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(db)));
}

// Whether the Qt driver binds `v` as NULL.
bool boundAsNull(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime *>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(v.constData())->isValid();
    default: return false;
    }
}

// Values bound as the Qt driver binds them.
int bind(sqlite3_stmt *s, int index, const QVariant &v)
{
    if (boundAsNull(v))
        return sqlite3_bind_null(s, index);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(s, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(s, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(s, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text64(s, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

// The value the driver would give for a column.
QVariant driverValue(sqlite3_stmt *s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant::fromValue(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return sqlite3_column_double(s, i);
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(s, i);
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(s, i));
    }
    case SQLITE_TEXT: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
        return QString::fromUtf8(text, sqlite3_column_bytes(s, i));
    }
    default: return QVariant();
    }
}

} // namespace

bool SqliteCellReader::handles(const QSqlDatabase &db) { return handleOf(db) != nullptr; }

sqlite3 *SqliteCellReader::engineOf(const QSqlDatabase &db) { return handleOf(db); }

int SqliteCellReader::bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    return bind(statement, index, value);
}

int SqliteCellReader::bindCell(sqlite3_stmt *statement, int index, const Field &field, qint64 number,
                               const Dialect &dialect)
{
    char iso[19];
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::Decimal:
        return sqlite3_bind_int64(statement, index, number);
    case FieldType::Logical:
        return sqlite3_bind_int64(statement, index, number != 0 ? 1 : 0);
    case FieldType::Date:
        if (number == 0)
            return sqlite3_bind_null(statement, index);
        if (fieldvalue::isoOfJulian(number, iso))
            return sqlite3_bind_text(statement, index, iso, 10, SQLITE_TRANSIENT);
        break;
    case FieldType::DateTime:
        if (number == fieldvalue::kNoStamp)
            return sqlite3_bind_null(statement, index);
        if (fieldvalue::isoOfStamp(number, iso))
            return sqlite3_bind_text(statement, index, iso, 19, SQLITE_TRANSIENT);
        break;
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // Years the short form does not write, and whatever else: the dialect's way.
    return bind(statement, index, dialect.toStorage(field, cellcode::value(field.type, field.decimals, number)));
}

int SqliteCellReader::bindText(sqlite3_stmt *statement, int index, QByteArrayView utf8)
{
    // An empty text is stored as '', never as null.
    return sqlite3_bind_text64(statement, index, utf8.isEmpty() ? "" : utf8.data(), sqlite3_uint64(utf8.size()),
                               SQLITE_STATIC, SQLITE_UTF8);
}

int SqliteCellReader::bindKeptValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QString || boundAsNull(value))
        return bind(statement, index, value);
    const QString *text = static_cast<const QString *>(value.constData());
    return sqlite3_bind_text64(statement, index, reinterpret_cast<const char *>(text->constData()),
                               sqlite3_uint64(text->size()) * sizeof(QChar), SQLITE_STATIC, SQLITE_UTF16);
}

bool SqliteCellReader::origin(const QSqlQuery &query, int column, ColumnOrigin *origin)
{
    // The statement handle means something only to the engine linked here.
    const QSqlResult *result = query.result();
    const QSqlDriver *driver = query.driver();
    if (!result || !driver || qstrcmp(driver->handle().typeName(), "sqlite3*") != 0 || !driverUsesThisEngine(driver))
        return false;
    const QVariant v = result->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return false;
    sqlite3_stmt *s = *static_cast<sqlite3_stmt *const *>(v.constData());
    const char *table = s ? sqlite3_column_table_name(s, column) : nullptr;
    const char *name = s ? sqlite3_column_origin_name(s, column) : nullptr;
    if (!table || !name)
        return false;
    origin->table = QString::fromUtf8(table);
    origin->column = QString::fromUtf8(name);
    return true;
}

bool SqliteCellReader::read(const QString &sql, const QVariantList &params, const Typing &typing, CellSink &sink)
{
    m_error = QSqlError();
    m_columns.clear();
    sqlite3 *db = handleOf(m_db);
    if (!db) {
        m_error = QSqlError(QCoreApplication::translate("bw::SqliteCellReader", "The database is closed."), {}, QSqlError::ConnectionError);
        return false;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK) {
        m_error = engineError(db, QCoreApplication::translate("QSQLiteResult", "Unable to execute statement"));
        sqlite3_finalize(raw);
        return false;
    }
    const Statement statement(raw);
    sqlite3_stmt *s = statement.get();
    if (params.size() != sqlite3_bind_parameter_count(s)) {
        m_error = QSqlError(QCoreApplication::translate("QSQLiteResult", "Parameter count mismatch"), {}, QSqlError::StatementError);
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (bind(s, i + 1, params[i]) != SQLITE_OK) {
            m_error = engineError(db, QCoreApplication::translate("QSQLiteResult", "Unable to bind parameters"));
            return false;
        }
    }
    int step = sqlite3_step(s);
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        m_error = engineError(db, QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"));
        return false;
    }
    const int count = sqlite3_column_count(s);
    for (int i = 0; i < count; ++i) {
        // The engine follows a column through views and subqueries to the
        // stored one it reads. A computed column has none, and the engine
        // types values, not columns: its first value tells its kind.
        ColumnOrigin origin;
        origin.name = QString::fromUtf8(sqlite3_column_name(s, i)).remove(QLatin1Char('"')).toLower();
        origin.table = QString::fromUtf8(sqlite3_column_table_name(s, i));
        origin.column = QString::fromUtf8(sqlite3_column_origin_name(s, i));
        ResultColumn column = typing(origin);
        column.computed = step == SQLITE_ROW && sqlite3_column_type(s, i) == SQLITE_INTEGER ? FieldType::Integer
                                                                                         : FieldType::Memo;
        m_columns << column;
    }
    const QList<const Field *> targets = sink.begin(m_columns);
    using cellplan::Way;
    const std::vector<cellplan::Column> plan = cellplan::plan(m_columns, targets);
    const auto converted = [&](int i, const cellplan::Column &c) {
        cellplan::putConverted(sink, m_dialect, i, c, driverValue(s, i));
    };
    const bool trimText = !sink.keepsStoredText();
    for (; step == SQLITE_ROW; step = sqlite3_step(s)) {
        for (int i = 0; i < count; ++i) {
            const cellplan::Column &c = plan[size_t(i)];
            if (c.way == Way::Skip)
                continue;
            if (c.way == Way::Converted) {
                converted(i, c);
                continue;
            }
            const int kind = sqlite3_column_type(s, i);
            switch (c.target->type) {
            case FieldType::Integer:
            case FieldType::Decimal:
            case FieldType::Logical:
                if (kind == SQLITE_INTEGER) {
                    const qint64 n = sqlite3_column_int64(s, i);
                    sink.number(i, c.target->type == FieldType::Logical ? (n != 0 ? 1 : 0) : n);
                } else if (kind == SQLITE_NULL) {
                    sink.number(i, 0);
                } else {
                    converted(i, c);
                }
                break;
            case FieldType::Date:
            case FieldType::DateTime: {
                const bool date = c.target->type == FieldType::Date;
                if (kind == SQLITE_NULL) {
                    sink.number(i, date ? 0 : fieldvalue::kNoStamp);
                    break;
                }
                // Only a text value is read as text here: reading another
                // kind as text would convert it in place.
                if (kind == SQLITE_TEXT) {
                    qint64 n = 0;
                    const QLatin1StringView stored(reinterpret_cast<const char *>(sqlite3_column_text(s, i)),
                                                   sqlite3_column_bytes(s, i));
                    if (date ? fieldvalue::julianOfIso(stored, &n) : fieldvalue::stampOfIso(stored, &n)) {
                        sink.number(i, n);
                        break;
                    }
                }
                converted(i, c);
                break;
            }
            case FieldType::Text:
            case FieldType::Memo: {
                if (kind == SQLITE_NULL) {
                    sink.text(i, {});
                    break;
                }
                if (kind != SQLITE_TEXT) {
                    converted(i, c);
                    break;
                }
                const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
                qsizetype length = sqlite3_column_bytes(s, i);
                // Text fields keep no trailing blanks.
                if (c.target->type == FieldType::Text && trimText && !cellplan::trimmedLength(bytes, &length)) {
                    converted(i, c);
                    break;
                }
                sink.text(i, QByteArrayView(bytes, length));
                break;
            }
            }
        }
        sink.endRow();
    }
    if (step != SQLITE_DONE) {
        m_error = engineError(db, QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"));
        return false;
    }
    return true;
}

} // namespace bw
