/*
 * Joins a date box, an arrow button and a pop-up month calendar into one control. The box alone
 * holds the date: the calendar is set from it before it opens and after each change, and a day
 * picked there is written back to the box, whose signal then announces it. Focus returns to the
 * box when a pick or Escape closes the calendar.
 */
#include "cntdate.h"

#include "daterules.h"

#include "framework/binding/fieldbinding.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace bw {

cntdate::cntdate(QWidget *parent)
    : QWidget(parent), m_box(new DateBox(this)), m_button(new QToolButton(this)),
      m_popup(new QFrame(this, Qt::Popup)), m_calendar(new QCalendarWidget(m_popup))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_box);
    layout->addWidget(m_button);
    layout->addStretch();
    setFocusProxy(m_box);

    m_button->setArrowType(Qt::DownArrow);
    // Clicking the arrow must not pull the focus out of the box, which would end the editing
    // there.
    m_button->setFocusPolicy(Qt::NoFocus);
    // The arrow keeps its own width; room left over stays beside it.
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_button->setToolTip(tr("Choose a date (F4)"));

    m_popup->setFrameShape(QFrame::Box);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(m_calendar);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    m_calendar->setFirstDayOfWeek(daterules::firstweekday());
    m_calendar->setMaximumDate(QDate(9999, 12, 31));

    connect(m_button, &QToolButton::clicked, this, &cntdate::showcalendar);
    connect(m_box, &DateBox::calendarRequested, this, &cntdate::showcalendar);
    // The calendar is moved first, so that receivers of valueChanged find it already on the new
    // date.
    connect(m_box, &DateBox::valueChanged, this, [this](const QDate &date) {
        followBox();
        emit valueChanged(date);
    });
    connect(m_box, &QLineEdit::editingFinished, this, &cntdate::followBox);
    // The calendar's own day grid keeps Escape for itself: it is read here
    // so that Escape closes the drop-down as it does every other one.
    const QList<QWidget *> parts = m_calendar->findChildren<QWidget *>();
    for (QWidget *part : parts)
        part->installEventFilter(this);
    // A single click arrives as clicked, Enter on a day as activated; both end in the same pick.
    connect(m_calendar, &QCalendarWidget::clicked, this, &cntdate::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &cntdate::pick);
}

// The box loses the focus while the container is taken down; what it says
// then must not reach a container that is half gone.
cntdate::~cntdate()
{
    disconnect(m_box, nullptr, this, nullptr);
    disconnect(m_calendar, nullptr, this, nullptr);
}

bool cntdate::isCalendarShown() const
{
    return m_popup->isVisible();
}

void cntdate::showcalendar()
{
    // A read-only box must not be changed by way of the calendar either.
    if (isCalendarShown() || !isEnabled() || m_box->isReadOnly())
        return;
    followBox();
    m_popup->adjustSize();
    // The pop-up is a window of its own, so the box's bottom left corner has to be given in screen
    // coordinates.
    m_popup->move(m_box->mapToGlobal(QPoint(0, m_box->height())));
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void cntdate::followBox()
{
    const QDate date = m_box->value();
    // With an empty box the calendar starts at today. This only marks the day: the box stays empty
    // until a day is clicked or activated.
    m_calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
}

bool cntdate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && m_popup->isVisible()) {
        m_popup->hide();
        m_box->setFocus(Qt::PopupFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void cntdate::pick(const QDate &date)
{
    // Hidden before the value is set, so whatever reacts to the change finds the drop-down already
    // closed.
    m_popup->hide();
    m_box->setValue(date);
    m_box->setFocus(Qt::PopupFocusReason);
}

QString cntdate::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void cntdate::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

} // namespace bw
