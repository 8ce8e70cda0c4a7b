/*
 * Builds preview data from the layout text. One pass over the tags sorts names into row fields and
 * table records, using a stack of open sections to decide where an undotted name belongs; then the
 * rows are filled field by field. Values depend only on field name and row number, so the same
 * layout gives the same preview each time.
 */
#include "output/designer/samplerows.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace bw::output {

namespace {

// Names the layout language itself uses; they become neither fields nor tables. The lookup is
// case-sensitive.
const QSet<QString> &builtIns()
{
    static const QSet<QString> names{QStringLiteral("rownumber"), QStringLiteral("rowcount"),
                                     QStringLiteral("heading"),   QStringLiteral("report"),
                                     QStringLiteral("today"),     QStringLiteral("now"),
                                     QStringLiteral("page"),      QStringLiteral("pages"),
                                     QStringLiteral("hasrows"),   QStringLiteral("rows"),
                                     QStringLiteral("first"),     QStringLiteral("totals")};
    return names;
}

// Suffixes are compared in lower case, while the fallback text keeps the layout's spelling. A
// "_dte" field in row 2 gives 11 January 2026, a "_amt" field 50.00.
QVariant sampleValue(const QString &field, int row)
{
    const QString name = field.toLower();
    if (name.endsWith(QLatin1String("_dte")))
        return QDate(2026, 1, 5).addDays(row * 3);
    if (name.endsWith(QLatin1String("_amt")))
        return QString::number(25.0 + row * 12.5, 'f', 2);
    // Repeats after eight rows: 1.00 up to 4.50, then 1.00 again in row 8.
    if (name.endsWith(QLatin1String("_qty")))
        return QString::number(1.0 + (row % 8) * 0.5, 'f', 2);
    if (name.endsWith(QLatin1String("_flg")))
        return row % 2 == 0;
    if (name.endsWith(QLatin1String("_pk")) || name.endsWith(QLatin1String("_fk"))
        || name.endsWith(QLatin1String("_num")) || name.endsWith(QLatin1String("_seq")))
        return row + 1;
    // Runs from "01:30" to "12:30", a twelve-hour clock.
    if (name.endsWith(QLatin1String("_tme")))
        return QStringLiteral("%1:30").arg(row % 12 + 1, 2, 10, QLatin1Char('0'));
    if (name == QLatin1String("ampm_cde"))
        return row % 2 ? QStringLiteral("PM") : QStringLiteral("AM");
    return QStringLiteral("%1 %2").arg(field).arg(row + 1);
}

} // namespace

SampleData sampleDataFor(const QString &layoutText, int rowCount)
{
    // Accepts two or three braces. The first capture is the section sign, empty for a plain value;
    // the second is the name, dots included.
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?\\s*([#^/]?)\\s*([A-Za-z_][\\w.]*)\\s*\\}?\\}\\}"));
    QStringList fields;
    QHash<QString, QVariantHash> records;
    QStringList sections;
    for (auto it = tag.globalMatch(layoutText); it.hasNext();) {
        const auto match = it.next();
        const QString kind = match.captured(1);
        const QString name = match.captured(2);
        // Inverted sections are pushed as well, because they have a closing tag that pops one
        // entry.
        if (kind == QLatin1String("#") || kind == QLatin1String("^")) {
            sections.append(name);
            continue;
        }
        if (kind == QLatin1String("/")) {
            // A half-edited layout may close a section it never opened; the stack must not be
            // popped when empty.
            if (!sections.isEmpty())
                sections.removeLast();
            continue;
        }
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // "client.name" becomes the value "name" of the record "client". Under "totals" and
        // "first" the part after the dot is a field of the rows, so it joins the columns.
        if (dot > 0) {
            const QString table = name.left(dot);
            if (!builtIns().contains(table))
                records[table].insert(name.mid(dot + 1), sampleValue(name.mid(dot + 1), 0));
            else if (table == QLatin1String("totals") || table == QLatin1String("first"))
                fields.append(name.mid(dot + 1));
            continue;
        }
        if (builtIns().contains(name))
            continue;
        // Only the innermost open section counts. Plain names outside any section are dropped.
        const QString inner = sections.isEmpty() ? QString() : sections.constLast();
        if (inner == QLatin1String("rows") || inner == QLatin1String("first")) {
            fields.append(name);
        } else if (!inner.isEmpty() && !builtIns().contains(inner)) {
            records[inner].insert(name, sampleValue(name, 0));
        }
    }
    // A field printed twice must still be one column, since each row below appends one value per
    // entry in this order.
    fields.removeDuplicates();
    SampleData data{MemoryRows(fields), records};
    for (int r = 0; r < rowCount; ++r) {
        QVariantList row;
        for (const QString &field : std::as_const(fields))
            row.append(sampleValue(field, r));
        data.rows.append(row);
    }
    return data;
}

} // namespace bw::output
