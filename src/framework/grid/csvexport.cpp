/*
 * Writes grids and database tables as CSV text. Both exports build the whole content in memory,
 * making each value text with cell() and each row bytes with line(), and then hand it to
 * safereplace in a single write. A grid is read through its header and model, a table through a
 * query made from the schema. A failure comes back as false, with a message if the caller passed
 * an error string.
 */
#include "csvexport.h"

#include "gengrid.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/core/safereplace.h"
#include "data/store/store.h"
#include "data/values/decimal.h"
#include "framework/dialogs/filechooser.h"
#include "framework/lookup/shortcutmenu.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>

namespace bw::csvexport {

QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: 5" pipe becomes "5"" pipe".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray line(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << field(f);
    return out.join(u',').toUtf8() + "\r\n";
}

QString cell(const QVariant &value)
{
    // A null value and an empty string both give an empty field.
    if (!value.isValid() || value.isNull())
        return QString();
    // Decimal is not one of Qt's built-in types, so it is recognised by its registered id before
    // the switch.
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 gives 0.3, not
        // 0.30000000000000004. From 1e+15 upwards the exponent form appears.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QByteArray gridcontent(const gengrid &grid)
{
    const CursorModel *model = grid.cursormodel();
    const QHeaderView *header = grid.horizontalHeader();
    QList<int> columns;
    // Goes by screen position and maps each place to the model's column. With three columns, the
    // last dragged to the front and column 1 hidden, the list is 2, 0.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical))
            columns << logical;
    }
    QByteArray out;
    QStringList captions;
    for (int c : columns)
        captions << model->caption(c);
    out += line(captions);
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c : columns)
            cells << cell(model->value(r, c));
        // Takes the value behind the cell, not its painted text, so a Boolean is written as true
        // where the grid shows Yes.
        out += line(cells);
    }
    return out;
}

bool writegrid(const gengrid &grid, const QString &file, QString *error)
{
    BW_SCOPE();
    QString why;
    if (safereplace::write(file, gridcontent(grid), &why))
        return true;
    if (error)
        *error = QCoreApplication::translate("bw::csvexport", "The file \"%1\" could not be written: %2").arg(file, why);
    return false;
}

bool exporttable(Store &store, const QString &table, const QString &file, QString *error)
{
    BW_SCOPE();
    // Only the schema's own names reach the query.
    const TableDef *def = store.schema().table(table.trimmed());
    if (!def) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a table of the database.").arg(table);
        return false;
    }
    QStringList names;
    for (const Field &f : def->fields)
        names << f.name;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), def->name);
    // A negative index means there is no automatic key. The first field then sets the order, and
    // rows equal in it come in no fixed order.
    const int key = def->autoKeyIndex();
    if (key >= 0)
        sql += QStringLiteral(" ORDER BY ") + def->fields.at(key).name;
    else if (!def->fields.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + def->fields.first().name;
    // The definitions match the selected columns one for one, since both follow the schema's
    // order.
    const QueryResult result = store.select(sql, {}, def->fields);
    if (!result.ok) {
        if (error)
            *error = QCoreApplication::translate("bw::csvexport", "The table %1 could not be read: %2").arg(def->name, result.error);
        return false;
    }
    // The header row comes first, so an empty table still gives a file with its field names.
    QByteArray out = line(names);
    for (const QVariantList &row : result.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << cell(v);
        out += line(cells);
    }
    QString why;
    if (safereplace::write(file, out, &why))
        return true;
    if (error)
        *error = QCoreApplication::translate("bw::csvexport", "The file \"%1\" could not be written: %2").arg(file, why);
    return false;
}

void attachmenu(gengrid *grid)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is also the connection's context, so the captured pointer is not used after the
    // grid is destroyed.
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid](const QPoint &) {
        // The entry carries the number 1; any other result of show() ends the handler.
        if (shortcutmenu::show({MenuEntry{QCoreApplication::translate("bw::csvexport", "Export to CSV..."), QString(), 1}}) != 1)
            return;
        QString suggested = grid->recordsource().trimmed();
        // A record source "orders" suggests orders.csv; a grid without one suggests list.csv.
        if (suggested.isEmpty())
            suggested = QStringLiteral("list");
        const QString file = filedialog::getsavefile(QCoreApplication::translate("bw::csvexport", "Export to CSV"), suggested + QStringLiteral(".csv"),
                                                     QCoreApplication::translate("bw::csvexport", "CSV files (*.csv)"));
        // An empty path means the user cancelled, which needs no message.
        if (file.isEmpty())
            return;
        QString error;
        if (!writegrid(*grid, file, &error))
            prompt::messagebox(error, QCoreApplication::translate("bw::csvexport", "Export to CSV"), Icon::Exclamation, Buttons::Ok);
    });
}

} // namespace bw::csvexport
