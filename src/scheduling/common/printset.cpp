#include "printset.h"

#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/context/contextvalues.h"
#include "output/engine/reportrecords.h"
#include "output/print/doreport.h"
#include "scheduling/common/typedselect.h"

#include <memory>
#include <vector>

namespace bw::printset {

QVariantHash studiorow(Store &store)
{
    QVariantHash row;
    const TableDef *def = store.schema().table(QStringLiteral("studio_info"));
    const QList<QVariantList> rows = typedselect(store, QStringLiteral("studio_info"), {}, QString(), {});
    if (def && !rows.isEmpty())
        for (int f = 0; f < def->fields.size(); ++f)
            row.insert(def->fields[f].name, rows[0].value(f));
    return row;
}

void appendrow(Store &store, const QString &table, const QString &keyField, const QVariant &key, TableDef &def,
               QVariantList &values)
{
    const TableDef *source = store.schema().table(table);
    if (!source)
        return;
    const QList<QVariantList> rows = key.toLongLong() != 0
                                         ? typedselect(store, table, {}, keyField + QStringLiteral(" = ?"), {key})
                                         : QList<QVariantList>();
    for (int f = 0; f < source->fields.size(); ++f) {
        Field field = source->fields[f];
        if (def.fieldIndex(field.name) >= 0)
            continue;
        field.autoKey = false;
        def.fields << field;
        values << (rows.isEmpty() ? field.blank() : rows[0].value(f));
    }
}

QVariantHash record(const TableDef &def, const QVariantList &values)
{
    QVariantHash row;
    for (int f = 0; f < def.fields.size(); ++f)
        row.insert(def.fields[f].name, values.value(f));
    return row;
}

bool print(DataSession &ds, const QString &report, const QString &heading, const QHash<QString, QVariantHash> &records,
           int destination, const QString &file)
{
    Store *store = ds.store();
    std::vector<std::unique_ptr<output::ReportRecordScope>> current;
    current.push_back(std::make_unique<output::ReportRecordScope>(QStringLiteral("studio_info"),
                                                                  store ? studiorow(*store) : QVariantHash()));
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        current.push_back(std::make_unique<output::ReportRecordScope>(it.key(), it.value()));
    ContextScope scope;
    scope.declare(cv::pcReport, report);
    scope.declare(cv::pcHeading, heading);
    const QString alias = QString::fromLatin1(Alias);
    const QString previous = ds.selectedAlias();
    ds.select(alias);
    bool done = true;
    if (destination == 0)
        doreport(ds);
    else
        done = doreportto(ds, destination, file);
    ds.close(alias);
    ds.select(previous);
    return done;
}

} // namespace bw::printset
