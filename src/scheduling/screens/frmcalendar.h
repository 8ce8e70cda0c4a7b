#pragma once

#include "framework/base/frmbw.h"
#include "scheduling/calendar/calendarsessions.h"

#include <QColor>

#include <memory>

namespace bw {

class chkbw;
class MonthCalendar;

namespace Ui {
class frmcalendar;
}

// "Session Calendar": the booked sessions on a month calendar, one item per
// session with its type's picture, start time and client; adding, opening
// and deleting sessions through the sessions screen as a dialog. Another
// screen's saved session clears lactivatefired: it reloads on activation.
class frmcalendar : public frmbw {
    Q_OBJECT
    Q_PROPERTY(bool lactivatefired READ lactivatefired WRITE setLactivatefired)
public:
    explicit frmcalendar(QWidget *parent = nullptr);
    ~frmcalendar() override;

    bool loaded() const { return m_loaded; }
    bool lactivatefired() const { return m_activatefired; }
    void setLactivatefired(bool fired) { m_activatefired = fired; }
    QColor wintitlebarcolor() const { return m_titleBar; }
    MonthCalendar *calendar() const;
    chkbw *openonly() const;
    const CalendarSessions &sessions() const { return m_sessions; }

    Q_INVOKABLE void getsessions();
    void sessionrightclick(qint64 session, const QDate &day, QWidget *window);
    void deletesession(qint64 session);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showitems();
    void onactivated();
    void dayrightclick(const QDate &day);
    void daydoubleclick(const QDate &day);
    // Opens the sessions screen as a dialog on the context values declared.
    void opensessions(QWidget *overflow);

    CalendarSessions m_sessions;
    std::unique_ptr<Ui::frmcalendar> ui;
    QColor m_titleBar;
    bool m_loaded = false;
    bool m_activatefired = false;
    bool m_closed = false;
};

} // namespace bw
