/*
 * Shows a report page by page in a modal window while the rest of it is still being laid out.
 * ReportPreview lays out one page, gives its PageView a function that paints pages, and lets a
 * timer extend the layout and raise the view's page count. PageView holds the current page and
 * asks for a new image when the page or window size changes. Printing and the file actions start
 * from the dialog's buttons.
 */
#include "output/print/reportpreview.h"

#include "data/core/prompt.h"
#include "output/engine/pagesource.h"
#include "output/print/outputhooks.h"
#include "output/print/reportprogress.h"
#include "ui_reportpreview.h"

#include <QCoreApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace bw::output {

namespace {
// Pages laid out per step of the background layout.
constexpr int PagesPerStep = 20;
} // namespace

PageView::PageView(QWidget *parent)
    : QWidget(parent)
    , cmdPrevious(new QPushButton(tr("< &Previous")))
    , cmdNext(new QPushButton(tr("&Next >")))
    , lblPage(new QLabel)
    , m_area(new QScrollArea)
    , m_image(new QLabel)
{
    cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    lblPage->setObjectName(QStringLiteral("lblPage"));
    m_image->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership of the label, and the layouts below give the other widgets
    // their parent.
    m_area->setWidget(m_image);
    m_area->setWidgetResizable(true);
    m_area->setBackgroundRole(QPalette::Dark);
    m_area->setAccessibleName(tr("Page"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(cmdPrevious);
    bar->addWidget(lblPage);
    bar->addWidget(cmdNext);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_area, 1);
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
}

// Goes back to the first page. The source is stored before the count is set, because setPageCount
// may already paint.
void PageView::setSource(PageImage image, int pages, bool countComplete)
{
    m_source = std::move(image);
    m_page = 0;
    setPageCount(pages, countComplete);
    refresh();
}

// Updates the label and buttons for the current page, and is called repeatedly as the layout
// grows.
void PageView::setPageCount(int pages, bool countComplete)
{
    // Read before m_complete is overwritten, to catch the one change from unknown to known.
    const bool lastWasUnknown = !m_complete;
    m_pages = pages;
    m_complete = countComplete;
    lblPage->setText(pageText());
    cmdPrevious->setEnabled(m_page > 0);
    cmdNext->setEnabled(m_page + 1 < m_pages);
    // The footer names the page count once it is known.
    if (lastWasUnknown && countComplete)
        refresh();
}

// A plus sign marks a total that may still grow: on the first page with 21 pages known so far it
// reads Page 1 of 21+.
QString PageView::pageText() const
{
    if (m_pages == 0)
        return QCoreApplication::translate("bw::reportpreview", "No pages");
    return QCoreApplication::translate("bw::reportpreview", "Page %1 of %2%3").arg(m_page + 1).arg(m_pages).arg(m_complete ? QString() : QStringLiteral("+"));
}

void PageView::showPage(int index)
{
    // Indexes outside the known pages are ignored, so a page not yet laid out cannot be reached.
    if (index < 0 || index >= m_pages)
        return;
    m_page = index;
    // The count is unchanged; the call renews the label and buttons for the new page.
    setPageCount(m_pages, m_complete);
    refresh();
    m_area->verticalScrollBar()->setValue(0);
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Pages are painted to fit the width, so a new size needs a new image.
    refresh();
}

void PageView::refresh()
{
    if (!m_source || m_pages == 0) {
        m_image->clear();
        return;
    }
    // Leaves 24 pixels of the viewport free and never asks for less than 200: a 1024 pixel
    // viewport gives 1000, a 150 pixel one gives 200.
    const int width = qMax(200, m_area->viewport()->width() - 24);
    const QImage image = m_source(m_page, width);
    m_image->setPixmap(QPixmap::fromImage(image));
}

ReportPreview::ReportPreview(PageSource &report, const QString &title, Actions actions, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_title(title)
    , m_actions(std::move(actions))
{
    Ui::ReportPreview ui;
    ui.setupUi(this);
    view = ui.view;
    cmdPrint = ui.cmdPrint;
    cmdSavePdf = ui.cmdSavePdf;
    cmdExcel = ui.cmdExcel;
    cmdEmail = ui.cmdEmail;
    cmdClose = ui.cmdClose;
    setWindowTitle(title);
    // Buttons without an action are hidden; calling an empty std::function from their handlers
    // would throw.
    cmdSavePdf->setVisible(bool(m_actions.savePdf));
    cmdExcel->setVisible(bool(m_actions.exportExcel));
    cmdEmail->setVisible(bool(m_actions.emailPdf));
    connect(cmdPrint, &QPushButton::clicked, this, &ReportPreview::print);
    connect(cmdSavePdf, &QPushButton::clicked, this, [this] { m_actions.savePdf(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { m_actions.exportExcel(); });
    connect(cmdEmail, &QPushButton::clicked, this, [this] { m_actions.emailPdf(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // The first page at once; the rest while the window is shown.
    const int first = m_report.layOutPages(1);
    // A negative count means the layout failed; the view then gets 0 pages.
    m_failed = first < 0;
    view->setSource([this](int index, int width) { return pageImage(index, width); }, qMax(first, 0),
                    m_report.layoutComplete());
    // Must follow setSource, which writes its own text into the label.
    if (m_failed)
        view->lblPage->setText(m_report.errorString());
    // With interval 0 the timer fires whenever the event loop is idle, so layout proceeds between
    // user actions once the dialog runs.
    m_layout.setInterval(0);
    connect(&m_layout, &QTimer::timeout, this, &ReportPreview::layOutMore);
    if (!m_failed && !m_report.layoutComplete())
        m_layout.start();
}

void ReportPreview::layOutMore()
{
    // The argument is a total, not an increment: from 1 known page the steps ask for 21, then 41.
    const int known = m_report.layOutPages(view->pageCount() + PagesPerStep);
    // The page count is left alone, so pages laid out earlier can still be viewed.
    if (known < 0) {
        m_failed = true;
        m_layout.stop();
        view->lblPage->setText(m_report.errorString());
        return;
    }
    view->setPageCount(known, m_report.layoutComplete());
    if (m_report.layoutComplete())
        m_layout.stop();
}

QImage ReportPreview::pageImage(int index, int width)
{
    // The qualifier is needed: unqualified, the name would find this member function instead.
    return output::pageImage(m_report, index, width);
}

bool ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    // Done before the chooser opens, so the user's choices are made on a printer that is already
    // set up.
    setUpPage(printer);
    if (!hooks().choosePrinter(printer))
        return false;
    ReportProgress note(tr("Printing..."));
    QString error;
    if (!printPages(m_report, printer, &error, note.callback())) {
        // Drops the print job after a failure or a cancel; only a failure is worth a message, as
        // the user knows about the cancel.
        printer.abort();
        if (!note.cancelled())
            prompt::messagebox(QCoreApplication::translate("bw::reportpreview", "Error: %1").arg(error), tr("Error"), Icon::Stop);
        return false;
    }
    return true;
}

void showPreview(PageSource &report, const QString &title, ReportPreview::Actions actions)
{
    ReportPreview dialog(report, title, std::move(actions), QApplication::activeWindow());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // Blocks until the window closes, so the report and whatever the actions refer to need to live
    // just as long as this call.
    dialog.exec();
}

} // namespace bw::output
