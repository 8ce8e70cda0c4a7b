/*
 * Shows a month page and turns mouse and keyboard input into day signals and item actions. The
 * page's geometry comes from m_grid and the items from m_items; painting and hitAt ask both in the
 * same way, so a click finds what was drawn. Changes to items or month go through scheduleRefresh,
 * which gathers them into one refresh from the event loop. Item actions go through runClick and
 * runRightClick, whether they start in a cell or in the overflow list.
 */
#include "monthcalendar.h"

#include "itemrow.h"
#include "overflowlist.h"

#include "framework/controls/daterules.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QLabel>
#include <QStyleHints>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace bw {

namespace {
constexpr int navMargin = 2;

int navHeight(const QWidget *w, const QToolButton *button)
{
    return qMax(button->sizeHint().height(), w->fontMetrics().height()) + 2 * navMargin;
}
} // namespace

MonthCalendar::MonthCalendar(QWidget *parent)
    : QWidget(parent), m_firstDay(daterules::firstweekday()), m_previous(new QToolButton(this)),
      m_next(new QToolButton(this)), m_title(new QLabel(this)), m_overflow(new OverflowList(this))
{
    // This tells Qt not to erase the background, so paintEvent has to cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setToolTip(tr("Previous month"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(tr("Next month"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    connect(m_previous, &QToolButton::clicked, this, &MonthCalendar::previousMonth);
    connect(m_next, &QToolButton::clicked, this, &MonthCalendar::nextMonth);
    connect(m_overflow, &OverflowList::itemClicked, this,
            [this](int row) { runClick(m_overflow->item(row), m_overflow); });
    connect(m_overflow, &OverflowList::itemRightClicked, this,
            [this](int row) { runRightClick(m_overflow->item(row), m_overflow->day(), m_overflow); });

    const QDate today = QDate::currentDate();
    // The month is set directly and not through showMonth, so construction emits no monthChanged
    // and schedules no refresh.
    m_grid.setMonth(today.year(), today.month(), m_firstDay);
    m_title->setText(QLocale().standaloneMonthName(today.month()) + u' ' + QString::number(today.year()));
}

QSize MonthCalendar::sizeHint() const
{
    return QSize(7 * 120, 6 * 90 + navHeight(this, m_previous));
}

QSize MonthCalendar::minimumSizeHint() const
{
    // Room in each week for the day number and a single item row.
    const int row = itemrow::height(fontMetrics());
    return QSize(7 * 60, 6 * (fontMetrics().height() + row + 2) + navHeight(this, m_previous));
}

void MonthCalendar::clearItems()
{
    m_items.clear();
    // The remembered click is a position in m_items, which would name a different item after a
    // reload.
    m_singleClickItem = -1;
    scheduleRefresh();
}

void MonthCalendar::addItem(CalendarItem item)
{
    m_items.add(std::move(item));
    scheduleRefresh();
}

QList<CalendarItem> MonthCalendar::itemsOn(const QDate &day) const
{
    QList<CalendarItem> list;
    const QList<int> positions = m_items.on(day);
    list.reserve(positions.size());
    for (int i : positions)
        list.append(m_items.at(i));
    return list;
}

void MonthCalendar::showMonth(int year, int month)
{
    // An impossible month, such as 13, leaves the page as it is.
    if (!QDate(year, month, 1).isValid())
        return;
    m_overflow->hide();
    m_grid.setMonth(year, month, m_firstDay);
    m_title->setText(QLocale().standaloneMonthName(month) + u' ' + QString::number(year));
    // The grid and title are already on the new month here, so a receiver may call year() and
    // month(), and items it loads share the refresh scheduled below.
    emit monthChanged(year, month);
    scheduleRefresh();
}

void MonthCalendar::nextMonth()
{
    // Counting from day 1 gives exactly the following month; December 2024 leads to January 2025.
    const QDate next = QDate(year(), month(), 1).addMonths(1);
    if (next.isValid())
        showMonth(next.year(), next.month());
}

void MonthCalendar::previousMonth()
{
    const QDate previous = QDate(year(), month(), 1).addMonths(-1);
    if (previous.isValid())
        showMonth(previous.year(), previous.month());
}

void MonthCalendar::selectDate(const QDate &day)
{
    if (!day.isValid())
        return;
    // Set before the month changes, so that a receiver of monthChanged already reads the new
    // selectedDate().
    m_selected = day;
    if (!m_grid.inMonth(day))
        showMonth(day.year(), day.month());
    update();
}

