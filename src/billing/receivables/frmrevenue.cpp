/*
 * Lets the user choose a year and a per-client split and passes both to the revenue report, which
 * does the reading and printing. The registration function connects the window to the launcher and
 * the aged report, which needs no window, to a menu command.
 */
#include "frmrevenue.h"
#include "ui_frmrevenue.h"

#include "receivables.h"

#include "data/core/callstack.h"
#include "data/session/datasession.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/launcher.h"
#include "framework/launcher/menucommands.h"

#include <QDate>

namespace bw {

frmrevenue::frmrevenue(QWidget *parent) : frmbw(parent), ui(std::make_unique<Ui::frmrevenue>())
{
    ui->setupUi(this);
    ui->spnYear->setValue(QDate::currentDate().year());
    connect(ui->cmdPreview, &QPushButton::clicked, this, &frmrevenue::preview);
}

frmrevenue::~frmrevenue() = default;

QSpinBox *frmrevenue::yearbox() const { return ui->spnYear; }
QCheckBox *frmrevenue::perclientbox() const { return ui->chkPerClient; }

void frmrevenue::preview()
{
    BW_SCOPE();
    receivables::printrevenue(*datasession(), ui->spnYear->value(), ui->chkPerClient->isChecked());
}

void registerreceivablesreports()
{
    Launcher::instance().registerScreen(QStringLiteral("frmrevenue"),
                                        [](Failure &) -> QWidget * { return new frmrevenue(); });
    // Each run gets its own DataSession, which holds the print set and ends when the command
    // returns.
    actionhooks::add(menucommands::agedunpaid, [] {
        DataSession ds;
        receivables::printaged(ds, QDate::currentDate());
    });
}

} // namespace bw
