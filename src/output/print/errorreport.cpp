/*
 * Prints a single error-log record by copying it into a one-row MemoryRows and building a report
 * from that. The steps run from layout lookup through table, row, report and printer to painting,
 * and each ends the job when it fails.
 */
#include "output/print/errorreport.h"

#include "data/core/prompt.h"
#include "data/dbf/dbftable.h"
#include "output/engine/layoutlocator.h"
#include "output/engine/memoryrows.h"
#include "output/engine/reportbuilder.h"
#include "output/print/outputhooks.h"

#include "output/engine/pagesource.h"

#include <QCoreApplication>
#include <QPrinter>

namespace bw::output {

bool printErrorReport(const QString &errorLogTable, int row, const QVariantMap &whole)
{
    const LayoutLocation layout = layouts::locate(QStringLiteral("rpterr"));
    if (layout.path.isEmpty())
        return false;
    // Returns true although the job failed: false is kept for a missing layout, and here the user
    // has already been told.
    const auto refuse = [](const QString &why) {
        prompt::messagebox(QCoreApplication::translate("bw::errorreport", "Error: %1").arg(why), QStringLiteral("Error"), Icon::Stop);
        return true;
    };
    const DbfTable table = DbfTable::open(errorLogTable);
    if (!table.isOpen())
        return refuse(table.errorString());
    // The row counts from 0 but the message from 1, so row 5 is reported as row 6.
    if (row < 0 || row >= table.recordCount())
        return refuse(QCoreApplication::translate("bw::errorreport", "The error log has no row %1.").arg(row + 1));
    QStringList fields;
    for (const DbfField &field : table.fields())
        fields.append(field.name.toLower());
    MemoryRows rows(fields);
    const QVariantMap record = table.record(row);
    QVariantList values;
    // Values follow the order of the field names collected above. Keys in whole must match the
    // table's own spelling, not the lowercased names.
    for (const DbfField &field : table.fields())
        values.append(whole.contains(field.name) ? whole.value(field.name) : record.value(field.name));
    rows.append(values);

    QString error;
    auto report = buildReport(layout.path, rows, QCoreApplication::translate("bw::errorreport", "Error Report"), &error);
    if (!report)
        return refuse(error);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QCoreApplication::translate("bw::errorreport", "Error Report"));
    setUpPage(printer);
    // Cancelling the printer choice counts as handled, so it gives true without a message.
    if (!hooks().choosePrinter(printer))
        return true;
    if (!printPages(*report, printer, &error))
        refuse(error);
    return true;
}

} // namespace bw::output
