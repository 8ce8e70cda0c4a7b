/*
 * Runs a report from layout name to finished output. processreport() finds the layout and reads
 * the destination list, then goes to toFile() for PDF and Excel or to previewreport() for preview
 * and printer. toFile() settles the file name and hands over to one of the two writers. The
 * preview's file actions come back through fromPreview(), which runs a second container over the
 * same session. Methods share state through the public properties, m_layoutPath and m_lastOutput,
 * so the order in which a caller sets them matters.
 */
#include "output/print/cntprint.h"

#include "data/core/appfolders.h"
#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "framework/context/contextvalues.h"
#include "output/email/emailcomponent.h"
#include "output/engine/layoutlocator.h"
#include "output/engine/reportbuilder.h"
#include "output/print/filteredrows.h"
#include "output/print/outputhooks.h"
#include "output/print/printsession.h"
#include "output/print/reportprogress.h"
#include "output/print/reportpreview.h"
#include "output/writers/progressnote.h"
#include "output/writers/xlswriter.h"
#include "output/writers/pdfexport.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

namespace bw::output {

namespace {

// Swaps the last extension or adds one: "jobs.list.xls" becomes "jobs.list.pdf" and "jobs" becomes
// "jobs.pdf". A dot in first place does not start an extension, so ".jobs" becomes ".jobs.pdf".
// Dots in folder names are not looked at.
QString withExtension(const QString &file, const QString &extension)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return info.dir().filePath(base + QLatin1Char('.') + extension);
}

// Restores the current folder when a run ends, however it ends.
class FolderKeeper {
public:
    FolderKeeper()
        : m_folder(QDir::currentPath())
    {
    }
    ~FolderKeeper() { QDir::setCurrent(m_folder); }
    FolderKeeper(const FolderKeeper &) = delete;
    FolderKeeper &operator=(const FolderKeeper &) = delete;

private:
    QString m_folder;
};

} // namespace

cntprint::cntprint(PrintSession &session, QWidget *parent)
    : QFrame(parent)
    , Lblbase1(new QLabel(QCoreApplication::translate("bw::cntprint", "Send Report To:"), this))
    , Cboprint(new QComboBox(this))
    , chkOpenViewer(new QCheckBox(QCoreApplication::translate("bw::cntprint", "Open in Default Viewer?"), this))
    , m_session(session)
{
    setObjectName(QStringLiteral("cntprint"));
    setFrameShape(QFrame::NoFrame);
    Lblbase1->setObjectName(QStringLiteral("Lblbase1"));
    Cboprint->setObjectName(QStringLiteral("Cboprint"));
    chkOpenViewer->setObjectName(QStringLiteral("chkOpenViewer"));
    // The order must follow the Position enum, since a position is the list index plus one: Excel
    // is index 3 and position 4.
    Cboprint->addItems({QStringLiteral("Preview"), QStringLiteral("Printer"), QStringLiteral("PDF"),
                        QCoreApplication::translate("bw::cntprint", "Export to Excel")});
    chkOpenViewer->setChecked(true);
    // The list starts at Preview, which writes no file to open. The tick stays set for when PDF or
    // Excel is chosen.
    chkOpenViewer->setEnabled(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Lblbase1);
    layout->addWidget(Cboprint);
    layout->addWidget(chkOpenViewer);
    // activated is emitted for a user's choice and not for setCurrentIndex(), which is why
    // setDestination() calls the handler itself.
    connect(Cboprint, &QComboBox::activated, this, &cntprint::destinationChosen);

    // The folder toFile() last stored becomes the dialog's starting folder, unless the caller sets
    // cpdfpath afterwards.
    if (const QString last = context::get(cv::gcLastPDFPath); !last.isEmpty())
        cpdfpath = last;
}

void cntprint::setDestination(int position)
{
    // Positions out of range are clamped: 0 gives Preview and 9 gives Excel.
    Cboprint->setCurrentIndex(qBound(1, position, 4) - 1);
    destinationChosen(Cboprint->currentIndex());
}

int cntprint::destination() const
{
    return Cboprint->currentIndex() + 1;
}

void cntprint::destinationChosen(int index)
{
    const int position = index + 1;
    chkOpenViewer->setEnabled(position == Pdf || position == Excel);
    // Compares with the ndestination property, which starts as Preview and is not updated here.
    // Moving to PDF therefore drops a file name already set, so callers must set cfilename after
    // setDestination().
    if (position != ndestination)
        cfilename.clear();
}

