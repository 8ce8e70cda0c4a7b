#pragma once

// The folders a printing test needs, as start-up makes them in a working
// folder: the shipped layouts in its reports folder, an empty custom folder,
// PDFs written into the working folder.

#include "schedfixture.h"

#include "data/core/appfolders.h"
#include "output/engine/shippedlayouts.h"

namespace bw::test {

inline void useprintfolders(const StudioData &data)
{
    appFolders().reptpath = data.filePath(QStringLiteral("reports"));
    QString error;
    if (!output::shippedlayouts::install(appFolders().reptpath, &error))
        qWarning("%s", qPrintable(error));
    appFolders().custpath = data.filePath(QStringLiteral("custom"));
    appFolders().pdfspath = data.folder();
}

} // namespace bw::test
