/*
 * Edits a report layout beside a preview that follows the typing. A text change marks the layout
 * as changed and starts a delay, after which refreshPreview prepares the report on the window's
 * thread and leaves the page layout to a detached thread. The finished images come back through a
 * queued call to previewDone, which drops those of an older generation. m_current names the open
 * layout, and m_changed decides whether leaving it asks about saving.
 */
#include "output/designer/frmreportdesigner.h"
#include "ui_frmreportdesigner.h"

#include "data/core/prompt.h"
#include "output/designer/samplerows.h"
#include "output/engine/bandedreport.h"
#include "output/engine/pagesource.h"
#include "output/engine/reportrecords.h"
#include "output/print/reportpreview.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>

#include <thread>

namespace bw::output {

// One preview being laid out: its sample rows and report, shared with the
// thread that lays it out, so that an outdated one can be cancelled and
// left to end on its own.
struct PreviewJob {
    // The report is built over these rows, so they are declared first and therefore destroyed
    // after it.
    SampleData sample;
    std::unique_ptr<BandedReport> report;
};

namespace {

// Width of the preview's page images.
constexpr int PreviewWidth = 900;
// Pages of sample rows shown; a layout printing more shows the first.
constexpr int PreviewPages = 20;

} // namespace

frmreportdesigner::frmreportdesigner(const QString &customFolder, const QString &reportsFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_store(customFolder, reportsFolder)
{
    // The ui object only holds pointers and may go after the constructor; the widgets themselves
    // belong to the window.
    Ui::frmreportdesigner ui;
    ui.setupUi(this);
    lstLayouts = ui.lstLayouts;
    edtTemplate = ui.edtTemplate;
    preview = ui.preview;
    lblState = ui.lblState;
    cmdSave = ui.cmdSave;
    cmdRevert = ui.cmdRevert;
    // The desktop's fixed-width font, known only when the program runs.
    edtTemplate->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // Each change restarts the 400 ms, so the preview waits for a pause: keys at 0, 300 and 600 ms
    // give one refresh at 1000 ms.
    m_delay.setSingleShot(true);
    m_delay.setInterval(400);
    connect(&m_delay, &QTimer::timeout, this, &frmreportdesigner::refreshPreview);
    connect(edtTemplate, &QPlainTextEdit::textChanged, this, [this] {
        m_changed = true;
        m_delay.start();
    });
    connect(lstLayouts, &QListWidget::itemSelectionChanged, this, &frmreportdesigner::layoutChosen);
    connect(cmdSave, &QPushButton::clicked, this, &frmreportdesigner::dosave);
    connect(cmdRevert, &QPushButton::clicked, this, &frmreportdesigner::dorevert);
    fillList();
}

frmreportdesigner::~frmreportdesigner()
{
    // The thread isn't waited for; its own share of the job keeps rows and report alive until it
    // ends.
    if (m_job)
        m_job->report->cancel();
}

void frmreportdesigner::fillList()
{
    // Clearing and reselecting would otherwise signal a selection change and call layoutChosen in
    // the middle of the rebuild.
    const QSignalBlocker block(lstLayouts);
    lstLayouts->clear();
    for (const QString &name : m_store.names()) {
        auto *item
            = new QListWidgetItem(m_store.isCustomised(name) ? tr("%1 (customised)").arg(name) : name, lstLayouts);
        // The plain name is kept apart, as the shown text may carry the customised mark.
        item->setData(Qt::UserRole, name);
        if (name == m_current)
            lstLayouts->setCurrentItem(item);
    }
}

void frmreportdesigner::layoutChosen()
{
    const auto *item = lstLayouts->currentItem();
    if (!item || item->data(Qt::UserRole).toString() == m_current)
        return;
    if (!checkForChanges()) {
        // After Cancel or a failed save the selection has already moved on, so the list is rebuilt
        // to select m_current again.
        fillList();
        return;
    }
    open(item->data(Qt::UserRole).toString());
}

bool frmreportdesigner::checkForChanges()
{
    if (!m_changed || m_current.isEmpty())
        return true;
    const Answer answer = prompt::messagebox(tr("Save the changes to %1?").arg(m_current), tr("Report Designer"),
                                             Icon::Question, Buttons::YesNoCancel);
    if (answer == Answer::Cancel)
        return false;
    // A failed save counts like Cancel, so the edits stay in the editor.
    return answer == Answer::No || dosave();
}

bool frmreportdesigner::open(const QString &name)
{
    QString text;
    QString error;
    // Loading comes before any change of state: on failure the open layout and its edits remain.
    if (!m_store.load(name, &text, &error)) {
        prompt::messagebox(error, tr("Report Designer"), Icon::Exclamation);
        return false;
    }
    m_current = name;
    {
        // Filling the editor isn't an edit; its textChanged signal would set m_changed and start
        // the delay.
        const QSignalBlocker block(edtTemplate);
        edtTemplate->setPlainText(text);
    }
    m_changed = false;
    cmdRevert->setEnabled(m_store.isCustomised(name) && m_store.hasShipped(name));
    fillList();
    return refreshPreview();
}

bool frmreportdesigner::dosave()
{
    QString error;
    if (!m_store.save(m_current, edtTemplate->toPlainText(), &error)) {
        prompt::messagebox(error, tr("Report Designer"), Icon::Exclamation);
        return false;
    }
    m_changed = false;
    cmdRevert->setEnabled(m_store.hasShipped(m_current));
    fillList();
    lblState->setText(tr("Saved to %1").arg(m_store.customPath(m_current)));
    return true;
}

bool frmreportdesigner::dorevert()
{
    if (prompt::messagebox(tr("Remove your copy of %1 and use the shipped layout again?").arg(m_current),
                           tr("Report Designer"), Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return false;
    QString error;
    if (!m_store.revert(m_current, &error)) {
        prompt::messagebox(error, tr("Report Designer"), Icon::Exclamation);
        return false;
    }
    const QString name = m_current;
    // With no current name, a failed open leaves nothing that checkForChanges would ask to save.
    m_current.clear();
    return open(name);
}

bool frmreportdesigner::refreshPreview()
{
    if (m_job) {
        m_job->report->cancel();
        m_job.reset();
    }
    // Counted up even when the template then proves malformed, so results of the preview before it
    // are outdated in any case.
    const int generation = ++m_generation;
    const QString text = edtTemplate->toPlainText();
    auto job = std::make_shared<PreviewJob>();
    job->sample = sampleDataFor(text);
    // The current rows are read while the report is made, here.
    for (auto it = job->sample.records.cbegin(); it != job->sample.records.cend(); ++it)
        records::set(it.key(), it.value());
    ReportLayout layout = ReportLayout::parse(text);
    layout.name = m_current;
    job->report = std::make_unique<BandedReport>(std::move(layout), job->sample.rows, m_current, m_current);
    for (auto it = job->sample.records.cbegin(); it != job->sample.records.cend(); ++it)
        records::remove(it.key());
    QString error;
    if (!job->report->prepare(&error)) {
        lblState->setText(error);
        return false;
    }
    // Set only once prepare has succeeded, so malformed text leaves no running job and the earlier
    // pages stay on show.
    m_job = job;
    lblState->setText(tr("Laying out the preview..."));
    QPointer<frmreportdesigner> window(this);
    std::thread([job, generation, window] {
        std::vector<QImage> pages;
        QString why;
        const int count = job->report->layOutPages(PreviewPages);
        if (count < 0) {
            why = job->report->errorString();
        } else {
            for (int i = 0; i < count && !job->report->cancelled(); ++i)
                pages.push_back(pageImage(*job->report, i, PreviewWidth));
        }
        if (job->report->cancelled())
            return;
        QMetaObject::invokeMethod(
            window, [window, generation, pages = std::move(pages), why]() mutable {
                if (window)
                    window->previewDone(generation, std::move(pages), why);
            },
            Qt::QueuedConnection);
    }).detach();
    return true;
}

bool frmreportdesigner::previewRunning() const
{
    return m_job != nullptr;
}

void frmreportdesigner::previewDone(int generation, std::vector<QImage> pages, QString error)
{
    // Cancelling can come after the thread's last check, with its result already queued. If that
    // was generation 4 and m_generation is now 5, the pages are dropped here.
    if (generation != m_generation)
        return; // an outdated preview
    // Both values are read before the reset below gives up the window's share of the job.
    const int rows = m_job ? m_job->sample.rows.rowCount() : 0;
    const bool complete = m_job && m_job->report->layoutComplete();
    m_job.reset();
    if (!error.isEmpty()) {
        lblState->setText(error);
        return;
    }
    m_pages = std::move(pages);
    // Pages are scaled from the stored images, without laying out again; an index outside them
    // gives an empty image.
    preview->setSource([this](int index, int width) {
        if (index < 0 || index >= int(m_pages.size()))
            return QImage();
        return m_pages[size_t(index)].scaledToWidth(width, Qt::SmoothTransformation);
    }, int(m_pages.size()), complete);
    lblState->setText(tr("%1 sample rows, %2 pages").arg(rows).arg(m_pages.size()));
}

void frmreportdesigner::closeEvent(QCloseEvent *event)
{
    if (checkForChanges())
        event->accept();
    else
        event->ignore();
}

} // namespace bw::output
