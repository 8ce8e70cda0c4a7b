/*
 * Runs the print container and doreport against an in-memory print set and checks what a user
 * would meet: prompts, file dialogs, modal windows, written files and opened paths. init builds a
 * scratch folder tree, points the application folders at it and installs a scripted prompter, a
 * scripted file chooser and a recording open-file hook; cleanup takes them down again. A modal
 * window would hold a test in its own event loop, so a timer started in init records the window in
 * m_windows and rejects it. A typical output test fills tmpPrint, queues the file dialog's answer
 * if one is needed, runs the output and compares these records.
 */
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "framework/app/appvalues.h"
#include "framework/dialogs/scriptedfilechooser.h"
#include "framework/toolbar/xtbr.h"
#include "framework/context/contextvalues.h"
#include "output/email/frmemail.h"
#include "output/engine/layoutlocator.h"
#include "output/print/cntprint.h"
#include "output/print/doreport.h"
#include "output/print/memoryprintsession.h"
#include "output/print/outputhooks.h"
#include "tempworkdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include "output/print/reportpreview.h"
#include <QTest>
#include <QTimer>

using namespace bw;
using namespace bw::output;
using bw::test::TempWorkDir;

namespace {

// The body section repeats one table row per record and reads artist_nme, so that name has to stay
// in step with the columns fillPrintSet creates. Page header and footer are separate marked
// sections.
const char *layout = "<!--@pageheader-->\n<p>{{heading}}</p>\n<!--@body-->\n"
                     "<table><thead><tr><th>Client</th></tr></thead>{{#rows}}<tr><td>{{artist_nme}}</td></tr>{{/rows}}"
                     "</table>\n<!--@pagefooter-->\n<p>Page {{page}} of {{pages}}</p>\n";

// What the modal windows of one run showed; each is closed as soon as it
// is seen, the way a user would close it.
struct Windows {
    // Holds one object name per timer tick that met a modal window. A window that stayed open
    // would be listed again on the next tick, so comparing with a one-entry list also shows that
    // it closed at once.
    QStringList seen;
    // Stays false when no preview appears, so a true value proves both that the preview was shown
    // and that it was maximised.
    bool previewMaximised = false;
    QString emailTo;
    QString emailSubject;
    QStringList emailAttachments;
    // Stays empty when no toolbar is installed, as in the tests that do not care about it.
    QStringList toolbarWhileOpen; // enabled buttons of the toolbar
};

// Polls for a modal window every 20 ms. The timer is a child of owner and owner is also the
// context of the connection, so deleting owner ends the polling. The lambda keeps a reference to
// windows, which therefore has to outlive owner.
void watchModalWindows(Windows &windows, QObject *owner)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [&windows] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // All reading is done before the reject() at the end, while the window and its fields are
        // still up.
        windows.seen.append(modal->objectName());
        // Actions without an object name are left out, so the list holds just the names a test can
        // compare.
        if (xtbr *toolbar = app::otoolbar())
            for (QAction *action : toolbar->actions())
                if (action->isEnabled() && !action->objectName().isEmpty())
                    windows.toolbarWhileOpen.append(action->objectName());
        if (qobject_cast<ReportPreview *>(modal))
            windows.previewMaximised = modal->isMaximized() || (modal->windowState() & Qt::WindowMaximized);
        if (auto *mail = qobject_cast<frmemail *>(modal)) {
            windows.emailTo = mail->txtTo->text();
            windows.emailSubject = mail->txtSubject->text();
            // The path comes from the item's user role and not from its visible text, because the
            // test goes on to look at the file itself.
            for (int i = 0; i < mail->lstAttachments->count(); ++i)
                windows.emailAttachments.append(mail->lstAttachments->item(i)->data(Qt::UserRole).toString());
        }
        // A modal widget that is not a QDialog is recorded but stays open.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    timer->start(20);
}

} // namespace

