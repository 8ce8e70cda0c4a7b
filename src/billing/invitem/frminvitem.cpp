#include "frminvitem.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "framework/base/cbobw.h"
#include "framework/base/chkbw.h"
#include "framework/base/lblbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>

namespace bw {

namespace {
const QString kItem = QStringLiteral("inv_item");
const QString kTypes = QStringLiteral("item_type");
} // namespace

frminvitem::frminvitem(DataSession *callerSession, const QString &, QWidget *parent)
    : frmbw(parent, callerSession)
{
    BW_SCOPE();
    setObjectName(QStringLiteral("frminvitem"));
    setWindowTitle(QStringLiteral("Invoice Item Details"));
    DataSession &ds = *datasession();
    const QString selected = ds.selectedAlias();
    m_openedTypes = !ds.isOpen(kTypes);
    if (usetable(ds, kTypes))
        ds.cursor(kTypes)->setOrder(QStringLiteral("ITMTYP_DSC"));
    ds.select(selected);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new lblbw(QStringLiteral("Item Description:"), this), 0, 0);
    m_description = new txtbw(this);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setMaxLength(75);
    m_description->setControlsource(QStringLiteral("inv_item.item_dsc"));
    grid->addWidget(m_description, 0, 1, 1, 2);
    grid->addWidget(new lblbw(QStringLiteral("Item Type:"), this), 1, 0);
    m_type = new cbobw(this);
    m_type->setObjectName(QStringLiteral("cboItemType"));
    m_type->setCobjmode(QStringLiteral("M"));
    m_type->setrowsource(kTypes, QStringLiteral("itmtyp_dsc"), QStringLiteral("itemtyp_pk"));
    m_type->setControlsource(QStringLiteral("inv_item.itemtyp_fk"));
    grid->addWidget(m_type, 1, 1);
    grid->addWidget(new lblbw(QStringLiteral("Unit Price:"), this), 2, 0);
    m_price = new txtbw(this);
    m_price->setObjectName(QStringLiteral("txtPrice"));
    m_price->setControlsource(QStringLiteral("inv_item.item_amt"));
    grid->addWidget(m_price, 2, 1);
    m_credit = new chkbw(QStringLiteral("This item is a payment or other credit"), this);
    m_credit->setObjectName(QStringLiteral("chkCredit"));
    m_credit->setControlsource(QStringLiteral("inv_item.lcredit"));
    grid->addWidget(m_credit, 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new cmdbase(ButtonRole::Ok, this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_savenew = new cmdbase(ButtonRole::SaveNew, this);
    m_savenew->setObjectName(QStringLiteral("cmdSaveNew"));
    m_cancel = new cmdbase(ButtonRole::Cancel, this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_savenew);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);
    // Save/New runs this dialog's dosave and donew, its nearest holders.
    connect(m_ok, &QPushButton::clicked, this, &frminvitem::ok);
    connect(m_cancel, &QPushButton::clicked, this, &frminvitem::cancel);
    resize(420, sizeHint().height());
    refresh();
}

frminvitem::~frminvitem() = default;

bool frminvitem::dosave()
{
    BW_SCOPE();
    DataSession &ds = *datasession();
    const Cursor *c = ds.cursor(kItem);
    if (!c || !c->hasRow() || c->value(QStringLiteral("item_dsc")).toString().trimmed().isEmpty()
        || c->value(QStringLiteral("itemtyp_fk")).toLongLong() == 0) {
        prompt::messagebox(QStringLiteral("Please enter a Description and choose an Item Type."),
                           QStringLiteral("Required Field/s"), Icon::Exclamation, Buttons::Ok);
        return false;
    }
    const QString selected = ds.selectedAlias();
    const bool committed = dalmupdate(ds, false, false, kItem);
    ds.select(selected);
    if (!committed)
        return false;
    context::set(cv::plOK, true);
    return true;
}

bool frminvitem::ok()
{
    if (!dosave())
        return false;
    m_done = true;
    closeform();
    return true;
}

void frminvitem::cancel()
{
    discard();
    m_done = true;
    closeform();
}

void frminvitem::donew()
{
    if (Cursor *c = datasession()->cursor(kItem))
        c->append();
    refresh();
    m_description->setFocus();
}

void frminvitem::discard()
{
    if (Cursor *c = datasession()->cursor(kItem))
        c->revert(false);
}

void frminvitem::closeEvent(QCloseEvent *event)
{
    if (!m_done) {
        discard();
        m_done = true;
    }
    if (m_openedTypes) {
        m_openedTypes = false;
        datasession()->close(kTypes);
    }
    frmbw::closeEvent(event);
}

void registerinvitemdialog()
{
    Launcher::instance().registerLookupDialog(QStringLiteral("frminvitem"),
                                  [](DataSession *session, const QString &source, QWidget *parent) -> xfrm * {
                                      return new frminvitem(session, source, parent);
                                  });
}

} // namespace bw
