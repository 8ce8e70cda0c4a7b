#include "overflowlist.h"

#include "itemrow.h"
#include "monthcalendar.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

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
    resize(qMax(220, m_list->sizeHintForColumn(0) + 40), sizeHint().height());
    move(at);
    show();
    raise();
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
