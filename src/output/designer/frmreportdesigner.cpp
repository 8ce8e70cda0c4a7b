#include "output/designer/frmreportdesigner.h"

#include "data/core/prompt.h"
#include "output/designer/samplerows.h"
#include "output/engine/bandedreport.h"
#include "output/engine/pagesource.h"
#include "output/engine/reportrecords.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace bw::output {

frmreportdesigner::frmreportdesigner(const QString &customFolder, const QString &reportsFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_store(customFolder, reportsFolder)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmreportdesigner"));
    setWindowTitle(QStringLiteral("Report Designer"));
    setUpPage(*m_printer);
    lstLayouts = new QListWidget;
    edtTemplate = new QPlainTextEdit;
    edtTemplate->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edtTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview = new QPrintPreviewWidget(m_printer.get());
    lblState = new QLabel;
    lblState->setWordWrap(true);
    cmdSave = new QPushButton(QStringLiteral("&Save to Custom Folder"));
    cmdRevert = new QPushButton(QStringLiteral("&Revert to Shipped Layout"));

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("Layouts:")));
    leftLayout->addWidget(lstLayouts, 1);
    leftLayout->addWidget(cmdSave);
    leftLayout->addWidget(cmdRevert);
    auto *splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(edtTemplate);
    splitter->addWidget(preview);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 2);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(splitter, 1);
    layout->addWidget(lblState);
    setCentralWidget(central);
    resize(1200, 800);

    m_delay.setSingleShot(true);
    m_delay.setInterval(400);
    connect(&m_delay, &QTimer::timeout, this, &frmreportdesigner::refreshPreview);
    connect(edtTemplate, &QPlainTextEdit::textChanged, this, [this] {
        m_changed = true;
        m_delay.start();
    });
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &frmreportdesigner::paint);
    connect(lstLayouts, &QListWidget::itemSelectionChanged, this, &frmreportdesigner::layoutChosen);
    connect(cmdSave, &QPushButton::clicked, this, &frmreportdesigner::dosave);
    connect(cmdRevert, &QPushButton::clicked, this, &frmreportdesigner::dorevert);
    fillList();
}

frmreportdesigner::~frmreportdesigner() = default;

void frmreportdesigner::fillList()
{
    const QSignalBlocker block(lstLayouts);
    lstLayouts->clear();
    for (const QString &name : m_store.names()) {
        auto *item = new QListWidgetItem(m_store.isCustomised(name) ? name + QStringLiteral(" (customised)") : name,
                                         lstLayouts);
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
        fillList();
        return;
    }
    open(item->data(Qt::UserRole).toString());
}

bool frmreportdesigner::checkForChanges()
{
    if (!m_changed || m_current.isEmpty())
        return true;
    const Answer answer = prompt::messagebox(QStringLiteral("Save the changes to %1?").arg(m_current),
                                             QStringLiteral("Report Designer"), Icon::Question, Buttons::YesNoCancel);
    if (answer == Answer::Cancel)
        return false;
    return answer == Answer::No || dosave();
}

bool frmreportdesigner::open(const QString &name)
{
    QString text;
    QString error;
    if (!m_store.load(name, &text, &error)) {
        prompt::messagebox(error, QStringLiteral("Report Designer"), Icon::Exclamation);
        return false;
    }
    m_current = name;
    {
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
        prompt::messagebox(error, QStringLiteral("Report Designer"), Icon::Exclamation);
        return false;
    }
    m_changed = false;
    cmdRevert->setEnabled(m_store.hasShipped(m_current));
    fillList();
    lblState->setText(QStringLiteral("Saved to %1").arg(m_store.customPath(m_current)));
    return true;
}

bool frmreportdesigner::dorevert()
{
    if (prompt::messagebox(QStringLiteral("Remove your copy of %1 and use the shipped layout again?").arg(m_current),
                           QStringLiteral("Report Designer"), Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return false;
    QString error;
    if (!m_store.revert(m_current, &error)) {
        prompt::messagebox(error, QStringLiteral("Report Designer"), Icon::Exclamation);
        return false;
    }
    const QString name = m_current;
    m_current.clear();
    return open(name);
}

bool frmreportdesigner::refreshPreview()
{
    const QString text = edtTemplate->toPlainText();
    auto sampleData = std::make_unique<SampleData>(sampleDataFor(text));
    SampleData &sample = *sampleData;
    for (auto it = sample.records.cbegin(); it != sample.records.cend(); ++it)
        records::set(it.key(), it.value());
    ReportLayout layout = ReportLayout::parse(text);
    layout.name = m_current;
    auto report = std::make_unique<BandedReport>(std::move(layout), sample.rows, m_current, m_current);
    for (auto it = sample.records.cbegin(); it != sample.records.cend(); ++it)
        records::remove(it.key());
    QString error;
    if (!report->prepare(&error)) {
        lblState->setText(error);
        return false;
    }
    m_report.reset();
    m_sample = std::move(sampleData);
    m_report = std::move(report);
    preview->updatePreview();
    lblState->setText(QStringLiteral("%1 sample rows, %2 pages").arg(sample.rows.rowCount()).arg(previewPages()));
    return true;
}

int frmreportdesigner::previewPages()
{
    return m_report ? m_report->pageCount() : 0;
}

void frmreportdesigner::paint(QPrinter *printer)
{
    if (m_report)
        printPages(*m_report, *printer, nullptr);
}

void frmreportdesigner::closeEvent(QCloseEvent *event)
{
    if (checkForChanges())
        event->accept();
    else
        event->ignore();
}

} // namespace bw::output
