#pragma once

#include "txtbase.h"

#include <QDate>

namespace bw {

// A date typed month/day/year; an empty value shows blank. The value is
// taken when the user leaves the box; text that is no date is told to the
// user and kept in the box, with the focus, so nothing typed is lost.
class DateBox : public txtbase {
    Q_OBJECT
    Q_PROPERTY(QDate value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit DateBox(QWidget *parent = nullptr);

    QDate value() const { return m_value; }
    void setValue(const QDate &date);
    bool isEmpty() const { return !m_value.isValid(); }

    bool validateentry() override;

signals:
    void valueChanged(const QDate &date);
    // After each accepted check on leaving, changed or not.
    void validated();
    // F4 or Alt+Down: the user asks for the calendar.
    void calendarRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void take(const QDate &date);

    QDate m_value;
};

} // namespace bw
