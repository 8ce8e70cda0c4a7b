/*
 * Lets the user export sessions between two days to a chosen file and keep two settings, the feed
 * folder and the overlap warning. The constructor fills the controls from the stored settings, and
 * nothing is written back until dosavesettings runs. The two buttons work independently: doexport
 * uses only the dates, dosavesettings only the feed and overlap controls. Both report a failure in
 * a message box and return false.
 */
#include "frmexportcalendar.h"
#include "ui_frmexportcalendar.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/dialogs/filechooser.h"
#include "scheduling/calendar/icsexport.h"
#include "scheduling/sessions/overlapcheck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace bw {

frmexportcalendar::frmexportcalendar(QWidget *parent) : frmbw(parent), ui(std::make_unique<Ui::frmexportcalendar>())
{
    ui->setupUi(this);
    const QDate today = QDate::currentDate();
    ui->dteFrom->setDate(today);
    // addYears keeps the day where it exists: 29 February 2024 gives 28 February 2025.
    ui->dteTo->setDate(today.addYears(1));
    // The folder doubles as the feed's on/off state: an empty one means no feed, so the box starts
    // unticked and the folder field disabled.
    const QString folder = icsexport::feedfolder();
    ui->chkFeed->setChecked(!folder.isEmpty());
    ui->txtFolder->setText(folder);
    ui->txtFolder->setEnabled(!folder.isEmpty());
    ui->chkOverlap->setChecked(overlapcheck::enabled());
    // toggled fires only on a change, so the first enabled state had to be set by hand above.
    connect(ui->chkFeed, &QCheckBox::toggled, ui->txtFolder, &QWidget::setEnabled);
    connect(ui->cmdExport, &QPushButton::clicked, this, [this] { doexport(); });
    connect(ui->cmdSaveSettings, &QPushButton::clicked, this, [this] { dosavesettings(); });
}

frmexportcalendar::~frmexportcalendar() = default;

QDateEdit *frmexportcalendar::frombox() const { return ui->dteFrom; }
QDateEdit *frmexportcalendar::tobox() const { return ui->dteTo; }
QCheckBox *frmexportcalendar::feedbox() const { return ui->chkFeed; }
QLineEdit *frmexportcalendar::folderbox() const { return ui->txtFolder; }
QCheckBox *frmexportcalendar::overlapbox() const { return ui->chkOverlap; }

bool frmexportcalendar::doexport()
{
    BW_SCOPE();
    const QDate from = ui->dteFrom->date();
    const QDate to = ui->dteTo->date();
    // Equal days pass, which gives a range of a single day.
    if (to < from) {
        prompt::messagebox(tr("The last day comes before the first day."), tr("Export Calendar"), Icon::Exclamation,
                           Buttons::Ok);
        return false;
    }
    const QString file = filedialog::getsavefile(tr("Export Calendar"), QStringLiteral("sessions.ics"),
                                                 tr("iCalendar files (*.ics)"));
    // Without a file name the export ends quietly, with no message.
    if (file.isEmpty())
        return false;
    Store *store = datasession()->store();
    QString error;
    // A null store skips the export and leaves error empty, which selects the database message
    // below.
    if (!store || !icsexport::exportics(*store, file, from, to, &error)) {
        prompt::messagebox(error.isEmpty() ? tr("The database could not be opened.") : error, tr("Export Calendar"),
                           Icon::Exclamation, Buttons::Ok);
        return false;
    }
    prompt::notice(tr("The sessions were written to %1.").arg(file));
    return true;
}

bool frmexportcalendar::dosavesettings()
{
    BW_SCOPE();
    // An unticked box gives an empty folder, whatever the field still shows, and storing that
    // turns the feed off.
    const QString folder = ui->chkFeed->isChecked() ? ui->txtFolder->text().trimmed() : QString();
    if (ui->chkFeed->isChecked() && (folder.isEmpty() || !QFileInfo(folder).isDir())) {
        prompt::messagebox(tr("Please enter a folder that exists for the calendar feed."), tr("Export Calendar"),
                           Icon::Exclamation, Buttons::Ok);
        ui->txtFolder->setFocus();
        return false;
    }
    // Both settings are stored before the feed is written, so they stay changed even when
    // updatefeed fails and false is returned.
    overlapcheck::setEnabled(ui->chkOverlap->isChecked());
    icsexport::setfeedfolder(folder);
    if (folder.isEmpty())
        return true;
    Store *store = datasession()->store();
    QString error;
    if (!store || !icsexport::updatefeed(*store, &error)) {
        prompt::messagebox(error.isEmpty() ? tr("The database could not be opened.") : error, tr("Export Calendar"),
                           Icon::Exclamation, Buttons::Ok);
        return false;
    }
    return true;
}

} // namespace bw