// Qt Test calls init and cleanup around each test function and, for the data-driven ones, around
// each row, so no row sees files or records of the row before it.
class CntprintTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutLookup_data();
    void layoutLookup();
    void refusals_data();
    void refusals();
    void previewDestinations_data();
    void previewDestinations();
    void pdfViewerAndExtension_data();
    void pdfViewerAndExtension();
    void pdfWithEmailOpensNewMessage();
    void randomFileNameAsksNothing();
    void dialogStartsInPdfFolderAndRemembersIt();
    void excelExportWritesWorkbook();
    void destinationChangeClearsFileName();
    void selectedCursorRestored();
    void forClauseFiltersPreview();
    void toolbarDisabledDuringOutput();

private:
    MemoryRows &fillPrintSet(int rows);

    // Recreated by init for each row; the application folders and the files a test writes all lie
    // below it.
    std::unique_ptr<TempWorkDir> m_dir;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
    // Lives as long as the test object and is not rebuilt per row, which is why cleanup closes its
    // cursors by name.
    MemoryPrintSession m_session;
    // Paths handed to the open-file hook, in call order; nothing is really opened.
    QStringList m_opened;
    // Answers have to be queued before the output runs, since the dialog is met in the middle of
    // it.
    std::unique_ptr<ScopedScriptedFileChooser> m_files;
    Windows m_windows;
    // Owner of the polling timer. It is declared after m_windows and so destroyed before it, which
    // keeps the timer's reference valid.
    std::unique_ptr<QObject> m_watch;
};

// The folders and the shipped layout exist before a test can run a report, and m_windows is
// cleared before the watcher starts to write to it.
void CntprintTest::init()
{
    m_dir = std::make_unique<TempWorkDir>();
    // No application folder points to "elsewhere". Tests use it to show that a folder in a report
    // name is ignored and that a folder chosen in the dialog is remembered.
    for (const char *folder : {"reports", "custom", "temp", "pdfs", "elsewhere"})
        QDir(m_dir->path()).mkpath(QString::fromLatin1(folder));
    AppFolders &f = appFolders();
    f.progpath = m_dir->path();
    f.reptpath = m_dir->filePath(QStringLiteral("reports"));
    f.custpath = m_dir->filePath(QStringLiteral("custom"));
    f.temppath = m_dir->filePath(QStringLiteral("temp"));
    f.pdfspath = m_dir->filePath(QStringLiteral("pdfs"));
    // Only the shipped folder gets a layout; a copy in the custom folder is left to the tests that
    // want one.
    m_dir->write(QStringLiteral("reports/sessionlist.frx"), layout);
    m_prompter = std::make_unique<ScopedScriptedPrompter>();
    m_opened.clear();
    m_files = std::make_unique<ScopedScriptedFileChooser>();
    m_windows = Windows();
    // Returning true tells the caller that the file was opened, so the run carries on as it would
    // with a real viewer.
    hooks().openFile = [this](const QString &path) {
        m_opened.append(path);
        return true;
    };
    m_watch = std::make_unique<QObject>();
    watchModalWindows(m_windows, m_watch.get());
    // The context keeps this value between tests. Without the reset, a container would start with
    // the folder that dialogStartsInPdfFolderAndRemembersIt left behind.
    context::set(QStringLiteral("gcLastPDFPath"), QVariant());
}

void CntprintTest::cleanup()
{
    // The watcher goes first, so no tick can run while the rest is being taken down.
    m_watch.reset();
    m_files.reset();
    // The installed hook captures this and must not outlive the test object.
    resetHooks();
    m_prompter.reset();
    // Both names are closed after each row, although "artist" is created by selectedCursorRestored
    // alone.
    m_session.close(QStringLiteral("tmpPrint"));
    m_session.close(QStringLiteral("artist"));
    m_dir.reset();
    // Drops the paths into the scratch folder, which is gone by now.
    appFolders() = AppFolders();
}

