#pragma once

#include <QString>

namespace bw {

// The six application folders of the settings file, filled by start-up.
// The data layer reads datapath, temppath and progpath from here.
struct AppFolders {
    QString progpath; // program folder: settings file, RIFailures.log
    QString datapath; // database and usage-lock file
    QString reptpath;
    QString temppath; // temporary files of get_tempname
    QString custpath;
    QString pdfspath;
};

// The process-wide folders. Empty values mean the current folder.
AppFolders &appFolders();

namespace folders {
// Folder paths with a trailing separator, current folder when unset.
QString data();
QString temp();
QString program();
} // namespace folders

} // namespace bw
