#pragma once

#include <QString>

namespace bw {

// What a file-open or file-save dialog is asked for.
struct FileRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString caption;
    QString path;   // starting folder, or the suggested file for a save
    QString filter; // e.g. "PDF files (*.pdf)"
};

// Every file dialog goes through one chooser, so tests can answer in advance.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file's path, or an empty string when the user cancelled.
    virtual QString choose(const FileRequest &request) = 0;
};

namespace filedialog {
// Installs the chooser used from now on (not owned); nullptr restores the
// built-in scripted one.
void install(FileChooser *chooser);
FileChooser *installed();
FileChooser &current();

QString getopenfile(const QString &caption, const QString &folder, const QString &filter);
QString getsavefile(const QString &caption, const QString &suggested, const QString &filter);
} // namespace filedialog

} // namespace bw
