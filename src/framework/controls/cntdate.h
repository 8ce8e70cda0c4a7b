#pragma once

#include "datebox.h"

#include <QWidget>

class QCalendarWidget;
class QFrame;
class QToolButton;

namespace bw {

// The date picker: a date box that may be empty, with a drop-down month
// calendar kept in step with it. The display mode given to the container is
// passed on to its box, where the mandatory check finds it.
class cntdate : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDate value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit cntdate(QWidget *parent = nullptr);
    ~cntdate() override;

    DateBox *txtDate() const { return m_box; }
    QCalendarWidget *calendar() const { return m_calendar; }

    QDate value() const { return m_box->value(); }
    void setValue(const QDate &date) { m_box->setValue(date); }
    bool isEmpty() const { return m_box->isEmpty(); }

    QString cobjmode() const { return m_box->cobjmode(); }
    void setCobjmode(const QString &mode) { m_box->setCobjmode(mode); }
    // The container is bound, not its box.
    QString controlsource() const;
    void setControlsource(const QString &source);

    // Drops the calendar down under the box unless it is shown already.
    void showcalendar();
    bool isCalendarShown() const;

signals:
    void valueChanged(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followBox();
    void pick(const QDate &date);

    DateBox *m_box;
    QToolButton *m_button;
    QFrame *m_popup;
    QCalendarWidget *m_calendar;
};

} // namespace bw
