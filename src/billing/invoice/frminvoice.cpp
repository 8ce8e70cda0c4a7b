/*
 * Shows one invoice whose data and rules live in m_work; the form itself only passes on actions
 * and redraws. The lines page and the expenses page share that one object, and a change on either
 * leads to calctotal, which works out the totals and then refreshes the fields. Saving, printing
 * and importing hours also go through m_work and end in the same refresh. Closing discards
 * whatever is still pending.
 */
#include "frminvoice.h"
#include "ui_frminvoice.h"

#include "invoicelinespage.h"
#include "invoiceprint.h"
#include "linegrid.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "framework/base/chkbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cntdate.h"
#include "framework/lookup/lookupchanges.h"

#include <QCloseEvent>
#include <QPointer>

namespace bw {

// The base class is built first, so datasession() is ready when m_work takes it. The session and
// project keys come from the context, so the caller must set them before creating the form.
frminvoice::frminvoice(QWidget *parent)
    : frmbw(parent), m_work(*datasession()), ui(std::make_unique<Ui::frminvoice>())
{
    BW_SCOPE();
    const qint64 session = context::get(cv::piSession);
    const qint64 project = context::get(cv::piProject);
    m_loaded = m_work.open(session, project);
    ui->setupUi(this);
    // When the open fails the widgets exist, but nothing is bound or connected, and m_loaded stays
    // false.
    if (!m_loaded)
        return;
    ui->pgLines->setup(&m_work, m_work.lines(), QStringLiteral("1,2"));
    ui->pgExpenses->setup(&m_work, m_work.expenses(), QStringLiteral("3"));
    formbinder::bind(this);
    ui->chkProject->setVisible(project != 0);
    // Ticked before the signal is connected, so showing the starting state doesn't count as a
    // choice by the user.
    ui->chkProject->setChecked(m_work.projectinvoice());
    connect(ui->chkProject, &QCheckBox::toggled, this, [this](bool ticked) { m_work.setprojectinvoice(ticked); });
    connect(ui->pgLines, &InvoiceLinesPage::changed, this, &frminvoice::changed);
    connect(ui->pgExpenses, &InvoiceLinesPage::changed, this, &frminvoice::changed);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frminvoice::closeform);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frminvoice::doprint);
    connect(ui->cmdPdf, &QPushButton::clicked, this, &frminvoice::dopdf);
    connect(ui->cmdEmail, &QPushButton::clicked, this, &frminvoice::doemail);
    connect(ui->cmdImportHours, &QPushButton::clicked, this, &frminvoice::importhours);
    // An item changed in another screen shows its new description here.
    connect(&LookupChanges::instance(), &LookupChanges::changed, this, [this](const QString &table) {
        if (table != QLatin1String("inv_item"))
            return;
        // The items are reloaded before the grids are redrawn, or they would show the old
        // descriptions again.
        m_work.reloaditems();
        ui->pgLines->grid()->refreshgrid();
        ui->pgExpenses->grid()->refreshgrid();
    });
    calctotal();
}

frminvoice::~frminvoice() = default;

cntdate *frminvoice::datepicker() const { return ui->dtpInvDate; }
txtbw *frminvoice::invoiceidbox() const { return ui->txtInvoiceId; }
txtbw *frminvoice::clientbox() const { return ui->txtClient; }
txtbw *frminvoice::descriptionbox() const { return ui->txtDescription; }
txtbw *frminvoice::balancebox() const { return ui->txtBalance; }
txtbw *frminvoice::expensesbox() const { return ui->txtExpenses; }
chkbw *frminvoice::projectbox() const { return ui->chkProject; }
pgfbw *frminvoice::pages() const { return ui->pgfInvoice; }
InvoiceLinesPage *frminvoice::linespage() const { return ui->pgLines; }
InvoiceLinesPage *frminvoice::expensespage() const { return ui->pgExpenses; }
cmdbase *frminvoice::importbutton() const { return ui->cmdImportHours; }

void frminvoice::calctotal()
{
    // Comes first, so that the texts and the refresh below show the new figures.
    m_work.calctotal();
    ui->txtClient->setText(m_work.clientname());
    ui->txtDescription->setText(m_work.description());
    refresh();
}

void frminvoice::changed()
{
    calctotal();
}

// The tick, grids and totals are brought in line with m_work whether or not the save succeeded;
// only a successful save sets plChangesMade.
bool frminvoice::dosave()
{
    BW_SCOPE();
    const bool saved = m_work.save();
    ui->chkProject->setChecked(m_work.projectinvoice());
    ui->pgLines->grid()->refreshgrid();
    ui->pgExpenses->grid()->refreshgrid();
    calctotal();
    if (saved)
        context::set(cv::plChangesMade, true);
    return saved;
}

bool frminvoice::printinvoice(bool pdf)
{
    BW_SCOPE();
    // The form may be destroyed while printing is under way. The pointer then turns null, and the
    // method returns its local result without touching a member.
    const QPointer<frminvoice> alive(this);
    const bool done = invoiceprint::printinvoice(m_work, pdf);
    if (!alive)
        return done;
    ui->pgLines->grid()->refreshgrid();
    ui->pgExpenses->grid()->refreshgrid();
    calctotal();
    return done;
}

void frminvoice::doprint()
{
    // The three print commands differ only in context values and the pdf flag: print passes false,
    // PDF and email pass true. The scope has to live until printinvoice returns, as the values are
    // declared in it.
    ContextScope scope;
    scope.declare(cv::plEmail, false);
    printinvoice(false);
}

void frminvoice::dopdf()
{
    ContextScope scope;
    scope.declare(cv::plEmail, false);
    printinvoice(true);
}

void frminvoice::doemail()
{
    ContextScope scope;
    scope.declare(cv::plEmail, true);
    scope.declare(cv::plRandomFileName, true);
    scope.declare(cv::pcSubject, QStringLiteral("Invoice Attached"));
    printinvoice(true);
}

void frminvoice::importhours()
{
    if (!m_work.importhours())
        return;
    // Brings the lines page to the front so the imported hours are in view; the expenses grid is
    // left as it is.
    ui->pgfInvoice->setactivepage(ui->pgLines);
    ui->pgLines->grid()->refreshgrid();
    calctotal();
}

void frminvoice::closeEvent(QCloseEvent *event)
{
    // Discards once, on the first close event, even if closing is asked for again.
    if (!m_closed) {
        m_closed = true;
        m_work.discard();
    }
    frmbw::closeEvent(event);
}

} // namespace bw
