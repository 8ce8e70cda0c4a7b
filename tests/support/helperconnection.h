#pragma once

// The connection text the tests hand their helper processes: "sqlite:<folder>"
// or "pg:<conninfo>", made into the shared store's settings of the helper.

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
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

// The texts asked since `*seen` questions, " | " between; `*seen` moves on.
inline QString askedsince(const ScriptedPrompter &prompter, qsizetype *seen)
{
    QStringList texts;
    for (qsizetype i = *seen; i < prompter.asked().size(); ++i)
        texts << prompter.asked()[i].text;
    *seen = prompter.asked().size();
    return texts.join(QStringLiteral(" | "));
}

} // namespace bw::test
