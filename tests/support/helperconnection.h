#pragma once

// The connection text the tests hand their helper processes: "sqlite:<folder>"
// or "pg:<conninfo>", made into the shared store's settings of the helper.

#include "data/core/appfolders.h"
#include "data/store/store.h"

namespace bw::test {

inline void useConnection(const QString &connection)
{
    StoreSettings settings;
    settings.busyTimeoutMs = 10000;
    if (connection.startsWith(QLatin1String("pg:"))) {
        settings.backend = StoreSettings::Backend::PostgreSQL;
        settings.conninfo = connection.mid(3);
    } else {
        settings.dataFolder = connection.mid(7);
        appFolders().datapath = settings.dataFolder;
    }
    Store::setSharedSettings(settings);
}

} // namespace bw::test
