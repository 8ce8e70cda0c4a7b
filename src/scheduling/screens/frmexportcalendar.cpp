#include "frmexportcalendar.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/buttons/genbuttons.h"
#include "framework/dialogs/filechooser.h"
#include "scheduling/calendar/icsexport.h"
#include "scheduling/sessions/overlapcheck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bw {

namespace {
const QString kTitle = QStringLiteral("Export Calendar");

QDateEdit *datebox(const QDate &date, QWidget *parent, const char *name)
{
    auto *box = new QDateEdit(date, parent);
    box->setObjectName(QLatin1String(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return box;
}
} // namespace

frmexportcalendar::frmexportcalendar(QWidget *parent) : frmbw(parent)
{
    setObjectName(QStringLiteral("frmexportcalendar"));
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);

    auto *range = new QGroupBox(QStringLiteral("Sessions"), this);
    auto *form = new QFormLayout(range);
    const QDate today = QDate::currentDate();
    m_from = datebox(today, range, "dteFrom");
    m_to = datebox(today.addYears(1), range, "dteTo");
    form->addRow(QStringLiteral("&From:"), m_from);
    form->addRow(QStringLiteral("&To:"), m_to);
    auto *exportButton = new QPushButton(QStringLiteral("&Export..."), range);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    form->addRow(QString(), exportButton);
    layout->addWidget(range);

    auto *settings = new QGroupBox(QStringLiteral("Settings"), this);
    auto *column = new QVBoxLayout(settings);
    m_feed = new QCheckBox(QStringLiteral("Keep brindlework.ics of the upcoming sessions up to date in this &folder:"),
                           settings);
    m_feed->setObjectName(QStringLiteral("chkFeed"));
    m_folder = new QLineEdit(settings);
    m_folder->setObjectName(QStringLiteral("txtFolder"));
    m_overlap = new QCheckBox(QStringLiteral("&Warn when a saved session overlaps another"), settings);
    m_overlap->setObjectName(QStringLiteral("chkOverlap"));
    auto *save = new QPushButton(QStringLiteral("&Save Settings"), settings);
    save->setObjectName(QStringLiteral("cmdSaveSettings"));
    column->addWidget(m_feed);
    column->addWidget(m_folder);
    column->addWidget(m_overlap);
    column->addWidget(save, 0, Qt::AlignLeft);
    layout->addWidget(settings);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *exit = new cmdexit(this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    bottom->addWidget(exit);
    layout->addLayout(bottom);

    const QString folder = icsexport::feedfolder();
    m_feed->setChecked(!folder.isEmpty());
    m_folder->setText(folder);
    m_folder->setEnabled(!folder.isEmpty());
    m_overlap->setChecked(overlapcheck::enabled());
    connect(m_feed, &QCheckBox::toggled, m_folder, &QWidget::setEnabled);
    connect(exportButton, &QPushButton::clicked, this, [this] { doexport(); });
    connect(save, &QPushButton::clicked, this, [this] { dosavesettings(); });
}

bool frmexportcalendar::doexport()
{
    BW_SCOPE();
    const QDate from = m_from->date();
    const QDate to = m_to->date();
    if (to < from) {
        prompt::messagebox(QStringLiteral("The last day comes before the first day."), kTitle, Icon::Exclamation,
                           Buttons::Ok);
        return false;
    }
    const QString file = filedialog::getsavefile(kTitle, QStringLiteral("sessions.ics"),
                                                 QStringLiteral("iCalendar files (*.ics)"));
    if (file.isEmpty())
        return false;
    Store *store = datasession()->store();
    QString error;
    if (!store || !icsexport::exportics(*store, file, from, to, &error)) {
        prompt::messagebox(error.isEmpty() ? QStringLiteral("The database could not be opened.") : error, kTitle,
                           Icon::Exclamation, Buttons::Ok);
        return false;
    }
    prompt::notice(QStringLiteral("The sessions were written to %1.").arg(file));
    return true;
}

bool frmexportcalendar::dosavesettings()
{
    BW_SCOPE();
    const QString folder = m_feed->isChecked() ? m_folder->text().trimmed() : QString();
    if (m_feed->isChecked() && (folder.isEmpty() || !QFileInfo(folder).isDir())) {
        prompt::messagebox(QStringLiteral("Please enter a folder that exists for the calendar feed."), kTitle,
                           Icon::Exclamation, Buttons::Ok);
        m_folder->setFocus();
        return false;
    }
    overlapcheck::setEnabled(m_overlap->isChecked());
    icsexport::setfeedfolder(folder);
    if (folder.isEmpty())
        return true;
    Store *store = datasession()->store();
    QString error;
    if (!store || !icsexport::updatefeed(*store, &error)) {
        prompt::messagebox(error.isEmpty() ? QStringLiteral("The database could not be opened.") : error, kTitle,
                           Icon::Exclamation, Buttons::Ok);
        return false;
    }
    return true;
}

} // namespace bw
