/*
 * Narrows a row source to the rows that meet a filter, without copying data. The object keeps a
 * list of source row numbers; apply parses the filter into conditions, tests the listed rows and
 * replaces the list, and the accessors translate a visible row through it. The source is held by
 * reference and must outlive the object.
 */
#include "output/print/filteredrows.h"

#include "output/engine/fieldformat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace bw::output {

namespace {

struct Condition {
    int field = -1;
    QString op;
    QString literal;
    // Quoted literals are compared as text, even when they look like a number or date.
    bool quoted = false;
};

// Tries month/day/year first, then the ISO form; the result is invalid when neither fits.
QDate readDate(const QString &text)
{
    QDate date = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    return date;
}

// Gives a negative, zero or positive order of value against literal. An unquoted literal is tried
// as a date, then as a number if the value is numeric too, then as text. So 9 against 10 gives -1,
// but against '10' it gives a positive order, because the character 9 sorts after 1.
int compare(const QVariant &value, const Condition &c)
{
    if (!c.quoted) {
        const QDate wanted = readDate(c.literal);
        if (wanted.isValid()) {
            // The time of day is dropped, so a timestamp equals its date.
            const QDate have = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                              : value.toDate();
            return have < wanted ? -1 : (have > wanted ? 1 : 0);
        }
        bool ok = false;
        const double wantedNumber = c.literal.toDouble(&ok);
        bool haveOk = false;
        const double have = format::toDouble(value, &haveOk);
        if (ok && haveOk)
            return have < wantedNumber ? -1 : (have > wantedNumber ? 1 : 0);
    }
    return QString::compare(value.toString().trimmed(), c.literal);
}

// Turns the order from compare into a yes or no: order -1 passes <, <= and <>. The final return
// serves >=, the one operator of the pattern not tested before it.
bool passes(int order, const QString &op)
{
    if (op == QLatin1String("=") || op == QLatin1String("=="))
        return order == 0;
    if (op == QLatin1String("<>") || op == QLatin1String("!="))
        return order != 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    if (op == QLatin1String(">"))
        return order > 0;
    return order >= 0;
}

} // namespace

FilteredRows::FilteredRows(const ReportRows &source)
    : m_source(source)
{
    for (int r = 0; r < source.rowCount(); ++r)
        m_rows.append(r);
}

bool FilteredRows::apply(const QString &filter, QString *error)
{
    // Longer operators stand before their prefixes. With < tried first, qty<=5 would be read as <
    // with the literal =5.
    static const QRegularExpression conditionPattern(QStringLiteral(
        "^\\s*(\\w+)\\s*(==|=|<>|!=|<=|>=|<|>)\\s*(?:'([^']*)'|\"([^\"]*)\"|([^\\s'\"]+))\\s*$"));
    static const QRegularExpression andPattern(QStringLiteral("\\s+and\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
    QList<Condition> conditions;
    const QStringList fields = m_source.fieldNames();
    for (const QString &part : filter.split(andPattern)) {
        const auto match = conditionPattern.match(part);
        if (!match.hasMatch()) {
            if (error)
                *error = QCoreApplication::translate("bw::filteredrows", "The record filter \"%1\" cannot be read.").arg(filter);
            return false;
        }
        Condition c;
        // An exact spelling wins; the loop then looks for the first name that differs only in
        // case.
        c.field = int(fields.indexOf(match.captured(1), 0));
        for (int i = 0; i < fields.size() && c.field < 0; ++i)
            if (fields.at(i).compare(match.captured(1), Qt::CaseInsensitive) == 0)
                c.field = i;
        if (c.field < 0) {
            if (error)
                *error = QCoreApplication::translate("bw::filteredrows", "The record filter names the field %1, which the report's rows do not have.")
                             .arg(match.captured(1));
            return false;
        }
        c.op = match.captured(2);
        // Group 5 needs at least one character, so an empty capture means that one of the quoted
        // forms matched, including ''.
        c.quoted = match.capturedLength(5) == 0;
        c.literal = c.quoted ? match.captured(3) + match.captured(4) : match.captured(5);
        conditions.append(c);
    }
    QList<int> kept;
    // Starts from the rows kept so far, so a second apply narrows the first. The list changes only
    // after the whole filter was read; a refused filter leaves it as it was.
    for (const int r : std::as_const(m_rows)) {
        bool ok = true;
        for (const Condition &c : std::as_const(conditions))
            ok = ok && passes(compare(m_source.value(r, c.field), c), c.op);
        if (ok)
            kept.append(r);
    }
    m_rows = kept;
    return true;
}

QVariant FilteredRows::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_source.value(m_rows.at(row), field);
}

std::optional<Decimal> FilteredRows::decimal(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_source.decimal(m_rows.at(row), field);
}

} // namespace bw::output
