#include "overflowlist.h"

#include "itemrow.h"
#include "monthcalendar.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace bw {

OverflowList::OverflowList(MonthCalendar *calendar)
    : QWidget(calendar, Qt::Tool), m_calendar(calendar), m_title(new QLabel(this)),
      m_list(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(m_title);
    layout->addWidget(m_list);
    m_list->setIconSize(QSize(itemrow::pictureSize, itemrow::pictureSize));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
}

void OverflowList::showDay(const QDate &day, const QList<CalendarItem> &items, const QPoint &at)
{
    m_day = day;
    setWindowTitle(day.toString(QStringLiteral("dddd, MMMM d, yyyy")));
    m_title->setText(windowTitle());
    refill(items);
    const int rows = qMin(int(items.size()), 15);
    const int rowHeight = qMax(m_list->sizeHintForRow(0), itemrow::pictureSize + 2);
    m_list->setMinimumHeight(rows * rowHeight + 2 * m_list->frameWidth());
    // Wide enough for the day's name in the label and in the window's own
    // title bar, which the window manager writes in bold, followed by the
    // program's name, beside its buttons.
    QFont bold = font();
    bold.setBold(true);
    QString barTitle = windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        barTitle += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    const int title = qMax(m_title->sizeHint().width(), QFontMetrics(bold).horizontalAdvance(barTitle) + 140);
    const int width = std::max({220, m_list->sizeHintForColumn(0) + 40, title + 8});
    setMinimumWidth(width);
    resize(width, sizeHint().height());
    move(at);
    show();
    raise();
    activateWindow();
    if (m_list->count() > 0 && m_list->currentRow() < 0)
        m_list->setCurrentRow(0);
    m_list->setFocus(Qt::OtherFocusReason);
}

void OverflowList::dismiss()
{
    hide();
    if (QWidget *screen = m_calendar->window()) {
        screen->activateWindow();
        m_calendar->setFocus(Qt::OtherFocusReason);
    }
}

// Escape belongs to this list, never to a shortcut of the screen behind it
// (its Exit button would close the whole screen).
bool OverflowList::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void OverflowList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverflowList::refill(const QList<CalendarItem> &items)
{
    m_items = items;
    m_list->clear();
    for (const CalendarItem &item : items) {
        auto *row = new QListWidgetItem(QIcon(itemrow::picture(item.picture)), item.caption, m_list);
        if (item.background.isValid() && item.background.alpha() > 0)
            row->setBackground(item.background);
        row->setToolTip(item.kind);
    }
}

// Mouse releases are read here rather than through the list's signals so
// that a right-click is seen the same way on every platform.
bool OverflowList::eventFilter(QObject *watched, QEvent *event)
{
    // From the keyboard: Enter opens the current item, the menu key (or
    // Shift+F10) offers its menu.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_list->currentRow();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool menu = key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if ((enter || menu) && row >= 0 && row < count()) {
            if (enter)
                emit itemClicked(row);
            else
                emit itemRightClicked(row);
            return true;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            m_list->setCurrentRow(index.row());
            if (mouse->button() == Qt::LeftButton)
                emit itemClicked(index.row());
            else if (mouse->button() == Qt::RightButton)
                emit itemRightClicked(index.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bw
