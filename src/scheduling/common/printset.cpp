/*
 * Assembles print rows from several tables and hands them to the report output. A row is a field
 * list and a value list kept in step: appendrow extends both for each table, and record turns the
 * pair into a hash by name.
 */
#include "printset.h"

#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "output/print/printset.h"
#include "scheduling/common/typedselect.h"

namespace bw::printset {

void appendrow(Store &store, const QString &table, const QString &keyField, const QVariant &key, TableDef &def,
               QVariantList &values)
{
    const TableDef *source = store.schema().table(table);
    if (!source)
        return;
    // Key 0 reads nothing and then behaves like a key that is not found: the fields are still
    // added, with blanks.
    const QList<QVariantList> rows = key.toLongLong() != 0
                                         ? typedselect(store, table, {}, keyField + QStringLiteral(" = ?"), {key})
                                         : QList<QVariantList>();
    for (int f = 0; f < source->fields.size(); ++f) {
        Field field = source->fields[f];
        // The first table to bring a field name wins, so the order of the calls decides whose
        // value is printed.
        if (def.fieldIndex(field.name) >= 0)
            continue;
        field.autoKey = false;
        def.fields << field;
        // The empty field list made typedselect read all fields in schema order, so f indexes the
        // fields and the row alike.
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
    return output::printset(ds, QString::fromLatin1(Alias), report, heading, destination, file, records);
}

} // namespace bw::printset
