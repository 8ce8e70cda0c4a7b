#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "framework/context/contextvalues.h"
#include "framework/dialogs/scriptedfilechooser.h"
#include "output/email/frmemail.h"
#include "output/engine/memoryrows.h"
#include "output/engine/reportbuilder.h"
#include "output/engine/shippedlayouts.h"
#include "output/print/cntprint.h"
#include "output/print/memoryprintsession.h"
#include "output/print/outputhooks.h"
#include "output/print/reportpreview.h"
#include "tempworkdir.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace bw;
using namespace bw::output;
using bw::test::TempWorkDir;

namespace {

// Runs `step` on the modal window once it shows; the step closes it.
QPointer<QTimer> whenModal(const std::function<bool(QWidget *)> &step)
{
    // The timer keeps firing inside the modal window's own event loop, which is what lets the step
    // run while the caller is blocked. A step that returns false is tried again 20 ms later, for
    // instance while another window is still in front. After true the timer deletes itself and the
    // returned QPointer becomes null.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && step(modal)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
    return timer;
}

} // namespace

// Qt Test calls init before and cleanup after each test slot, so the members start fresh for each
// test.
class ReportPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstPageAtOnceRestLater();
    void savePdfStartsInPdfFolderAndRemembers();
    void exportToExcelWritesThePrintSet();
    void emailAsPdfOpensNewMessage();
    void faultyLayoutIsToldNotShown();

private:
    void fill(int rows);
    // Opens the preview through the print container and runs `inside`
    // with it; then closes it.
    void throughPreview(const std::function<void(ReportPreview *)> &inside);

    std::unique_ptr<TempWorkDir> m_dir;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
    std::unique_ptr<ScopedScriptedFileChooser> m_files;
    // Handed to cntprint by the tests. It lives as long as the test object, so cleanup has to
    // close tmpPrint between tests.
    MemoryPrintSession m_session;
    QStringList m_opened;
};

void ReportPreviewTest::init()
{
    m_dir = std::make_unique<TempWorkDir>();
    for (const char *folder : {"reports", "custom", "temp", "pdfs", "elsewhere"})
        QDir(m_dir->path()).mkpath(QString::fromLatin1(folder));
    AppFolders &f = appFolders();
    f.progpath = m_dir->path();
    f.reptpath = m_dir->filePath(QStringLiteral("reports"));
    f.custpath = m_dir->filePath(QStringLiteral("custom"));
    f.temppath = m_dir->filePath(QStringLiteral("temp"));
    f.pdfspath = m_dir->filePath(QStringLiteral("pdfs"));
    QString error;
    // The shipped layouts, among them sessionlist.frx, go into the temporary reports folder. The
    // tests then print with the real layout unless they write their own into custom.
    QVERIFY(shippedlayouts::install(f.reptpath, &error));
    m_prompter = std::make_unique<ScopedScriptedPrompter>();
    m_files = std::make_unique<ScopedScriptedFileChooser>();
    m_opened.clear();
    // Records the path instead of starting a viewer, and reports success to the caller.
    hooks().openFile = [this](const QString &path) {
        m_opened.append(path);
        return true;
    };
    // An earlier test may have left its last folder here. Clearing it makes the save dialog start
    // in pdfspath again.
    context::set(QStringLiteral("gcLastPDFPath"), QVariant());
}

void ReportPreviewTest::cleanup()
{
    m_files.reset();
    // The openFile hook captures this test object, so it is dropped as soon as the test is over.
    resetHooks();
    m_prompter.reset();
    m_session.close(QStringLiteral("tmpPrint"));
    m_dir.reset();
    // The paths point into the directory just removed, so they go back to their defaults.
    appFolders() = AppFolders();
}

void ReportPreviewTest::fill(int rows)
{
    MemoryRows &print = m_session.create(QStringLiteral("tmpPrint"), {QStringLiteral("artist_nme"),
                                                                      QStringLiteral("sess_dte")});
    // The day stays within 1 to 28, valid in any month: i = 27 gives 28, and i = 28 wraps round to
    // 1.
    for (int i = 1; i <= rows; ++i)
        print.append({QStringLiteral("Artist %1").arg(i), QDate(2026, 5, i % 28 + 1)});
}

