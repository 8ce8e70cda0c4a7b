/*
 * Runs the print container over a session's selected cursor and then puts the selection back. The
 * interactive form takes destination and file name from context values and disables the toolbar
 * during the run; the unattended form gets both from its caller and returns the container's
 * result. The DataSession overloads wrap the session in a DataPrintSession that lives for the
 * call.
 */
#include "output/print/doreport.h"

#include "data/core/appfolders.h"
#include "data/core/callstack.h"
#include "data/procs/procedures.h"
#include "framework/context/contextvalues.h"
#include "output/print/cntprint.h"
#include "output/print/dataprintsession.h"
#include "output/print/outputhooks.h"
#include "output/print/printsession.h"

#include <QCheckBox>

namespace bw::output {

void doreport(PrintSession &session)
{
    BW_SCOPE();
    const QString selected = session.selectedAlias();
    {
        // The block ends the container's life before the toolbar is enabled and the old selection
        // restored.
        cntprint container(session);
        container.setDestination(context::get(cv::plPdf) ? cntprint::Pdf : cntprint::Preview);
        container.lemail = context::get(cv::plEmail);
        if (context::get(cv::plRandomFileName))
            container.cfilename = get_tempname(QStringLiteral(".pdf"));
        container.creportfile = context::get(cv::pcReport);
        container.cpdfpath = appFolders().pdfspath;
        hooks().disableToolbar();
        container.processreport();
    }
    try {
        hooks().enableToolbar();
    } catch (...) {
        // The toolbar may be gone when the application is closing.
    }
    // An empty alias means nothing was selected before; a cursor closed meanwhile is not selected
    // again.
    if (!selected.isEmpty() && session.isOpen(selected))
        session.select(selected);
}

void doreport(DataSession &session)
{
    DataPrintSession view(session);
    doreport(view);
}

bool doreportto(PrintSession &session, int destination, const QString &file)
{
    BW_SCOPE();
    const QString selected = session.selectedAlias();
    bool done = false;
    {
        cntprint container(session);
        container.setDestination(destination);
        // Unticked before the run so that an unattended job leaves no viewer open.
        container.chkOpenViewer->setChecked(false);
        container.cfilename = file;
        container.creportfile = context::text(QStringLiteral("pcReport"));
        container.cpdfpath = appFolders().pdfspath;
        done = container.processreport();
    }
    if (!selected.isEmpty() && session.isOpen(selected))
        session.select(selected);
    return done;
}

bool doreportto(DataSession &session, int destination, const QString &file)
{
    DataPrintSession view(session);
    return doreportto(view, destination, file);
}

} // namespace bw::output
