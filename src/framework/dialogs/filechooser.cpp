#include "filechooser.h"

#include "scriptedfilechooser.h"

namespace bw::filedialog {

namespace {
FileChooser *g_chooser = nullptr;

ScriptedFileChooser &builtin()
{
    static ScriptedFileChooser instance;
    return instance;
}
} // namespace

void install(FileChooser *chooser)
{
    g_chooser = chooser;
}

FileChooser *installed()
{
    return g_chooser;
}

FileChooser &current()
{
    return g_chooser ? *g_chooser : builtin();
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