bool cntprint::processreport()
{
    BW_SCOPE();
    if (creportfile.trimmed().isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "Please set the cReportFile property."), QString());
        return false;
    }
    const LayoutLocation layout = layouts::locate(creportfile);
    if (layout.path.isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "The file %1 does not exist.").arg(layout.fileName), QString());
        return false;
    }
    // previewreport() takes no path and reads this member, so it has to be set before the branch
    // below.
    m_layoutPath = layout.path;
    const int position = destination();
    bool done = false;
    {
        // The inner block puts the current folder back as soon as the output step ends, whichever
        // way it returns.
        FolderKeeper folder;
        done = (position == Pdf || position == Excel) ? toFile(position, layout.path) : previewreport();
    }
    // A file name serves one run. The next one asks again unless the caller sets a new name;
    // lastOutputFile() still gives the written path.
    cfilename.clear();
    return done;
}

bool cntprint::toFile(int position, const QString &layoutPath)
{
    const QString extension = position == Pdf ? QStringLiteral("pdf") : QStringLiteral("xls");
    // A name set by the caller skips the dialog altogether.
    if (cfilename.isEmpty()) {
        const QString before = QDir::currentPath();
        // The hook is given an extension but no folder, so the starting folder is passed on by
        // making it the current one.
        if (!cpdfpath.isEmpty() && QFileInfo(cpdfpath).isDir())
            QDir::setCurrent(cpdfpath);
        const QString chosen = hooks().askSaveFileName(extension);
        // A folder is where the dialog started, not a file the user named.
        if (!chosen.isEmpty() && !QFileInfo(chosen).isDir()) {
            // Made absolute before the current folder is put back below; a relative name would
            // otherwise point somewhere else.
            cfilename = QFileInfo(chosen).absoluteFilePath();
            context::set(cv::gcLastPDFPath, QFileInfo(cfilename).absolutePath());
        }
        QDir::setCurrent(before);
    }
    if (cfilename.isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "You must specify a file name to continue."),
                           QCoreApplication::translate("bw::cntprint", "No File Name Specified"), Icon::Exclamation);
        return false;
    }
    // The destination decides the extension, whatever was typed: "june.txt" is written as
    // "june.pdf" for PDF.
    const QString file = withExtension(cfilename, extension);
    return position == Pdf ? writePdfFile(layoutPath, file) : writeExcelFile(file);
}

bool cntprint::writePdfFile(const QString &layoutPath, const QString &file)
{
    BW_SCOPE();
    // A report bound for e-mail is not opened in the viewer, even with the box ticked.
    const bool keepClosed = !chkOpenViewer->isChecked() || lemail;
    const ReportRows *rows = m_session.selectedRows();
    bool written = false;
    bool cancelled = false;
    QString error;
    if (!rows) {
        // A missing cursor, a layout that cannot be built and a failed write all leave their
        // message in error, so one branch below reports them.
        error = QCoreApplication::translate("bw::cntprint", "No cursor is selected to print.");
    } else if (auto report = buildReport(layoutPath, *rows, context::text(QStringLiteral("pcHeading")), &error)) {
        ReportProgress note(QCoreApplication::translate("bw::cntprint", "Writing %1...").arg(QFileInfo(file).fileName()));
        written = writePdf(*report, file, QFileInfo(layoutPath).completeBaseName(), &error, note.callback());
        // Copied out because the progress note is gone at the end of this block.
        cancelled = note.cancelled();
    }
    if (cancelled) {
        // The user stopped it; nothing was written and nothing is sent.
        return false;
    }
    if (!written) {
        // The writer refusing its parameters is silent by design; a
        // layout or disk failure is not, or the user would look for a file
        // that was never written.
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "Error: %1").arg(error), QStringLiteral("Error"), Icon::Stop);
    } else {
        m_lastOutput = file;
        if (!keepClosed)
            hooks().openFile(file);
    }
    // Reached after a failed write too, in which case the attachment is empty; a cancelled run has
    // already returned. The method's result speaks for the file, not for the e-mail.
    if (lemail && emailcomponent::available()) {
        ContextScope scope;
        scope.declare(cv::pcAttachment, written ? file : QString());
        // An address book setting declared further out is kept; false is the fallback.
        if (!context::isDeclared(cv::plAddressBook))
            scope.declare(cv::plAddressBook, false);
        scope.declare(cv::pcTempRun, QStringLiteral("do form frmemail"));
        emailcomponent::run();
    }
    return written;
}

