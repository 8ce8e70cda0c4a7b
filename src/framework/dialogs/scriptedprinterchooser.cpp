/*
 * Records the caption, then takes the oldest queued answer, or accepts.
 */
#include "scriptedprinterchooser.h"

namespace bw {

bool ScriptedPrinterChooser::choose(QPrinter &, const QString &caption)
{
    m_asked.append(caption);
    return m_answers.isEmpty() ? true : m_answers.takeFirst();
}

} // namespace bw
