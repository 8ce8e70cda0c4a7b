/*
 * Runs a query through libpq on the connection the Qt driver holds and hands its cells to a
 * CellSink, without a QVariant wherever the text can be read directly. read() numbers the
 * placeholders, sends the statement, plans the columns at the first result and passes on the rows
 * as they arrive. Cells that cannot go directly take driverValue() and cellplan::putConverted().
 * The libpq functions are looked up once per process and shared by all readers. handles() tells
 * whether the connection is free, a test that read() leaves out.
 */
#include "pgcellreader.h"

#include "cellplan.h"
#include "dialect.h"

#include "data/values/decimal.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <dlfcn.h>
#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace bw {

namespace {

// The libpq calls this reader makes, taken from the library the loaded
// driver runs on: its connection handle means something only to that one.
struct Libpq {
    decltype(&PQtransactionStatus) transactionStatus = nullptr;
    decltype(&PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&PQsetSingleRowMode) setSingleRowMode = nullptr;
    decltype(&PQgetResult) getResult = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQresultErrorField) resultErrorField = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQfname) fname = nullptr;
    decltype(&PQftype) ftype = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQgetlength) getlength = nullptr;
    decltype(&PQgetisnull) getisnull = nullptr;
    decltype(&PQunescapeBytea) unescapeBytea = nullptr;
    decltype(&PQfreemem) freemem = nullptr;
    decltype(&PQclear) clear = nullptr;
    // Set only when every function was found; libpqOf() does not hand out a partial table.
    bool complete = false;
};

// The lookup runs on the first call and its outcome, a failure included, holds for the process;
// `driver` is not looked at again.
const Libpq *libpqOf(const QSqlDriver *driver)
{
    static const Libpq found = [driver] {
        Libpq pq;
        // The plugin's handle finds the symbols of the libpq it loaded.
        void *plugin = cellplan::driverPlugin(driver);
        if (!plugin)
            return pq;
        bool all = true;
        const auto take = [&](auto &fn, const char *name) {
            // `fn` is a reference, so the reference is stripped to get the pointer type that
            // dlsym's result is cast to.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(plugin, name));
            all = all && fn;
        };
        take(pq.transactionStatus, "PQtransactionStatus");
        take(pq.sendQueryParams, "PQsendQueryParams");
        take(pq.setSingleRowMode, "PQsetSingleRowMode");
        take(pq.getResult, "PQgetResult");
        take(pq.resultStatus, "PQresultStatus");
        take(pq.resultErrorMessage, "PQresultErrorMessage");
        take(pq.resultErrorField, "PQresultErrorField");
        take(pq.errorMessage, "PQerrorMessage");
        take(pq.ntuples, "PQntuples");
        take(pq.nfields, "PQnfields");
        take(pq.fname, "PQfname");
        take(pq.ftype, "PQftype");
        take(pq.getvalue, "PQgetvalue");
        take(pq.getlength, "PQgetlength");
        take(pq.getisnull, "PQgetisnull");
        take(pq.unescapeBytea, "PQunescapeBytea");
        take(pq.freemem, "PQfreemem");
        take(pq.clear, "PQclear");
        // The plugin stays loaded while its driver is registered.
        dlclose(plugin);
        pq.complete = all;
        return pq;
    }();
    return found.complete ? &found : nullptr;
}

// Gives nullptr when the database is closed, the handle is not libpq's or a function is missing.
// `pq` is set only once the handle's type has matched.
PGconn *connectionOf(const QSqlDatabase &db, const Libpq **pq)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The driver names the handle by libpq's struct.
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    *pq = libpqOf(db.driver());
    // The variant stores the pointer itself, so constData() is the address of a PGconn pointer and
    // is read through once.
    return *pq ? *static_cast<PGconn *const *>(v.constData()) : nullptr;
}

// Type numbers of the server's built-in types (pg_type).
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kOid = 26, kXid = 28, kCid = 29,
    kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184,
    kTimeTz = 1266, kNumeric = 1700,
};