bool cntprint::writeExcelFile(const QString &file)
{
    BW_SCOPE();
    const ReportRows *rows = m_session.selectedRows();
    if (!rows) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "Error: No cursor is selected to export."), QStringLiteral("Error"),
                           Icon::Stop);
        return false;
    }
    ProgressNote note(QCoreApplication::translate("bw::cntprint", "Exporting to Excel..."));
    const XlsResult result = writeXls(*rows, file, m_session.selectedAlias(), note.reporter());
    // Tested before ok so that a cancelled export gets a plain notice and not an error box.
    if (result.cancelled) {
        prompt::notice(QCoreApplication::translate("bw::cntprint", "The export to Excel was cancelled; no file was written."));
        return false;
    }
    if (!result.ok) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "Error: %1").arg(result.error), QStringLiteral("Error"), Icon::Stop);
        return false;
    }
    m_lastOutput = file;
    // Cut text does not fail the export: the file stands, the user is told how many cells were
    // affected, and the result is still true.
    if (result.cutCells > 0)
        prompt::notice(QCoreApplication::translate("bw::cntprint", "%1 text values were longer than the 32,767 characters an Excel cell "
                                      "holds and were cut.")
                           .arg(result.cutCells));
    if (chkOpenViewer->isChecked())
        hooks().openFile(file);
    return true;
}

bool cntprint::previewreport()
{
    BW_SCOPE();
    const ReportRows *rows = m_session.selectedRows();
    if (!rows) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "No matching records found."), QCoreApplication::translate("bw::cntprint", "No Matching Records"),
                           Icon::Information);
        return false;
    }
    FilteredRows filtered(*rows);
    const QString forClause = context::get(cv::pcForClause).trimmed();
    QString error;
    // Filtering comes before the row count is tested, so a clause that matches nothing gives the
    // same message as having no cursor.
    if (!forClause.isEmpty() && !filtered.apply(forClause, &error)) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "Error: %1").arg(error), QStringLiteral("Error"), Icon::Stop);
        return false;
    }
    if (filtered.rowCount() == 0) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "No matching records found."), QCoreApplication::translate("bw::cntprint", "No Matching Records"),
                           Icon::Information);
        return false;
    }
    auto report = buildReport(m_layoutPath, filtered, context::text(QStringLiteral("pcHeading")), &error);
    // A layout that cannot lay out its first page is told, not shown empty.
    if (report && report->layOutPages(1) < 0)
        error = report->errorString();
    if (!report || !error.isEmpty()) {
        prompt::messagebox(QCoreApplication::translate("bw::cntprint", "Error: %1").arg(error), QStringLiteral("Error"), Icon::Stop);
        return false;
    }
    const QString heading = context::text(QStringLiteral("pcHeading"));
    ReportPreview::Actions actions;
    // The actions capture this container, so they may be called only while it exists.
    actions.savePdf = [this] { fromPreview(Pdf, false); };
    actions.exportExcel = [this] { fromPreview(Excel, false); };
    actions.emailPdf = [this] { fromPreview(Pdf, true); };
    // The report is built over filtered, which ends with this method, so the preview must be
    // finished with both on return. Without a heading the title is the layout's base name,
    // "sessionlist" for "sessionlist.frx".
    showPreview(*report, heading.isEmpty() ? QFileInfo(m_layoutPath).completeBaseName() : heading, actions);
    return true;
}

bool cntprint::fromPreview(int position, bool email)
{
    // The same run as a caller choosing that destination: a container of
    // its own over the same print set.
    cntprint other(m_session);
    // Must come before cfilename is set: the new container's ndestination is Preview, so choosing
    // PDF or Excel clears the name.
    other.setDestination(position);
    other.creportfile = creportfile;
    // Replaces the last used folder that the constructor picked up.
    other.cpdfpath = appFolders().pdfspath;
    other.lemail = email;
    if (email)
        other.cfilename = get_tempname(QStringLiteral(".pdf"));
    const bool done = other.processreport();
    // Copied on success only, so a failed or cancelled action leaves the earlier path in place.
    if (done)
        m_lastOutput = other.lastOutputFile();
    return done;
}

} // namespace bw::output
