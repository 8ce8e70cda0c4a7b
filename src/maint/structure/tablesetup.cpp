#include "tablesetup.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/installsteps.h"
#include "data/schema/schema.h"
#include "data/store/store.h"

namespace bw {

TableSetupReport setUpTables(Store &store)
{
    BW_SCOPE();
    TableSetupReport report;
    for (const TableDef &def : store.schema().tables()) {
        if (!store.hasTable(def.name)) {
            if (store.createTable(def) && store.createIndexes(def))
                report.createdTables << def.name;
            else
                report.failures << QStringLiteral("%1: %2").arg(def.name, store.lastError());
            continue;
        }
        const QStringList stored = store.storedFields(def.name);
        for (const Field &field : def.fields) {
            if (stored.contains(field.name))
                continue;
            if (store.addField(def, field))
                report.addedFields << def.name + QLatin1Char('.') + field.name;
            else
                report.failures << QStringLiteral("%1.%2: %3").arg(def.name, field.name, store.lastError());
        }
    }
    return report;
}

namespace tablesetup {

namespace {
bool runInstallStep()
{
    BW_SCOPE();
    Store *store = Store::shared(); // a store that cannot open has reported it
    if (!store)
        return false;
    const TableSetupReport report = setUpTables(*store);
    if (!report.ok()) {
        Failure f;
        f.number = err::TableNotAccessible;
        f.message = QStringLiteral("The tables could not be set up: %1")
                        .arg(report.failures.join(QStringLiteral("; ")));
        f.procedure = QStringLiteral("setUpTables");
        failure::report(f);
    }
    return report.ok();
}
} // namespace

void registerInstallStep()
{
    for (const InstallStep &step : installsteps::all()) {
        if (step.name == QLatin1String("setUpTables"))
            return;
    }
    installsteps::add({QStringLiteral("setUpTables"), runInstallStep});
}

} // namespace tablesetup

} // namespace bw