void ReportPreviewTest::throughPreview(const std::function<void(ReportPreview *)> &inside)
{
    bool seen = false;
    // Armed before processreport, which does not return until the preview is closed. A window of
    // another type gives false and the wait goes on.
    whenModal([&](QWidget *modal) {
        auto *preview = qobject_cast<ReportPreview *>(modal);
        if (!preview)
            return false;
        seen = true;
        // A failing QVERIFY inside the callback returns from the callback only. The reject below
        // still closes the preview, so processreport can end.
        inside(preview);
        preview->reject();
        return true;
    });
    cntprint container(m_session);
    container.creportfile = QStringLiteral("sessionlist");
    QVERIFY(container.processreport());
    // Without this a print run that opened no preview would pass with the checks in inside never
    // made.
    QVERIFY(seen);
}

void ReportPreviewTest::firstPageAtOnceRestLater()
{
    MemoryRows rows({QStringLiteral("artist_nme")});
    // 3000 rows make enough pages that the layout is still unfinished when the constructor
    // returns.
    for (int i = 0; i < 3000; ++i)
        rows.append({QStringLiteral("Artist %1").arg(i)});
    QString error;
    auto report = buildReport(appFolders().reptpath + QStringLiteral("/sessionlist.frx"), rows, QStringLiteral("Session List"), &error);
    QVERIFY2(report, qPrintable(error));
    ReportPreview preview(*report, QStringLiteral("Session List"), {});
    // Shown with its first page before the others are laid out.
    QVERIFY(!report->layoutComplete());
    QVERIFY(preview.view->pageCount() >= 1);
    // The plus sign marks a page total that is still growing; it gives way to the final number
    // once the layout is complete.
    QVERIFY(preview.view->pageText().endsWith(QLatin1Char('+')));
    // The preview is not shown in this test, so isVisible would be false in any case. isVisibleTo
    // tells whether the button would show along with its window.
    QVERIFY(!preview.cmdSavePdf->isVisibleTo(&preview));
    QTRY_VERIFY_WITH_TIMEOUT(report->layoutComplete(), 60000);
    QTRY_COMPARE(preview.view->pageText(), QStringLiteral("Page 1 of %1").arg(report->pageCount()));
    // showPage counts from 0 while the label counts from 1. In the next line a single arg call
    // fills both %1 places.
    preview.view->showPage(report->pageCount() - 1);
    QCOMPARE(preview.view->pageText(), QStringLiteral("Page %1 of %1").arg(report->pageCount()));
}

void ReportPreviewTest::savePdfStartsInPdfFolderAndRemembers()
{
    fill(5);
    // The scripted answer must be waiting before the click, since the chooser is asked during it.
    m_files->queue(m_dir->filePath(QStringLiteral("elsewhere/list.pdf")));
    throughPreview([](ReportPreview *preview) {
        QVERIFY(preview->cmdSavePdf->isVisibleTo(preview));
        preview->cmdSavePdf->click();
    });
    QCOMPARE(m_files->asked().size(), 1);
    // The chooser was opened on the configured PDF folder, although the answer lies elsewhere.
    // Afterwards gcLastPDFPath holds the folder of the chosen file.
    QCOMPARE(m_files->asked().at(0).path, QFileInfo(m_dir->filePath(QStringLiteral("pdfs"))).canonicalFilePath());
    const QString written = QFileInfo(m_dir->filePath(QStringLiteral("elsewhere/list.pdf"))).absoluteFilePath();
    QVERIFY(QFileInfo(written).size() > 0);
    QCOMPARE(m_opened, QStringList{written});
    QCOMPARE(context::text(QStringLiteral("gcLastPDFPath")), QFileInfo(written).absolutePath());
}

