/*
 * Records each request first, then answers from the front of the queue, oldest answer first.
 */
#include "scriptedfilechooser.h"

namespace bw {

QString ScriptedFileChooser::choose(const FileRequest &request)
{
    m_asked.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return request.kind == FileRequest::Kind::Save ? request.path : QString();
}

} // namespace bw
