// brindle-copydb: copies a SQLite data folder's database into an empty
// PostgreSQL database and checks every table's row count afterwards.
//
//   brindle-copydb <data folder> "<libpq connection, no password>"

#include "data/store/store.h"
#include "data/store/storecopy.h"

#include <QCoreApplication>

#include <cstdio>

using namespace bw;

// Exit codes: 2 for wrong arguments, 1 when a store does not open or the copy fails, 0 when the
// copy succeeded.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: brindle-copydb <data folder> \"host=... dbname=... user=...\"\n");
        return 2;
    }
    StoreSettings source;
    source.dataFolder = args[1];
    StoreSettings target;
    QString error;
    // An empty connection text passes fromConnectionSetting() and means SQLite, with no error set.
    // The backend test catches that case, and "No server named." fills in for the missing message.
    if (!StoreSettings::fromConnectionSetting(args[2], QString(), &target, &error)
        || target.backend != StoreSettings::Backend::PostgreSQL) {
        std::fprintf(stderr, "%s\n", qPrintable(error.isEmpty() ? QCoreApplication::translate("bw::copystore", "No server named.") : error));
        return 2;
    }
    Store from(source), to(target);
    // The || stops at the first failure, so the target is not opened when the source cannot be.
    if (!from.open(&error) || !to.open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    StoreCopy copy(from, to);
    const bool ok = copy.run();
    // Printed before the result is judged, so that a failed copy shows its report too.
    for (const QString &line : copy.report())
        std::printf("%s\n", qPrintable(line));
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(copy.error()));
        return 1;
    }
    std::printf("Every table has the same rows.\n");
    return 0;
}