void ReportPreviewTest::exportToExcelWritesThePrintSet()
{
    fill(7);
    // The name is given without an extension; the export is expected to add .xls.
    m_files->queue(m_dir->filePath(QStringLiteral("pdfs/rows")));
    throughPreview([](ReportPreview *preview) { preview->cmdExcel->click(); });
    const QString workbook = QFileInfo(m_dir->filePath(QStringLiteral("pdfs/rows.xls"))).absoluteFilePath();
    QVERIFY(QFileInfo(workbook).size() > 0);
    QCOMPARE(m_opened, QStringList{workbook});
    bool ok = false;
    const QByteArray out = bw::test::runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,xlrd; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                        "print(s.nrows, s.cell_value(1,0), s.cell_value(7,0))"),
         workbook},
        &ok);
    QVERIFY2(ok, out.constData());
    // Eight rows are one heading row plus the seven data rows, so with xlrd counting from 0 the
    // cells in rows 1 and 7 are the first and last artist.
    QCOMPARE(out.trimmed(), QByteArray("8 Artist 1 Artist 7"));
}

void ReportPreviewTest::emailAsPdfOpensNewMessage()
{
    fill(3);
    QStringList attachments;
    throughPreview([&attachments](ReportPreview *preview) {
        // A second watcher is armed inside the first, before the click that opens the mail window
        // and blocks. While the preview is still in front its cast fails and it waits. The mail
        // window has to be rejected first, so that click returns and throughPreview can close the
        // preview.
        whenModal([&attachments](QWidget *modal) {
            auto *mail = qobject_cast<frmemail *>(modal);
            if (!mail)
                return false;
            for (int i = 0; i < mail->lstAttachments->count(); ++i)
                attachments.append(mail->lstAttachments->item(i)->data(Qt::UserRole).toString());
            mail->reject();
            return true;
        });
        preview->cmdEmail->click();
    });
    QCOMPARE(attachments.size(), 1);
    // The attachment is a real file in the temp folder, and the chooser log below confirms that no
    // file name was asked for.
    QCOMPARE(QFileInfo(attachments.at(0)).absolutePath(), QFileInfo(m_dir->filePath(QStringLiteral("temp"))).absoluteFilePath());
    QVERIFY(QFileInfo(attachments.at(0)).size() > 0);
    QVERIFY(m_files->asked().isEmpty());
    QVERIFY(m_opened.isEmpty()); // an e-mailed PDF never opens a viewer
}

void ReportPreviewTest::faultyLayoutIsToldNotShown()
{
    fill(12);
    // A layout in custom takes the place of the installed one of the same name, so this faulty
    // text is what gets printed.
    m_dir->write(QStringLiteral("custom/sessionlist.frx"), "<table>{{#rows}}<trF<th>{{artist_nme}}</th></tr>{{/rows}}</table>");
    bool shown = false;
    // Here the watcher is a safeguard: if a window did open, it would be closed so the test cannot
    // hang, and shown would record whether it was the preview.
    const QPointer<QTimer> watch = whenModal([&shown](QWidget *modal) {
        shown = qobject_cast<ReportPreview *>(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        return true;
    });
    cntprint container(m_session);
    container.creportfile = QStringLiteral("sessionlist");
    QVERIFY(!container.processreport());
    QVERIFY(!shown);
    QCOMPARE(m_prompter->asked().size(), 1);
    QCOMPARE(m_prompter->asked().at(0).title, QStringLiteral("Error"));
    // The faulty tag sits in the repeated section, so the 12 rows from fill give the 12 elements
    // in the message.
    QVERIFY2(m_prompter->asked().at(0).text.startsWith(
                 QStringLiteral("Error: The body of the report layout sessionlist.frx cannot be laid out: 12 elements")),
             qPrintable(m_prompter->asked().at(0).text));
    // No window is expected, so the timer would go on firing with a reference to the local
    // variable shown. Had it run its step, the QPointer would be null by now or the deletion still
    // pending, and delete accepts both.
    delete watch.data();
}

QTEST_MAIN(ReportPreviewTest)
#include "tst_reportpreview.moc"