// Passing 0 gives a cursor that has its columns but no records, the case refusals needs. The
// returned reference is to the rows kept by m_session.
MemoryRows &CntprintTest::fillPrintSet(int rows)
{
    MemoryRows &print = m_session.create(QStringLiteral("tmpPrint"), {QStringLiteral("artist_nme"),
                                                                      QStringLiteral("sess_dte")});
    // i % 28 + 1 stays within 1 to 28, so the date is valid for any row count: row 1 gets 2 May,
    // row 27 gets 28 May and row 28 gets 1 May.
    for (int i = 1; i <= rows; ++i)
        print.append({QStringLiteral("Artist %1").arg(i), QDate(2026, 5, i % 28 + 1)});
    return print;
}

// The last two rows check how the name is reduced: "sessionlist.txt" has to be looked up as
// sessionlist.frx, and "../elsewhere/sessionlist" has to lose its folder and end in the shipped
// one.
void CntprintTest::layoutLookup_data()
{
    QTest::addColumn<QString>("reportFile");
    QTest::addColumn<bool>("customCopy");
    QTest::addColumn<QString>("expectedFolder");
    QTest::newRow("custom copy preferred") << "sessionlist" << true << "custom";
    QTest::newRow("shipped when no copy") << "sessionlist" << false << "reports";
    QTest::newRow("other extension as frx") << "sessionlist.txt" << true << "custom";
    QTest::newRow("folder dropped") << "../elsewhere/sessionlist" << false << "reports";
}

void CntprintTest::layoutLookup()
{
    QFETCH(QString, reportFile);
    QFETCH(bool, customCopy);
    QFETCH(QString, expectedFolder);
    if (customCopy)
        m_dir->write(QStringLiteral("custom/sessionlist.frx"), layout);
    // A layout lies in "elsewhere" in each row, so a lookup that followed the folder in the name
    // would find a file and fail on the folder comparison, not on a missing file.
    m_dir->write(QStringLiteral("elsewhere/sessionlist.frx"), layout);
    const LayoutLocation found = layouts::locate(reportFile);
    QCOMPARE(found.fileName, QStringLiteral("sessionlist.frx"));
    QCOMPARE(QFileInfo(found.path).absolutePath(), QFileInfo(m_dir->filePath(expectedFolder)).absoluteFilePath());
}

// The print set is empty in all of these rows, so they also fix the order of the checks: report
// file, layout and file name are each refused before the lack of records is noticed.
void CntprintTest::refusals_data()
{
    QTest::addColumn<QString>("reportFile");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::newRow("empty report file") << "" << 1 << "Please set the cReportFile property." << "" << int(Icon::None);
    // The message names nosuch.frx although nosuch.lbx was asked for, because the extension is
    // replaced before the file is looked up.
    QTest::newRow("missing layout") << "nosuch.lbx" << 1 << "The file nosuch.frx does not exist." << ""
                                    << int(Icon::None);
    QTest::newRow("cancelled pdf dialog") << "sessionlist" << 3 << "You must specify a file name to continue."
                                          << "No File Name Specified" << int(Icon::Exclamation);
    QTest::newRow("cancelled excel dialog") << "sessionlist" << 4 << "You must specify a file name to continue."
                                            << "No File Name Specified" << int(Icon::Exclamation);
    QTest::newRow("empty print set") << "sessionlist" << 1 << "No matching records found."
                                     << "No Matching Records" << int(Icon::Information);
}

