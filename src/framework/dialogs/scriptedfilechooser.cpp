#include "scriptedfilechooser.h"

namespace bw {

QString ScriptedFileChooser::choose(const FileRequest &request)
{
    m_asked.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return request.kind == FileRequest::Kind::Save ? request.path : QString();
}

ScopedScriptedFileChooser::ScopedScriptedFileChooser()
    : m_previous(filedialog::installed())
{
    filedialog::install(this);
}

ScopedScriptedFileChooser::~ScopedScriptedFileChooser()
{
    filedialog::install(m_previous);
}

} // namespace bw
