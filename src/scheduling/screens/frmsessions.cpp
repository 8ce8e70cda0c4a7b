/*
 * Hosts the list, details and time pages over one shared working set, so the pages meet through
 * this form rather than hold their own rows. The constructor copies the opener's context values,
 * opens the tables, hands itself to the pages and then lets start choose between browsing, one
 * session and adding. Later reloads go through getsessions and getprojects, which refill the
 * working set first and then requery the controls that show it. Closing drops unsaved changes and
 * remembers the open-only choice.
 */
#include "frmsessions.h"
#include "ui_frmsessions.h"

#include "sessiondetailspage.h"
#include "sessionlistpage.h"
#include "timeentriespage.h"

#include "data/core/callstack.h"
#include "framework/base/chkbw.h"
#include "framework/base/pgfbw.h"
#include "framework/context/contextvalues.h"
#include "framework/grid/gengrid.h"
#include "framework/lookup/lookupchanges.h"
#include "scheduling/common/pastsessions.h"

#include <QCloseEvent>

namespace bw {

frmsessions::frmsessions(QWidget *parent)
    : frmbw(parent), m_work(*datasession()), m_entries(*datasession()), ui(std::make_unique<Ui::frmsessions>())
{
    BW_SCOPE();
    m_modal = context::get(cv::plModal);
    m_onlySession = context::get(cv::piSession);
    m_addMode = context::get(cv::plAddSession);
    m_addArtist = context::get(cv::piArtist);
    m_addDate = context::get(cv::pdSessionDate);

    m_loaded = m_work.open();

    ui->setupUi(this);
    m_list = ui->pgSessionList;
    m_details = ui->pgSessionDetails;
    m_times = ui->pgTimes;
    // The pages get the form before start runs, because their row sources and actions reach the
    // working set through it.
    m_list->setform(this);
    m_details->setform(this);
    m_times->setform(this);
    connect(ui->chkOpenOnly, &QCheckBox::clicked, this, [this] {
        getsessions();
        refresh();
    });
    connect(ui->pgfSessions, &QTabWidget::currentChanged, this, &frmsessions::followpage);
    // The list shows client and type names: a change of either list,
    // here or in another screen, shows at once.
    connect(&LookupChanges::instance(), &LookupChanges::changed, this, [this](const QString &table) {
        if (table != QLatin1String("sess_type") && table != QLatin1String("artist"))
            return;
        m_work.reloadnames();
        if (table == QLatin1String("artist"))
            m_details->requeryclients();
        m_list->grid()->refresh();
    });
    // When the tables did not open, nothing is read and loaded() stays false for the caller to
    // check.
    if (m_loaded)
        start();
}

frmsessions::~frmsessions() = default;

QCheckBox *frmsessions::openonly() const { return ui->chkOpenOnly; }

pgfbw *frmsessions::pages() const { return ui->pgfSessions; }

void frmsessions::start()
{
    BW_SCOPE();
    ui->chkOpenOnly->setChecked(!pastsessions::shown());
    if (m_addMode) {
        // The list and the navigator are out of reach while adding, so the
        // other sessions are not read: a booking opens at once however many
        // sessions the studio has.
        m_work.reloadnames();
        m_details->requeryclients();
        m_list->setgrid();
    } else {
        getsessions();
    }
    if (m_addMode) {
        m_work.addsession(true, m_addArtist, m_addDate);
        refresh();
    }
    // Both dialog modes stay on the details page: the list tab, the navigator and the open-only
    // box are taken away.
    if (m_onlySession != 0 || m_addMode) {
        ui->pgfSessions->setactivepage(m_details);
        ui->pgfSessions->setTabEnabled(0, false);
        m_details->hidenavigator();
        ui->chkOpenOnly->hide();
        m_details->focusdate();
    } else {
        ui->pgfSessions->setactivepage(m_list);
        // The list page's activate returned early while it had no form, so it is run here once the
        // page is ready.
        if (ui->pgfSessions->currentIndex() == 0)
            m_list->activate();
    }
    // A page that was already current sends no currentChanged, so the box is set directly.
    followpage();
}

void frmsessions::followpage()
{
    // The open-only box works for the list only.
    ui->chkOpenOnly->setEnabled(ui->pgfSessions->currentWidget() == m_list);
}

void frmsessions::getsessions()
{
    // A key of 0 stands for no single session, as in onesession().
    m_work.getsessions(m_onlySession, ui->chkOpenOnly->isChecked());
    m_details->requeryclients();
    m_list->setgrid();
    refresh();
}

void frmsessions::getprojects()
{
    m_work.getprojects();
    m_details->requeryprojects();
}

void frmsessions::showdetails()
{
    ui->pgfSessions->setactivepage(m_details);
    m_details->focusdate();
}

void frmsessions::resettimepage()
{
    m_times->reset();
}

bool frmsessions::savedfirst()
{
    if (!m_work.hasCurrent())
        return false;
    // A row stored before passes without its pending edits being saved; only a new row goes
    // through dosave, with its validation.
    if (!m_work.isNew())
        return true;
    return m_details->dosave();
}

void frmsessions::closeEvent(QCloseEvent *event)
{
    // A second close event must not revert again or rewrite the setting.
    if (!m_closed) {
        m_closed = true;
        m_work.revertall();
        // The stored value is the opposite of the box: ticked stores false, and start turns that
        // back into a ticked box.
        pastsessions::setShown(!ui->chkOpenOnly->isChecked());
    }
    frmbw::closeEvent(event);
}

} // namespace bw