void CntprintTest::refusals()
{
    QFETCH(QString, reportFile);
    QFETCH(int, destination);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    fillPrintSet(0);
    cntprint container(m_session);
    container.setDestination(destination);
    container.creportfile = reportFile;
    m_files->queue(QString()); // the user cancels the file dialog
    QVERIFY(!container.processreport());
    // A failed QCOMPARE leaves the function, so the at(0) calls below are reached only when there
    // is exactly one prompt.
    QCOMPARE(m_prompter->asked().size(), 1);
    QCOMPARE(m_prompter->asked().at(0).text, text);
    QCOMPARE(m_prompter->asked().at(0).title, title);
    QCOMPARE(int(m_prompter->asked().at(0).icon), icon);
    QVERIFY(m_windows.seen.isEmpty());
    // A refused run must not leave a file behind, not even an empty one.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("pdfs"))).entryList(QDir::Files).size(), 0);
}

void CntprintTest::previewDestinations_data()
{
    QTest::addColumn<int>("destination");
    QTest::newRow("preview") << int(cntprint::Preview);
    QTest::newRow("printer goes through the preview") << int(cntprint::Printer);
}

// Both destinations end in one maximised preview. The watcher closes it with reject(), and
// processreport still has to report success.
void CntprintTest::previewDestinations()
{
    QFETCH(int, destination);
    fillPrintSet(3);
    cntprint container(m_session);
    container.setDestination(destination);
    container.creportfile = QStringLiteral("sessionlist");
    QVERIFY(container.processreport());
    QCOMPARE(m_windows.seen, QStringList{QStringLiteral("reportpreview")});
    QVERIFY(m_windows.previewMaximised);
    QVERIFY(m_prompter->asked().isEmpty());
}

// "pdfs/list.txt" has its extension replaced and "pdfs/list" gets one added; both end as
// pdfs/list.pdf.
void CntprintTest::pdfViewerAndExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("openViewer");
    QTest::addColumn<QString>("written");
    QTest::newRow("txt written as pdf, viewer") << "pdfs/list.txt" << true << "pdfs/list.pdf";
    QTest::newRow("no extension, no viewer") << "pdfs/list" << false << "pdfs/list.pdf";
}

void CntprintTest::pdfViewerAndExtension()
{
    QFETCH(QString, typed);
    QFETCH(bool, openViewer);
    QFETCH(QString, written);
    fillPrintSet(2);
    cntprint container(m_session);
    container.setDestination(cntprint::Pdf);
    // The box can be used once PDF is the destination; destinationChangeClearsFileName shows it
    // disabled on a fresh container.
    QVERIFY(container.chkOpenViewer->isEnabled());
    container.chkOpenViewer->setChecked(openViewer);
    container.creportfile = QStringLiteral("sessionlist");
    m_files->queue(m_dir->filePath(typed));
    QVERIFY(container.processreport());
    const QString expected = QFileInfo(m_dir->filePath(written)).absoluteFilePath();
    // QFileInfo gives size 0 for a missing file, so this covers both existence and content.
    QVERIFY(QFileInfo(expected).size() > 0);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("pdfs/list.txt"))));
    QCOMPARE(m_opened, openViewer ? QStringList{expected} : QStringList{});
    // The chosen name is dropped after the run and cannot carry over into the next one.
    QVERIFY(container.cfilename.isEmpty());
}

// The report's choices reach doreport through context names, since its one argument is the
// session. With plrandomfilename set, no file dialog comes up, and the watcher reads the message
// window's fields before closing it.
void CntprintTest::pdfWithEmailOpensNewMessage()
{
    fillPrintSet(2);
    ContextScope scope;
    scope.declare(QStringLiteral("pcSubject"), QStringLiteral("Invoice Attached"));
    scope.declare(QStringLiteral("pcRecipients"), QStringLiteral("band@example.com, manager@example.com"));
    scope.declare(QStringLiteral("pcReport"), QStringLiteral("sessionlist"));
    scope.declare(QStringLiteral("plpdf"), true);
    scope.declare(QStringLiteral("plemail"), true);
    scope.declare(QStringLiteral("plrandomfilename"), true);
    doreport(m_session);
    QVERIFY(m_opened.isEmpty()); // never a viewer, though the box is ticked
    QCOMPARE(m_windows.seen, QStringList{QStringLiteral("frmemail")});
    QCOMPARE(m_windows.emailTo, QStringLiteral("band@example.com, manager@example.com"));
    QCOMPARE(m_windows.emailSubject, QStringLiteral("Invoice Attached"));
    QCOMPARE(m_windows.emailAttachments.size(), 1);
    QVERIFY(QFileInfo(m_windows.emailAttachments.at(0)).size() > 0);
    // The test does not declare this name itself, so finding it here would mean the run had left
    // its attachment for a later message window.
    QVERIFY(!context::isDeclared(QStringLiteral("pcAttachment")));
}