// The type the driver gives a column's values.
QMetaType driverType(Oid type)
{
    switch (type) {
    case kBool: return QMetaType::fromType<bool>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4:
    case kOid:
    case kRegproc:
    case kXid:
    case kCid: return QMetaType::fromType<int>();
    // NUMERIC is announced as double here, while driverValue() delivers it as text, which keeps
    // digits a double would round.
    case kNumeric:
    case kFloat4:
    case kFloat8: return QMetaType::fromType<double>();
    case kDate: return QMetaType::fromType<QDate>();
    case kTime:
    case kTimeTz: return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz: return QMetaType::fromType<QDateTime>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

// The value the driver gives for a column's text (exact numerics as text).
QVariant driverValue(const Libpq &pq, Oid type, const char *text, int length, bool null)
{
    const QMetaType meta = driverType(type);
    // A null still carries the column's type.
    if (null)
        return QVariant(meta);
    const QLatin1StringView latin1(text, length);
    switch (type) {
    case kBool: return text[0] == 't';
    case kInt8: return QByteArray::fromRawData(text, length).toLongLong();
    case kNumeric: return QString(latin1);
    case kFloat4:
    case kFloat8: return QByteArray::fromRawData(text, length).toDouble();
    case kDate: return QDate::fromString(QString(latin1), Qt::ISODate);
    case kTime:
    case kTimeTz: return QTime::fromString(QString(latin1), Qt::ISODate);
    case kTimestamp:
    case kTimestampTz: {
        QString stamp(latin1);
        // A stamp shorter than a date, such as "infinity" with its 8 characters, becomes an
        // invalid date-time.
        if (stamp.size() < 10)
            return QDateTime();
        // An offset in hours only, as ISO wants it with minutes.
        const QChar sign = stamp.at(stamp.size() - 3);
        // In "2024-03-05 10:20:30+02" the third character from the end is the sign, so ":00" is
        // added. With "+05:30" that character is the colon and the text stays as it is.
        if (sign == QLatin1Char('+') || sign == QLatin1Char('-'))
            stamp += QLatin1String(":00");
        return QDateTime::fromString(stamp, Qt::ISODate).toLocalTime();
    }
    case kBytea: {
        size_t size = 0;
        // libpq allocates the decoded bytes, so they are copied and then released with its own
        // PQfreemem.
        unsigned char *bytes = pq.unescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
        pq.freemem(bytes);
        return value;
    }
    default:
        // The integer types without a case of their own, such as int2, int4 and oid, end up here
        // through their driver type.
        if (meta.id() == QMetaType::Int)
            return QByteArray::fromRawData(text, length).toInt();
        return QString::fromUtf8(text, length);
    }
}

// Up to 18 digits with an optional sign (any longer number is converted).
bool readInteger(const char *text, int length, qint64 *value)
{
    // libpq ends each value with a zero byte, so text[0] can be read even when the length is 0.
    // Eighteen digits always fit a qint64, whose largest value has 19, so the loop needs no
    // overflow test.
    int i = text[0] == '-' ? 1 : 0;
    if (length - i < 1 || length - i > 18)
        return false;
    qint64 n = 0;
    for (int k = i; k < length; ++k) {
        if (text[k] < '0' || text[k] > '9')
            return false;
        n = n * 10 + (text[k] - '0');
    }
    *value = i ? -n : n;
    return true;
}

// A NUMERIC of the field's own scale, as the server writes it: "-12.50"
// for two decimals, in the field's units; any other form is converted.
bool readUnits(const char *text, int length, int decimals, qint64 *value)
{
    if (decimals < 0 || decimals > Decimal::MaxScale)
        return false;
    const bool negative = length > 0 && text[0] == '-';
    const int start = negative ? 1 : 0;
    // The place where the point must be, counted from the end. "-12.50" with two decimals has
    // length 6, so the point is at 3 and the digits give -1250. "12.5" has a digit at that place
    // and is refused. Without decimals the point lies past the end and no character is skipped.
    const int point = decimals > 0 ? length - decimals - 1 : length;
    if (point <= start || (decimals > 0 && text[point] != '.') || length - start - (decimals > 0) > 18)
        return false;
    qint64 n = 0;
    for (int k = start; k < length; ++k) {
        if (k == point)
            continue;
        if (text[k] < '0' || text[k] > '9')
            return false;
        n = n * 10 + (text[k] - '0');
    }
    *value = negative ? -n : n;
    return true;
}

// Positional `?` placeholders become libpq's `$n`; literals, quoted names
// and comments keep theirs.
QByteArray numbered(const QString &sql, int *count)
{
    // The scan can go byte by byte, since the bytes of a multi-byte UTF-8 character never equal an
    // ASCII quote or question mark. "a = ? AND b = '?'" becomes "a = $1 AND b = '?'" with a count
    // of 1.
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    *count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside a literal reads as two literals side by side, which copies
            // the same bytes. Without a closing quote the rest of the text is copied unchanged.
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end + 1;
            out.append(text.constData() + i, stop - i);
            // One less than the stop, because the loop's own increment follows.
            i = stop - 1;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            const qsizetype end = text.indexOf('\n', i);
            const qsizetype stop = end < 0 ? text.size() : end;
            out.append(text.constData() + i, stop - i);
            i = stop - 1;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? text.size() : end + 2;
            out.append(text.constData() + i, stop - i);
            i = stop - 1;
        } else if (c == '?') {
            out.append('$').append(QByteArray::number(++*count));
        } else {
            out.append(c);
        }
    }
    return out;
}

