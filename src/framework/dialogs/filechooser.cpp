/*
 * Turns the open and save calls into a FileRequest for the chooser in the slot: the installed one,
 * or else the built-in scripted one.
 */
#include "filechooser.h"

#include "scriptedfilechooser.h"
#include "serviceslot.h"

namespace bw::filedialog {

namespace {
ServiceSlot<FileChooser, ScriptedFileChooser> &slot()
{
    // Built on first use, so install() also works from another file's static initialisation.
    static ServiceSlot<FileChooser, ScriptedFileChooser> instance;
    return instance;
}
} // namespace

void install(FileChooser *chooser)
{
    slot().install(chooser);
}

FileChooser *installed()
{
    return slot().installed();
}

FileChooser &current()
{
    return slot().current();
}

QString getopenfile(const QString &caption, const QString &folder, const QString &filter)
{
    return current().choose(FileRequest{FileRequest::Kind::Open, caption, folder, filter});
}

QString getsavefile(const QString &caption, const QString &suggested, const QString &filter)
{
    return current().choose(FileRequest{FileRequest::Kind::Save, caption, suggested, filter});
}

} // namespace bw::filedialog
