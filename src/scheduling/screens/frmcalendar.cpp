/*
 * Shows sessions on a month calendar and opens, adds or deletes them from clicks. getsessions
 * reads the sessions into m_sessions and calls showitems, which makes items for the visible days;
 * changing the month runs showitems alone. The click handlers declare context values, run a menu
 * or the sessions form within that scope, and reload when plChangesMade came back true. While
 * m_activatefired is false, the next activation reloads the sessions.
 */
#include "frmcalendar.h"
#include "ui_frmcalendar.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "framework/base/chkbw.h"
#include "framework/calendar/monthcalendar.h"
#include "framework/calendar/overflowlist.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/lookupchanges.h"
#include "scheduling/calendar/displaysession.h"
#include "scheduling/calendar/mnudaterightclick.h"
#include "scheduling/common/ensuretables.h"
#include "scheduling/common/pastsessions.h"
#include "scheduling/sessions/overlapcheck.h"
#include "scheduling/sessions/sessionchanges.h"

#include <QCloseEvent>
#include <QPointer>

namespace bw {

frmcalendar::frmcalendar(QWidget *parent) : frmbw(parent), ui(std::make_unique<Ui::frmcalendar>())
{
    BW_SCOPE();
    ui->setupUi(this);
    DataSession &ds = *datasession();
    // Sessions and clients are read by the calendar's own query; the session
    // table itself is opened when a session is deleted.
    m_loaded = ensuretables(ds.store(), {QStringLiteral("session"), QStringLiteral("artist")})
               && usetable(ds, QStringLiteral("sess_type"));
    if (m_loaded)
        ds.cursor(QStringLiteral("sess_type"))->setOrder(QStringLiteral("SESSTYP_PK"));
    // Active title bars take the highlight colour of the desktop's palette.
    m_titleBar = palette().color(QPalette::Active, QPalette::Highlight);

    connect(ui->calSessions, &MonthCalendar::monthChanged, this, &frmcalendar::showitems);
    connect(ui->calSessions, &MonthCalendar::dayRightClicked, this, &frmcalendar::dayrightclick);
    connect(ui->calSessions, &MonthCalendar::dayDoubleClicked, this, &frmcalendar::daydoubleclick);
    connect(ui->calSessions, &MonthCalendar::redrawn, this, [this] { refresh(); });
    // clicked fires for the user's clicks but not for setChecked, so the preset further down does
    // not load the sessions a second time.
    connect(ui->chkOpenOnly, &QCheckBox::clicked, this, [this] {
        getsessions();
        refresh();
    });
    connect(this, &xfrm::activated, this, &frmcalendar::onactivated);
    // Items show client names and type pictures.
    connect(&LookupChanges::instance(), &LookupChanges::changed, this, [this](const QString &table) {
        if (m_loaded && (table == QLatin1String("sess_type") || table == QLatin1String("artist")))
            getsessions();
        // A session saved in another window: read again when next activated.
        if (table == QLatin1String("session"))
            m_activatefired = false;
    });

    if (!m_loaded)
        return;
    // The box says the opposite of the stored setting: when past sessions are shown, open only is
    // unticked.
    ui->chkOpenOnly->setChecked(!pastsessions::shown());
    getsessions();
    // The sessions have just been read, so the first activation need not read them again.
    m_activatefired = true;
    ui->calSessions->nextMonth();
    ui->calSessions->previousMonth();
}

frmcalendar::~frmcalendar() = default;

MonthCalendar *frmcalendar::calendar() const
{
    return ui->calSessions;
}

chkbw *frmcalendar::openonly() const
{
    return ui->chkOpenOnly;
}

void frmcalendar::onactivated()
{
    if (!m_activatefired)
        getsessions();
    m_activatefired = true;
}

void frmcalendar::getsessions()
{
    BW_SCOPE();
    DataSession &ds = *datasession();
    // The session table may not be open yet: deletesession opens it when first needed.
    if (Cursor *session = ds.cursor(QStringLiteral("session")))
        session->refresh();
    ui->calSessions->clearItems();
    m_sessions.load(ds, ui->chkOpenOnly->isChecked());
    showitems();
}

void frmcalendar::showitems()
{
    // Only the days the page shows get items: a month costs the same with
    // a few sessions or hundreds of thousands.
    ui->calSessions->clearItems();
    QList<CalendarItem> items =
        m_sessions.items(ui->calSessions->grid().firstShown(), ui->calSessions->grid().lastShown(), m_titleBar);
    ui->calSessions->reserveItems(int(items.size()));
    // Marks are cleared even when the overlap check is off, so that turning it off removes marks
    // set earlier.
    ui->calSessions->clearDayMarks();
    if (overlapcheck::enabled()) {
        const QHash<QDate, QString> marks =
            m_sessions.overlapmarks(ui->calSessions->grid().firstShown(), ui->calSessions->grid().lastShown());
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            ui->calSessions->setDayMark(it.key(), it.value());
    }
    // The actions are stored in the calendar's items and run later, so they hold a guarded pointer
    // and do nothing once the screen is gone.
    QPointer<frmcalendar> self(this);
    for (CalendarItem &item : items) {
        const qint64 key = item.key;
        // Clicked on the page itself, the window is this screen, which reloads.
        item.clickAction = [self, key](QWidget *window) {
            if (self)
                displaysession(key, qobject_cast<OverflowList *>(window) ? window : self.data());
        };
        item.rightClickAction = [self, key](const QDate &day, QWidget *window) {
            if (self)
                self->sessionrightclick(key, day, qobject_cast<OverflowList *>(window) ? window : self.data());
        };
        ui->calSessions->addItem(std::move(item));
    }
}

void frmcalendar::opensessions(QWidget *overflow)
{
    // Guarded, as the list may be destroyed while the form runs. It is hidden meanwhile and closed
    // afterwards if it still exists.
    QPointer<QWidget> list(overflow);
    if (list)
        list->hide();
    Launcher::instance().doform(QStringLiteral("frmsessions"));
    if (list)
        list->close();
}

void frmcalendar::sessionrightclick(qint64 session, const QDate &day, QWidget *window)
{
    BW_SCOPE();
    int choice = 0;
    {
        ContextScope menu;
        menu.declare(cv::pnMenuChoice, 0);
        mnudaterightclick();
        // The choice is copied out before the menu's scope ends, because its context value ends
        // with it.
        choice = int(context::get(cv::pnMenuChoice));
    }
    if (choice == 0)
        return;
    QWidget *overflow = qobject_cast<OverflowList *>(window) ? window : nullptr;
    ContextScope scope;
    // Declared here so that a change made by the form or by deletesession is seen at the end of
    // this function.
    scope.declare(cv::plChangesMade, false);
    scope.declare(cv::plModal, true);
    // 1 adds a session on the clicked day, 2 opens the clicked session, and any other choice
    // except 0 deletes it.
    if (choice == 1) {
        scope.declare(cv::plAddSession, true);
        scope.declare(cv::pdSessionDate, day);
        opensessions(overflow);
    } else if (choice == 2) {
        scope.declare(cv::piSession, session);
        opensessions(overflow);
    } else {
        deletesession(session);
    }
    if (context::get(cv::plChangesMade))
        getsessions();
}

void frmcalendar::deletesession(qint64 session)
{
    BW_SCOPE();
    context::set(cv::plChangesMade, false);
    if (prompt::messagebox(tr("Delete the selected Session?"), tr("Confirm Deletion"),
                           Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return;
    DataSession &ds = *datasession();
    if (!ds.isOpen(QStringLiteral("session"))) {
        if (!usetable(ds, QStringLiteral("session")))
            return;
        setbuff(ds, 5, QStringLiteral("session"));
    }
    Cursor *c = ds.cursor(QStringLiteral("session"));
    c->refresh();
    const int key = c->fieldIndex(QStringLiteral("session_pk"));
    // Record numbers are collected first, since deleting while walking could shift the positions.
    QList<int> rows;
    for (int i = 0; i < c->count(); ++i)
        if (c->valueAt(i, key).toLongLong() == session)
            rows.append(c->recnoAt(i));
    for (int recno : rows)
        if (c->goRecno(recno))
            c->deleteRow();
    if (!dalmupdate(ds, true, false, QStringLiteral("session"))) {
        // Nothing is left half deleted: the session stays on the calendar.
        c->revert(true);
        return;
    }
    // Set only after the commit succeeded, so a declined or refused delete causes no reload.
    context::set(cv::plChangesMade, true);
    if (Store *store = ds.store())
        sessionchanges::afterdelete(*store);
}

void frmcalendar::dayrightclick(const QDate &day)
{
    BW_SCOPE();
    ContextScope scope;
    // These two hold for the menu, as a click on a day names no session to edit or delete. The
    // inner scope turns them off again for the form.
    scope.declare(cv::plNoEdit, true);
    scope.declare(cv::plNoDelete, true);
    scope.declare(cv::plModal, true);
    scope.declare(cv::plChangesMade, false);
    scope.declare(cv::pnMenuChoice, 0);
    mnudaterightclick();
    if (int(context::get(cv::pnMenuChoice)) != 1)
        return;
    {
        // plChangesMade is not declared again in this scope, so a change made by the form reaches
        // the outer one.
        ContextScope add;
        add.declare(cv::plNoEdit, false);
        add.declare(cv::plNoDelete, false);
        add.declare(cv::plAddSession, true);
        add.declare(cv::pdSessionDate, day);
        opensessions(nullptr);
    }
    if (context::get(cv::plChangesMade))
        getsessions();
}

// Adds a session on the day without showing the menu first; otherwise it works like choice 1 of
// dayrightclick.
void frmcalendar::daydoubleclick(const QDate &day)
{
    BW_SCOPE();
    ContextScope scope;
    scope.declare(cv::plChangesMade, false);
    scope.declare(cv::plAddSession, true);
    scope.declare(cv::pdSessionDate, day);
    scope.declare(cv::plModal, true);
    opensessions(nullptr);
    if (context::get(cv::plChangesMade))
        getsessions();
}

void frmcalendar::closeEvent(QCloseEvent *event)
{
    // A close event can arrive more than once; the setting is stored for the first only. With open
    // only ticked, past sessions are stored as not shown.
    if (!m_closed) {
        m_closed = true;
        pastsessions::setShown(!ui->chkOpenOnly->isChecked());
    }
    frmbw::closeEvent(event);
}

} // namespace bw