// A parameter as the server reads it: text, bytes in binary, or NULL.
struct Parameter {
    QByteArray bytes;
    bool null = false;
    bool binary = false;
};

// Invalid and null variants become NULL; everything but byte arrays goes as text for the server to
// parse.
Parameter parameter(const QVariant &v)
{
    Parameter p;
    if (!v.isValid() || v.isNull()) {
        p.null = true;
        return p;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool: p.bytes = v.toBool() ? "true" : "false"; break;
    case QMetaType::QByteArray:
        p.bytes = v.toByteArray();
        // In binary form the bytes need no escaping, and zero bytes among them are kept because
        // the length counts.
        p.binary = true;
        break;
    case QMetaType::QTime: p.bytes = v.toTime().toString(Qt::ISODateWithMs).toLatin1(); break;
    // Numbers as the driver writes them (a double in its shortest form).
    default: p.bytes = v.toString().toUtf8(); break;
    }
    return p;
}

// PQclear is known only through the looked-up table, so the deleter carries a pointer to it.
struct ResultDeleter {
    const Libpq *pq;
    void operator()(PGresult *r) const { pq->clear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq ends its messages with a line break, which is taken off here.
QString trimmedMessage(const char *message) { return QString::fromUtf8(message).trimmed(); }

} // namespace

// A connection inside an open transaction passes as long as no statement is running on it.
bool PgCellReader::handles(const QSqlDatabase &db)
{
    const Libpq *pq = nullptr;
    PGconn *conn = connectionOf(db, &pq);
    // A query of the driver whose rows are still coming holds the
    // connection: the driver's own read then finishes it first.
    return conn && pq->transactionStatus(conn) != PQTRANS_ACTIVE && pq->transactionStatus(conn) != PQTRANS_UNKNOWN;
}

bool PgCellReader::read(const QString &sql, const QVariantList &params, const Typing &typing, CellSink &sink)
{
    // Both are cleared first, so that error() and columns() speak of this run only.
    m_error = QSqlError();
    m_columns.clear();
    const Libpq *pq = nullptr;
    PGconn *conn = connectionOf(m_db, &pq);
    if (!conn) {
        m_error = QSqlError(QCoreApplication::translate("bw::PgCellReader", "The database is closed."), {}, QSqlError::ConnectionError);
        return false;
    }
    int placeholders = 0;
    const QByteArray statement = numbered(sql, &placeholders);
    // Compared before anything is sent, so a mismatch leaves the connection as it was.
    if (placeholders != params.size()) {
        m_error = QSqlError(QCoreApplication::translate("QPSQLResult", "Parameter count mismatch"), {}, QSqlError::StatementError);
        return false;
    }
    // `values` owns the bytes that `pointers` refers to and has to outlive the send call.
    std::vector<Parameter> values;
    values.reserve(size_t(params.size()));
    std::vector<const char *> pointers;
    std::vector<int> lengths, formats;
    for (const QVariant &v : params) {
        values.push_back(parameter(v));
        const Parameter &p = values.back();
        // A null pointer is how libpq is told of a NULL; an empty text has a pointer and length 0.
        pointers.push_back(p.null ? nullptr : p.bytes.constData());
        lengths.push_back(int(p.bytes.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    const int n = int(params.size());
    // No parameter types are given, so the server infers them from the statement. The final 0 asks
    // for results as text, the form that all the cell readers here parse.
    if (!pq->sendQueryParams(conn, statement.constData(), n, nullptr, n ? pointers.data() : nullptr,
                             n ? lengths.data() : nullptr, n ? formats.data() : nullptr, 0)) {
        m_error = QSqlError(QCoreApplication::translate("QPSQLResult", "Unable to create query"),
                            trimmedMessage(pq->errorMessage(conn)), QSqlError::StatementError);
        return false;
    }
    // A row at a time: memory stays at one row however large the result.
    pq->setSingleRowMode(conn);

    bool begun = false;
    std::vector<Oid> types;
    std::vector<cellplan::Column> plan;
    // Asked once here, since it holds for the whole result.
    const bool trimText = !sink.keepsStoredText();
    // Runs once, on the first result that arrives, as later results of the statement have the same
    // columns. Each column is typed from its name and the type the driver would give it.
    const auto begin = [&](const PGresult *r) {
        begun = true;
        const int count = pq->nfields(r);
        for (int i = 0; i < count; ++i) {
            ColumnOrigin origin;
            origin.name = QString::fromUtf8(pq->fname(r, i)).toLower();
            types.push_back(pq->ftype(r, i));
            origin.type = driverType(types.back());
            m_columns << typing(origin);
        }
        // The sink is asked for its target fields only after every column has been typed, since it
        // receives the complete list.
        plan = cellplan::plan(m_columns, sink.begin(m_columns));
    };
    const auto row = [&](const PGresult *r, int tuple) {
        using cellplan::Way;
        for (int i = 0; i < int(plan.size()); ++i) {
            const cellplan::Column &c = plan[size_t(i)];
            if (c.way == Way::Skip)
                continue;
            const char *text = pq->getvalue(r, tuple, i);
            const int length = pq->getlength(r, tuple, i);
            const bool null = pq->getisnull(r, tuple, i);
            // The variant is built only when this is called, so cells read directly never pay for
            // it.
            const auto converted = [&] {
                cellplan::putConverted(sink, m_dialect, i, c, driverValue(*pq, types[size_t(i)], text, length, null));
            };
            if (c.way == Way::Converted) {
                converted();
                continue;
            }
            qint64 n = 0;
            // A number read from the text, the field's blank for NULL, or
            // the driver's form when the text has another one (an empty
            // text reads as none).
            const auto numberCell = [&](qint64 blank, bool read) {
                if (null)
                    sink.number(i, blank);
                else if (read)
                    sink.number(i, n);
                else
                    converted();
            };
            const QLatin1StringView latin1(text, length);
            switch (c.target->type) {
            // The reader runs as an argument, so `n` is filled before numberCell uses it. A text
            // of more than 18 digits fails here and is converted.
            case FieldType::Integer: numberCell(0, readInteger(text, length, &n)); break;
            // The units match the field because a direct column has the same number of decimals:
            // "7.25" goes in as 725.
            case FieldType::Decimal: numberCell(0, readUnits(text, length, c.target->decimals, &n)); break;
            case FieldType::Logical:
                n = text[0] == 't' ? 1 : 0;
                // The server writes booleans as a single t or f; any other text takes the
                // converted path.
                numberCell(0, length == 1 && (text[0] == 't' || text[0] == 'f'));
                break;
            case FieldType::Date: numberCell(0, fieldvalue::julianOfIso(latin1, &n)); break;
            // The column holds the wall-clock time, read as written.
            case FieldType::DateTime: numberCell(fieldvalue::kNoStamp, fieldvalue::stampOfIso(latin1, &n)); break;
            case FieldType::Text:
            case FieldType::Memo: {
                if (null) {
                    // A NULL text reaches the sink as an empty one.
                    sink.text(i, {});
                    break;
                }
                qsizetype size = length;
                // "abc  " is cut from 5 bytes to 3 without a copy. A text whose last byte is
                // beyond ASCII, an accented letter included, is converted instead. Memo text, and
                // any text for a sink that keeps it as stored, passes at full length.
                if (c.target->type == FieldType::Text && trimText && !cellplan::trimmedLength(text, &size)) {
                    converted();
                    break;
                }
                sink.text(i, QByteArrayView(text, size));
                break;
            }
            }
        }
        sink.endRow();
    };

    // Every result is taken, also after a failure, so that the connection
    // is free again for the next statement.
    while (PGresult *raw = pq->getResult(conn)) {
        // Frees the result at the end of each turn, so its cell texts are valid only until then.
        const Result result(raw, ResultDeleter{pq});
        switch (pq->resultStatus(raw)) {
        case PGRES_SINGLE_TUPLE:
        // In single-row mode each row comes as its own result, followed by an empty
        // PGRES_TUPLES_OK. For a query without rows only that last one arrives, and the sink still
        // gets its begin() call from it.
        case PGRES_TUPLES_OK:
            if (m_error.type() != QSqlError::NoError)
                break;
            if (!begun)
                begin(raw);
            for (int t = 0, rows = pq->ntuples(raw); t < rows; ++t)
                row(raw, t);
            break;
        // A statement that returns no rows, such as a plain UPDATE, still calls begin(), with no
        // columns.
        case PGRES_COMMAND_OK:
            if (!begun && m_error.type() == QSqlError::NoError)
                begin(raw);
            break;
        default:
            // The first error is kept; later ones do not replace it. The server's SQLSTATE goes in
            // as the native error code.
            if (m_error.type() == QSqlError::NoError) {
                const char *state = pq->resultErrorField(raw, PG_DIAG_SQLSTATE);
                m_error = QSqlError(QCoreApplication::translate("QPSQLResult", "Unable to create query"),
                                    trimmedMessage(pq->resultErrorMessage(raw)), QSqlError::StatementError,
                                    state ? QString::fromLatin1(state) : QString());
            }
            break;
        }
    }
    // An error can arrive after rows were handed over, so on false the sink may already hold part
    // of the result.
    return m_error.type() == QSqlError::NoError;
}

} // namespace bw
