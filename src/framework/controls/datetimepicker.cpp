/*
 * Combines a date part and a clock part into one date-time value. Changes of either part arrive in
 * partsChanged, which enforces that there is no time without a date and emits valueChanged only
 * when the combined value differs from m_last. m_setting mutes that path while the code itself
 * changes the parts.
 */
#include "datetimepicker.h"

#include "clockedit.h"
#include "cntdate.h"

#include "framework/binding/fieldbinding.h"

#include <QHBoxLayout>

namespace bw {

namespace {
void paintBase(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}
} // namespace

DateTimePicker::DateTimePicker(QWidget *parent)
    : QWidget(parent), m_date(new cntdate(this)), m_time(new ClockEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_date, 3);
    layout->addWidget(m_time, 2);
    setFocusProxy(m_date);
    m_time->setEnabled(false);

    connect(m_date, &cntdate::valueChanged, this, &DateTimePicker::partsChanged);
    connect(m_time, &ClockEdit::valueChanged, this, &DateTimePicker::partsChanged);
}

// Parts may report a last change while the picker is taken down.
DateTimePicker::~DateTimePicker()
{
    disconnect(m_date, nullptr, this, nullptr);
    disconnect(m_time, nullptr, this, nullptr);
}

QDateTime DateTimePicker::value() const
{
    if (isDateEmpty() || isTimeEmpty())
        return QDateTime();
    // The result is in local time; setValue takes date and time as they read, without converting
    // from another time zone.
    return QDateTime(m_date->value(), m_time->time());
}

void DateTimePicker::setValue(const QDateTime &value)
{
    // Both parts change together: the hook sees the new value once.
    m_setting = true;
    if (value.isValid()) {
        m_date->setValue(value.date());
        const QTime t = value.time();
        // Rebuilt from whole seconds, so 10:15:30.250 is kept as 10:15:30.
        m_time->setTime(QTime(t.hour(), t.minute(), t.second()));
    } else {
        m_time->setTime(QTime());
        m_date->setValue(QDate());
    }
    m_setting = false;
    // The calls muted above are made up for here, once, with both parts in place.
    partsChanged();
}

bool DateTimePicker::isDateEmpty() const
{
    return m_date->isEmpty();
}

bool DateTimePicker::isTimeEmpty() const
{
    return m_time->isEmpty();
}

void DateTimePicker::setDateColor(const QColor &color)
{
    paintBase(m_date->txtDate(), color);
}

void DateTimePicker::setTimeColor(const QColor &color)
{
    paintBase(m_time, color);
}

void DateTimePicker::setCobjmode(const QString &mode)
{
    m_cobjmode = mode;
    m_date->setCobjmode(mode);
    m_time->setCobjmode(mode);
}

void DateTimePicker::partsChanged()
{
    if (m_setting)
        return;
    const bool hasDate = !isDateEmpty();
    if (!hasDate && !isTimeEmpty()) {
        // Emptying the time can call back into this method; the flag makes that inner call return
        // at once.
        m_setting = true;
        m_time->setTime(QTime());
        m_setting = false;
    }
    m_time->setEnabled(hasDate);
    const QDateTime now = value();
    // A date typed while the time is still blank leaves the value null, so nothing is reported
    // until the time is filled too.
    if (now == m_last)
        return;
    // Stored before the signal, so a slot that sets the picker again is compared with the new
    // value.
    m_last = now;
    emit valueChanged(now);
}

QString DateTimePicker::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void DateTimePicker::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

} // namespace bw
