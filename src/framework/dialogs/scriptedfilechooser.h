#pragma once

#include "filechooser.h"
#include "serviceslot.h"

#include <QList>
#include <QStringList>

namespace bw {

// Answers file dialogs from a queue; with an empty queue it answers as the
// dialog's default button would: the suggested file for a save, nothing
// for an open. Keeps every request.
class ScriptedFileChooser : public FileChooser {
public:
    QString choose(const FileRequest &request) override;

    void queue(const QString &path) { m_answers.append(path); }
    const QList<FileRequest> &asked() const { return m_asked; }

private:
    QStringList m_answers;
    QList<FileRequest> m_asked;
};

// Installs a scripted chooser for the lifetime of the object.
using ScopedScriptedFileChooser =
    ScopedService<ScriptedFileChooser, FileChooser, &filedialog::install, &filedialog::installed>;

} // namespace bw
