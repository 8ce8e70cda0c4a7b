/*
 * Builds the studio information screen on its own StudioInfoSet and carries the user's choices to
 * it. The tables are opened before the controls are bound, and the input formats are set before
 * the first refresh. A country choice changes the program's country and then the phone and
 * postal-code formats, while OK validates, saves and closes.
 */
#include "frmstudioinfo.h"
#include "ui_frmstudioinfo.h"

#include "clients/reference/getformat.h"
#include "data/core/callstack.h"
#include "framework/app/appvalues.h"
#include "framework/base/cbobw.h"
#include "framework/base/refreshcontrols.h"
#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/buttons/cmdbase.h"
#include "framework/controls/maskededit.h"

namespace bw {

frmstudioinfo::frmstudioinfo(QWidget *parent)
    : frmbw(parent), m_set(*datasession()), ui(std::make_unique<Ui::frmstudioinfo>())
{
    BW_SCOPE();
    // A failed open does not stop the construction; the result is kept for loaded() to report.
    m_loaded = m_set.open();
    ui->setupUi(this);
    formbinder::bind(this);
    ui->cboCountry->setrowsource(QStringLiteral("countries"), QStringLiteral("country"), QStringLiteral("ctry_cde"));
    // Literals are shown and not stored; the state gets no upper-casing of
    // its own here.
    applyformat(ui->txtState, formatkind::State);
    applyformat(ui->txtPostCode, formatkind::PostalCode);
    applyformat(ui->txtPhone, formatkind::Phone);
    // Qt emits activated only when the user picks an item, so filling the combo from the data does
    // not count as a choice.
    connect(ui->cboCountry, QOverload<int>::of(&QComboBox::activated), this, &frmstudioinfo::countrychosen);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmstudioinfo::dosave);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmstudioinfo::closeform);
    refresh();
}

frmstudioinfo::~frmstudioinfo() = default;

txtbw *frmstudioinfo::namebox() const { return ui->txtStudioName; }
txtbw *frmstudioinfo::contactbox() const { return ui->txtContact; }
MaskedEdit *frmstudioinfo::statebox() const { return ui->txtState; }
MaskedEdit *frmstudioinfo::postcodebox() const { return ui->txtPostCode; }
MaskedEdit *frmstudioinfo::phonebox() const { return ui->txtPhone; }
cbobw *frmstudioinfo::countrycombo() const { return ui->cboCountry; }
cmdbase *frmstudioinfo::cmdOK() const { return ui->cmdOK; }
cmdbase *frmstudioinfo::cmdCancel() const { return ui->cmdCancel; }

void frmstudioinfo::applyformat(MaskedEdit *box, int kind)
{
    // The format is looked up for gccountry and not for the combo's value, so the country has to
    // be set before this is called.
    box->setFormat(getformat(*datasession(), app::gccountry(), kind), InputMask::Storage::TypedOnly);
}

void frmstudioinfo::countrychosen()
{
    m_set.choosecountry(ui->cboCountry->value().toString());
    // The state keeps the format it was given when the screen was made.
    applyformat(ui->txtPhone, formatkind::Phone);
    applyformat(ui->txtPostCode, formatkind::PostalCode);
    // The boxes are refreshed so that their values are shown through the new formats.
    refreshcontrol(ui->txtPhone);
    refreshcontrol(ui->txtPostCode);
}

bool frmstudioinfo::dosave()
{
    BW_SCOPE();
    if (!validateform())
        return false;
    // A refused save leaves the screen open with its changes pending, and the refresh shows the
    // row as it now stands.
    if (!m_set.save()) {
        refresh();
        return false;
    }
    closeform();
    return true;
}

} // namespace bw
