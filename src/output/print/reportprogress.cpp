/*
 * Adapts an optional ProgressNote to the callback that page output expects. The callback refers to
 * this object, which must outlive it.
 */
#include "output/print/reportprogress.h"

#include <QCoreApplication>

#include "output/print/outputhooks.h"

namespace bw::output {

ReportProgress::ReportProgress(const QString &label)
{
    if (hooks().showProgress)
        m_note.emplace(label, 800);
}

PageProgress ReportProgress::callback()
{
    return [this](int done, int pages) {
        // Without a note there is nothing to cancel, so the work goes on.
        if (!m_note)
            return true;
        m_note->setText(pages == 0 ? QCoreApplication::translate("bw::reportprogress", "Laying out page %1...").arg(done)
                                   : QCoreApplication::translate("bw::reportprogress", "Page %1 of %2").arg(done).arg(pages));
        return m_note->step(done, pages);
    };
}

} // namespace bw::output
