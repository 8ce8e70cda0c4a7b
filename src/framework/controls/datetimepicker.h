#pragma once

#include <QDateTime>
#include <QWidget>

namespace bw {

class ClockEdit;
class cntdate;

// A date and a time of day in two parts that can be tested for emptiness
// and coloured on their own. The time part can be used only once a date is
// set; clearing the date clears the time. The value is a date-time when
// both parts are filled and null otherwise.
class DateTimePicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QDateTime value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit DateTimePicker(QWidget *parent = nullptr);
    ~DateTimePicker() override;

    cntdate *datePart() const { return m_date; }
    ClockEdit *timePart() const { return m_time; }

    QDateTime value() const;
    // A null value empties both parts; milliseconds are not kept.
    void setValue(const QDateTime &value);
    bool isEmpty() const { return !value().isValid(); }
    bool isDateEmpty() const;
    bool isTimeEmpty() const;

    // Colours the background of one part (pale yellow marks a missing value).
    void setDateColor(const QColor &color);
    void setTimeColor(const QColor &color);

    QString cobjmode() const { return m_cobjmode; }
    void setCobjmode(const QString &mode);
    QString controlsource() const;
    void setControlsource(const QString &source);

signals:
    // After each change of the value, set or typed: the hook screens use for
    // defaults that follow another picker.
    void valueChanged(const QDateTime &value);

private:
    void partsChanged();

    cntdate *m_date;
    ClockEdit *m_time;
    QDateTime m_last;
    QString m_cobjmode;
    bool m_setting = false;
};

} // namespace bw