void CntprintTest::randomFileNameAsksNothing()
{
    fillPrintSet(2);
    ContextScope scope;
    scope.declare(QStringLiteral("pcReport"), QStringLiteral("sessionlist"));
    scope.declare(QStringLiteral("plpdf"), true);
    scope.declare(QStringLiteral("plrandomfilename"), true);
    doreport(m_session);
    QVERIFY(m_files->asked().isEmpty());
    QVERIFY(m_prompter->asked().isEmpty());
    // init made this folder empty, so a single PDF in it can only come from this run.
    const QStringList written = QDir(m_dir->filePath(QStringLiteral("temp"))).entryList({QStringLiteral("*.pdf")});
    QCOMPARE(written.size(), 1);
    QCOMPARE(m_opened, QStringList{QDir(m_dir->filePath(QStringLiteral("temp"))).absoluteFilePath(written.at(0))});
}

void CntprintTest::dialogStartsInPdfFolderAndRemembersIt()
{
    fillPrintSet(2);
    // Taken before the run, to show afterwards that the dialog's folder did not become the
    // process's working directory.
    const QString before = QDir::currentPath();
    ContextScope scope;
    scope.declare(QStringLiteral("pcReport"), QStringLiteral("sessionlist"));
    scope.declare(QStringLiteral("plpdf"), true);
    m_files->queue(m_dir->filePath(QStringLiteral("elsewhere/mine.pdf")));
    doreport(m_session);
    QCOMPARE(m_files->asked().size(), 1);
    QCOMPARE(m_files->asked().at(0).kind, FileRequest::Kind::Save);
    QCOMPARE(m_files->asked().at(0).path, QFileInfo(m_dir->filePath(QStringLiteral("pdfs"))).canonicalFilePath());
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("elsewhere/mine.pdf"))));
    const QString remembered = QFileInfo(m_dir->filePath(QStringLiteral("elsewhere"))).absoluteFilePath();
    QCOMPARE(context::text(QStringLiteral("gcLastPDFPath")), remembered);
    // A new container takes its start folder from the remembered value as soon as it is
    // constructed.
    cntprint next(m_session);
    QCOMPARE(next.cpdfpath, remembered);
}

void CntprintTest::excelExportWritesWorkbook()
{
    fillPrintSet(5);
    cntprint container(m_session);
    container.setDestination(cntprint::Excel);
    container.creportfile = QStringLiteral("sessionlist");
    // The typed name ends in .pdf, yet the export has to write pdfs/rows.xls.
    m_files->queue(m_dir->filePath(QStringLiteral("pdfs/rows.pdf")));
    QVERIFY(container.processreport());
    const QString workbook = QFileInfo(m_dir->filePath(QStringLiteral("pdfs/rows.xls"))).absoluteFilePath();
    // This lower bound rules out an empty or tiny file; the cells themselves are not read back.
    QVERIFY(QFileInfo(workbook).size() >= 4096);
    QCOMPARE(m_opened, QStringList{workbook});
}

