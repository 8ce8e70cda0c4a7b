/*
 * Lists invoices by client, date range and unpaid state, and edits, deletes or prints from that
 * list. The constructor takes its starting filter from the context values, opens the list and
 * binds the grid to it. Every later change of a filter control runs getinvoices(), which reads all
 * the controls afresh and redraws the grid. Editing and printing open other windows, so each
 * checks afterwards that the object it needs next still exists.
 */
#include "frminvoicelist.h"
#include "ui_frminvoicelist.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/base/cbobw.h"
#include "framework/base/chkbw.h"
#include "framework/binding/formbinder.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/daterange.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "output/print/printset.h"

#include <QPointer>

namespace bw {

namespace {
const QString kResult = QString::fromLatin1(InvoiceListSet::Result);

} // namespace

frminvoicelist::frminvoicelist(QWidget *parent)
    : frmbw(parent), m_list(*datasession()), ui(std::make_unique<Ui::frminvoicelist>())
{
    BW_SCOPE();
    // A client above 0 is preselected below and also decides which dates the screen starts with.
    const qint64 client = context::get(cv::piInvoiceArtist);
    const bool unpaid = context::get(cv::plUnpaidOnly);
    m_loaded = m_list.open();
    ui->setupUi(this);
    // When the list did not open, the widgets exist but nothing is bound or connected.
    if (!m_loaded)
        return;
    // The list exists before the grid binds to it.
    m_list.getinvoices({QDate(1, 1, 1), QDate(1, 1, 1), 0, false});
    // The key is read from the row asked for by index, so drawing the column does not depend on
    // the cursor's current row.
    ui->grdInvoices->definesource(QStringLiteral("invoiceid"), [](const Cursor &c, int index) {
        return QVariant(c.valueAt(index, c.fieldIndex(QStringLiteral("invhdr_pk"))).toString());
    });
    ui->grdInvoices->setrecordsource(kResult);
    formbinder::bind(this);
    ui->cboClient->setrowsource(QString::fromLatin1(InvoiceListSet::Clients), QStringLiteral("artist_nme"),
                                QStringLiteral("artist_pk"));
    ui->cboClient->requery();
    // The first entry is the default; a client from the context replaces it.
    ui->cboClient->setCurrentIndex(0);
    if (client > 0)
        ui->cboClient->setValue(client);
    ui->chkUnpaid->setChecked(unpaid);
    if (client > 0) {
        // Opened on what a client owes: every year, as the balance counts it.
        ui->cntDateRange->setDfrom(QDate());
        ui->cntDateRange->setDthrough(QDate());
    } else {
        const int year = QDate::currentDate().year();
        ui->cntDateRange->setDfrom(QDate(year, 1, 1));
        ui->cntDateRange->setDthrough(QDate(year, 12, 31));
    }
    // Connected after the controls have their starting values, so setting them does not query each
    // time; the call at the end applies them together.
    connect(ui->cboClient, QOverload<int>::of(&QComboBox::activated), this, &frminvoicelist::getinvoices);
    connect(ui->cntDateRange, &daterange::validated, this, &frminvoicelist::getinvoices);
    connect(ui->chkUnpaid, &QCheckBox::toggled, this, &frminvoicelist::getinvoices);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frminvoicelist::doprint);
    getinvoices();
}

frminvoicelist::~frminvoicelist() = default;

cbobw *frminvoicelist::clientcombo() const { return ui->cboClient; }
daterange *frminvoicelist::dates() const { return ui->cntDateRange; }
QCheckBox *frminvoicelist::unpaidbox() const { return ui->chkUnpaid; }
gengrid *frminvoicelist::grid() const { return ui->grdInvoices; }

void frminvoicelist::getinvoices()
{
    BW_SCOPE();
    InvoiceListSet::Filter filter;
    filter.from = ui->cntDateRange->dfrom();
    filter.through = ui->cntDateRange->dthrough();
    // A combo value that is no number becomes 0 here.
    filter.client = ui->cboClient->value().toLongLong();
    filter.unpaidOnly = ui->chkUnpaid->isChecked();
    m_list.getinvoices(filter);
    // Only the list changed: the filter controls keep their state.
    ui->grdInvoices->setgrid();
}

void frminvoicelist::doedit()
{
    BW_SCOPE();
    Cursor *list = m_list.invoices();
    if (!list || !list->hasRow() || list->isDeleted())
        return;
    // The position is kept, not the key: after the requery the row with this number becomes
    // current.
    const int remembered = list->index();
    // The program may be ending while the editor is open: this screen is
    // then gone when it returns.
    const QPointer<frminvoicelist> alive(this);
    {
        // The block ends the scope as soon as the editor returns, before the list is read again.
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::piSession, list->value(QStringLiteral("session_fk")).toLongLong());
        scope.declare(cv::piProject, list->value(QStringLiteral("project_fk")).toLongLong());
        Launcher::instance().doform(QStringLiteral("frminvoice"));
    }
    if (!alive)
        return;
    getinvoices();
    // If the last of five rows (index 4) has gone, index 4 no longer exists and the new last row
    // is taken.
    if (!list->goIndex(remembered))
        list->goEnd();
    ui->grdInvoices->refresh();
    refresh();
}

// Does not query again: the grid is redrawn from the list as deletecurrent() leaves it.
void frminvoicelist::dodelete()
{
    BW_SCOPE();
    m_list.deletecurrent();
    ui->grdInvoices->setgrid();
    refresh();
}

void frminvoicelist::doprint()
{
    BW_SCOPE();
    DataSession &ds = *datasession();
    if (!m_list.fillprint())
        return;
    // Watches the session and not the screen, because `ds` is a plain reference and is used again
    // after the preview.
    const QPointer<DataSession> alive(&ds);
    output::printset(ds, QString::fromLatin1(InvoiceListSet::Print), QString::fromLatin1(InvoiceListSet::Report),
                     QString::fromLatin1(InvoiceListSet::Heading));
    if (!alive)
        return; // the program ended while the preview was open
    // Makes the list the selected cursor again once the print set is done.
    ds.select(kResult);
}

} // namespace bw