void MonthCalendar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The keyboard starts on today when it is shown, else on the first day.
    if (!m_selected.isValid() || !m_grid.inMonth(m_selected)) {
        const QDate today = QDate::currentDate();
        m_selected = m_grid.inMonth(today) ? today : QDate(year(), month(), 1);
    }
    update();
}

void MonthCalendar::keyPressEvent(QKeyEvent *event)
{
    // Without a selection the keys start from the first day of the shown month.
    const QDate day = m_selected.isValid() ? m_selected : QDate(year(), month(), 1);
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_overflow->isVisible()) {
            m_overflow->dismiss();
            return;
        }
        break;
    case Qt::Key_Left:
        // Stepping past the edge of the month turns the page, because selectDate shows the month
        // of its day.
        selectDate(day.addDays(-1));
        return;
    case Qt::Key_Right:
        selectDate(day.addDays(1));
        return;
    case Qt::Key_Up:
        selectDate(day.addDays(-7));
        return;
    case Qt::Key_Down:
        selectDate(day.addDays(7));
        return;
    case Qt::Key_PageUp:
        // addMonths keeps the day within the target month: one month before 31 March is the last
        // day of February.
        selectDate(day.addMonths(-1));
        return;
    case Qt::Key_PageDown:
        selectDate(day.addMonths(1));
        return;
    case Qt::Key_Home:
        selectDate(QDate(day.year(), day.month(), 1));
        return;
    case Qt::Key_End:
        selectDate(QDate(day.year(), day.month(), day.daysInMonth()));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with Ctrl, Alt or Meta is left to the base class; Shift does not count as a
        // modifier here.
        if (!plain)
            break;
        m_selected = day;
        if (m_items.countOn(day) > 0)
            openOverflow(day);
        else
            emit dayDoubleClicked(day);
        return;
    case Qt::Key_Menu:
        emit dayRightClicked(day);
        return;
    case Qt::Key_F10:
        if (event->modifiers() == Qt::ShiftModifier) {
            emit dayRightClicked(day);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// An item's tool tip is its whole caption and kind: a narrow cell cuts the caption off.
bool MonthCalendar::event(QEvent *event)
{
    // While a day's list is open, Escape closes the list, not the screen.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && m_overflow->isVisible()) {
        // Accepting the override makes Qt send Escape as an ordinary key press instead of a
        // shortcut, and keyPressEvent then dismisses the list.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitAt(help->pos());
        if (hit.item >= 0) {
            const CalendarItem &item = m_items.at(hit.item);
            const QString tip = item.kind.isEmpty() ? item.caption : item.caption + u'\n' + item.kind;
            // The cell is passed as the tip's area, so Qt hides the tip once the mouse leaves the
            // day.
            QToolTip::showText(help->globalPos(), tip, this, m_grid.cellRect(hit.day));
        } else if (hit.more) {
            QToolTip::showText(help->globalPos(), tr("Show every item of this day"), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void MonthCalendar::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    m_firstDay = day;
    // Showing the same month again realigns the grid to the new first weekday; it also hides the
    // overflow list and emits monthChanged although the month stays.
    showMonth(year(), month());
}

void MonthCalendar::scheduleRefresh()
{
    update();
    if (m_refreshPending)
        return;
    // Many items are usually added in a row: the page is rebuilt once after them.
    m_refreshPending = true;
    // The timer fires when control returns to the event loop. With this object as its context, it
    // is dropped if the calendar is destroyed first.
    QTimer::singleShot(0, this, &MonthCalendar::refresh);
}

void MonthCalendar::refresh()
{
    // Cleared before redrawn is emitted, so a receiver that changes items gets another refresh.
    m_refreshPending = false;
    // An open list holds the items it was last given, so it needs the day's current ones.
    if (m_overflow->isVisible())
        m_overflow->refill(itemsOn(m_overflow->day()));
    update();
    emit redrawn();
}

void MonthCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPage();
}

void MonthCalendar::layoutPage()
{
    const int nav = navHeight(this, m_previous);
    const QSize button = m_previous->sizeHint();
    m_previous->setGeometry(navMargin, navMargin, button.width(), nav - 2 * navMargin);
    m_next->setGeometry(width() - navMargin - button.width(), navMargin, button.width(), nav - 2 * navMargin);
    // The title leaves equal room on both sides to stay centred: with buttons 20 wide it starts at
    // 24 and is 48 narrower than the widget.
    m_title->setGeometry(button.width() + 2 * navMargin, 0, qMax(0, width() - 2 * (button.width() + 2 * navMargin)),
                         nav);
    const int text = fontMetrics().height() + 2;
    // The same text height serves the weekday headings and the day number strip in each cell. Item
    // rows must be as high as itemrow expects.
    m_grid.setArea(QRect(0, nav, width(), height() - nav), text, text, itemrow::height(fontMetrics()));
}

QRect MonthCalendar::itemRect(const QDate &day, int position) const
{
    // Positions hidden behind the "more" row have no rectangle, nor have days of neighbouring
    // months.
    if (!m_grid.inMonth(day) || position < 0 || position >= m_grid.shownItems(m_items.countOn(day)))
        return QRect();
    return m_grid.rowRect(day, position);
}

QRect MonthCalendar::moreRect(const QDate &day) const
{
    const int count = m_items.countOn(day);
    if (!m_grid.inMonth(day) || !m_grid.overflows(count))
        return QRect();
    // The "more" row takes the slot right after the last shown item.
    return m_grid.rowRect(day, m_grid.shownItems(count));
}

void MonthCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QLocale locale;
    for (int column = 0; column < 7; ++column) {
        // Qt counts Monday as 1 and Sunday as 7. With Sunday first, column 0 gives (7 - 1 + 0) % 7
        // + 1 = 7 and column 1 gives 1.
        const int weekday = (int(m_firstDay) - 1 + column) % 7 + 1;
        painter.drawText(m_grid.weekdayRect(column), Qt::AlignCenter, locale.dayName(weekday, QLocale::ShortFormat));
    }
    for (QDate day = m_grid.firstShown(); day <= m_grid.lastShown(); day = day.addDays(1))
        paintDay(painter, day);
}

void MonthCalendar::paintDay(QPainter &painter, const QDate &day)
{
    const QRect cell = m_grid.cellRect(day);
    const bool inMonth = m_grid.inMonth(day);
    painter.fillRect(cell, inMonth ? palette().color(QPalette::Base) : palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(cell.adjusted(0, 0, -1, -1));

    QRect number(cell.left() + 3, cell.top() + 1, cell.width() - 6, fontMetrics().height());
    QFont font = painter.font();
    font.setBold(day == QDate::currentDate());
    painter.setFont(font);
    painter.setPen(palette().color(inMonth ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(number, Qt::AlignRight | Qt::AlignVCenter, QString::number(day.day()));
    // Bold must be off again before the items: itemrow::paint measures captions with the painter's
    // font, while hitAt uses the widget's.
    font.setBold(false);
    painter.setFont(font);
    if (day == m_selected && inMonth) {
        // With the focus the selected day is where the keyboard works: a thicker frame.
        painter.setPen(QPen(palette().color(QPalette::Highlight), hasFocus() ? 3 : 2));
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
    if (!inMonth)
        return;

    // The frame above may have left a highlight pen, so the text colour is set anew for the
    // captions.
    painter.setPen(palette().color(QPalette::Text));
    const QList<int> positions = m_items.on(day);
    const int shown = m_grid.shownItems(int(positions.size()));
    for (int slot = 0; slot < shown; ++slot)
        itemrow::paint(painter, m_grid.rowRect(day, slot), m_items.at(positions.at(slot)));
    // With room for 4 rows and 7 items, 3 are drawn and the fourth row reads "4 more...".
    if (shown < positions.size()) {
        const QRect more = m_grid.rowRect(day, shown).adjusted(4, 0, -4, 0);
        painter.setPen(palette().color(QPalette::Link));
        painter.drawText(more, Qt::AlignLeft | Qt::AlignVCenter,
                         tr("%n more...", nullptr, int(positions.size()) - shown));
    }
}

MonthCalendar::Hit MonthCalendar::hitAt(const QPoint &pos) const
{
    Hit hit;
    const QDate day = m_grid.dateAt(pos);
    // Days of the neighbouring months are shown for orientation only.
    if (!day.isValid() || !m_grid.inMonth(day))
        return hit;
    hit.day = day;
    const int slot = m_grid.slotAt(day, pos);
    // On the day number strip, or below the last row, the hit has a day but no item, so a click
    // there concerns the day itself.
    if (slot < 0)
        return hit;
    const QList<int> positions = m_items.on(day);
    const int shown = m_grid.shownItems(int(positions.size()));
    if (slot < shown) {
        const int index = positions.at(slot);
        const auto part = itemrow::partAt(m_grid.rowRect(day, slot), m_items.at(index), fontMetrics(), pos);
        if (part != itemrow::Part::None) {
            hit.item = index;
            hit.part = int(part);
        }
    } else if (slot == shown && shown < positions.size()) {
        hit.more = true;
    }
    return hit;
}

void MonthCalendar::mousePressEvent(QMouseEvent *event)
{
    // Qt sends press, release, double-click, release, with no second press; a press therefore
    // starts a new click and ends any earlier double-click.
    m_inDoubleClick = false;
    QWidget::mousePressEvent(event);
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_inDoubleClick) {
        m_inDoubleClick = false;
        return;
    }
    const Hit hit = hitAt(event->position().toPoint());
    if (!hit.day.isValid())
        return;
    if (event->button() == Qt::LeftButton) {
        m_selected = hit.day;
        update();
        if (hit.more) {
            openOverflow(hit.day);
            return;
        }
        // Only the background acts on a single click; on the picture or caption the action waits
        // for a double-click.
        const bool background = hit.item >= 0 && hit.part == int(itemrow::Part::Background);
        // Whoever hears of the day click may reload the items: keep the item first.
        const CalendarItem item = background ? m_items.at(hit.item) : CalendarItem();
        // A receiver of dayClicked may delete the calendar; the pointer then turns null and no
        // member may be touched.
        QPointer<MonthCalendar> self(this);
        emit dayClicked(hit.day);
        if (!self || !background)
            return;
        // Noted before the action runs, because the action may destroy the calendar.
        m_singleClickItem = hit.item;
        m_singleClickTime = event->timestamp();
        runClick(item, this);
    } else if (event->button() == Qt::RightButton) {
        if (hit.item >= 0)
            runRightClick(m_items.at(hit.item), hit.day, this);
        else
            emit dayRightClicked(hit.day);
    }
}

void MonthCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_inDoubleClick = true;
    const Hit hit = hitAt(event->position().toPoint());
    if (!hit.day.isValid() || hit.more)
        return;
    if (hit.item < 0) {
        emit dayDoubleClicked(hit.day);
        return;
    }
    const bool background = hit.part == int(itemrow::Part::Background);
    // If a background click ran the item at 1000 ms and the double-click comes at 1200 ms, the 200
    // ms lie within an interval of 400 and the item is not run twice. A double-click on the
    // picture or caption runs it here for the first time.
    const bool ranBySingleClick =
        background && hit.item == m_singleClickItem
        && event->timestamp() - m_singleClickTime <= quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    m_singleClickItem = -1;
    if (!ranBySingleClick)
        runClick(m_items.at(hit.item), this);
}

void MonthCalendar::openOverflow(const QDate &day)
{
    const QRect cell = m_grid.cellRect(day);
    // A day outside the shown weeks has no cell to place the list at.
    if (cell.isNull())
        return;
    m_overflow->showDay(day, itemsOn(day), mapToGlobal(cell.topLeft()));
}

// Actions may reload the calendar or close its screen: they get a copy of
// the item, and nothing of the calendar is touched once it is gone.
void MonthCalendar::runClick(const CalendarItem &item, QWidget *window)
{
    // The reference may point into m_items, which a receiver of the signal can clear.
    const CalendarItem copy = item;
    QPointer<MonthCalendar> self(this);
    QPointer<QWidget> target(window);
    emit itemClicked(copy, window);
    // The signal comes first and the item's own action second; the action is skipped if a receiver
    // destroyed the calendar or the window.
    if (self && target && copy.clickAction)
        copy.clickAction(target);
}

void MonthCalendar::runRightClick(const CalendarItem &item, const QDate &day, QWidget *window)
{
    const CalendarItem copy = item;
    QPointer<MonthCalendar> self(this);
    QPointer<QWidget> target(window);
    emit itemRightClicked(copy, day, window);
    // The same order and checks as in runClick, with the day handed on to the action.
    if (self && target && copy.rightClickAction)
        copy.rightClickAction(day, target);
}

} // namespace bw