void CntprintTest::destinationChangeClearsFileName()
{
    cntprint container(m_session);
    QCOMPARE(container.Lblbase1->text(), QStringLiteral("Send Report To:"));
    QCOMPARE(container.Cboprint->count(), 4);
    QCOMPARE(container.Cboprint->itemText(3), QStringLiteral("Export to Excel"));
    QVERIFY(container.chkOpenViewer->isChecked());
    // The box starts ticked but disabled, and choosing Excel further down enables it.
    QVERIFY(!container.chkOpenViewer->isEnabled());
    container.cfilename = QStringLiteral("keep.pdf");
    // Setting Preview on a fresh container keeps the file name, while the move to Excel clears it,
    // so a PDF name cannot be carried into an export.
    container.setDestination(cntprint::Preview);
    QCOMPARE(container.cfilename, QStringLiteral("keep.pdf"));
    container.setDestination(cntprint::Excel);
    QVERIFY(container.cfilename.isEmpty());
    QVERIFY(container.chkOpenViewer->isEnabled());
}

void CntprintTest::selectedCursorRestored()
{
    fillPrintSet(2);
    // Creates a second cursor and then selects tmpPrint again, so the check after doreport
    // compares with a known selection. The alias comes back in lower case.
    m_session.create(QStringLiteral("artist"), {QStringLiteral("artist_nme")});
    m_session.select(QStringLiteral("tmpPrint"));
    ContextScope scope;
    scope.declare(QStringLiteral("pcReport"), QStringLiteral("sessionlist"));
    doreport(m_session);
    QCOMPARE(m_session.selectedAlias(), QStringLiteral("tmpprint"));
    QCOMPARE(m_windows.seen, QStringList{QStringLiteral("reportpreview")});
}

void CntprintTest::forClauseFiltersPreview()
{
    fillPrintSet(3);
    ContextScope scope;
    // One container runs twice under two clauses. 'Nobody' leaves no rows and gives the refusal;
    // 'Artist 2' leaves one and gives the preview. So the clause has to be read on each run and
    // not once at construction.
    scope.declare(QStringLiteral("pcForClause"), QStringLiteral("artist_nme = 'Nobody'"));
    cntprint container(m_session);
    container.creportfile = QStringLiteral("sessionlist");
    QVERIFY(!container.processreport());
    // value(0) gives an empty message when nothing was asked, so a missing prompt shows up as a
    // text mismatch.
    QCOMPARE(m_prompter->asked().value(0).text, QStringLiteral("No matching records found."));
    context::set(QStringLiteral("pcForClause"), QStringLiteral("artist_nme = 'Artist 2'"));
    QVERIFY(container.processreport());
    QCOMPARE(m_windows.seen.size(), 1);
}

void CntprintTest::toolbarDisabledDuringOutput()
{
    fillPrintSet(2);
    auto *toolbar = new xtbr(QStringLiteral("Main"));
    toolbar->addButton(QStringLiteral("cmdSessions"), QStringLiteral("Sessions"), QIcon());
    toolbar->addButton(QStringLiteral("cmdExit"), QStringLiteral("Exit"), QIcon());
    // Installs the toolbar for both the output code and the watcher, which looks it up on each
    // tick.
    app::setOtoolbar(toolbar);
    ContextScope scope;
    scope.declare(QStringLiteral("pcReport"), QStringLiteral("sessionlist"));
    doreport(m_session);
    QCOMPARE(m_windows.seen, QStringList{QStringLiteral("reportpreview")});
    // While the preview is open, only cmdExit may be enabled; the next check shows that
    // cmdSessions is enabled again after the run.
    QCOMPARE(m_windows.toolbarWhileOpen, QStringList{QStringLiteral("cmdExit")});
    QVERIFY(toolbar->button(QStringLiteral("cmdSessions"))->isEnabled());
    // The global pointer is cleared before the toolbar is scheduled for deletion, so no later tick
    // can reach it.
    app::setOtoolbar(nullptr);
    toolbar->deleteLater();
}

// The macro supplies main with a QApplication, which the widgets need. The .moc include has to
// follow because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(CntprintTest)
#include "tst_cntprint.moc"
