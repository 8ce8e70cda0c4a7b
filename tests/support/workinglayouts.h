#pragma once

// The shipped report layouts as start-up puts them into a working folder:
// reports, custom and PDF folders below `folder`. For tests that link the
// output layer.

#include "data/core/appfolders.h"
#include "output/engine/shippedlayouts.h"

#include <QDir>

namespace bw::test {

inline void installLayouts(const QString &folder)
{
    appFolders().reptpath = QDir(folder).filePath(QStringLiteral("reports"));
    QString error;
    if (!output::shippedlayouts::install(appFolders().reptpath, &error))
        qWarning("%s", qPrintable(error));
    appFolders().custpath = QDir(folder).filePath(QStringLiteral("custom"));
    appFolders().pdfspath = folder;
}

} // namespace bw::test
