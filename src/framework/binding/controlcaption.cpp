#include "controlcaption.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace bw {

namespace {

QString plain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// True when the layout item holds the widget, directly or in a nested layout.
bool holds(QLayoutItem *item, const QWidget *w)
{
    if (!item)
        return false;
    if (item->widget() == w)
        return true;
    if (QLayout *inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i)
            if (holds(inner->itemAt(i), w))
                return true;
    }
    return false;
}

// The label in column 0 of the grid row that holds `w`.
QString rowlabel(const QLayout *layout, const QWidget *w)
{
    if (const auto *grid = qobject_cast<const QGridLayout *>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            if (!holds(grid->itemAt(i), w))
                continue;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (column == 0)
                return {};
            QLayoutItem *first = grid->itemAtPosition(row, 0);
            if (const auto *label = first ? qobject_cast<const QLabel *>(first->widget()) : nullptr)
                return label->text();
            return {};
        }
    }
    for (int i = 0; layout && i < layout->count(); ++i)
        if (const QLayout *inner = layout->itemAt(i)->layout())
            if (const QString found = rowlabel(inner, w); !found.isEmpty())
                return found;
    return {};
}

} // namespace

QString controlcaption(const QWidget *control)
{
    if (!control)
        return {};
    // A control inside a composite (the box of a date picker) goes by the composite's label.
    for (const QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *window = w->window();
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            if (label->buddy() == w)
                return plain(label->text());
        if (const QWidget *parent = w->parentWidget())
            if (const QString found = rowlabel(parent->layout(), w); !found.isEmpty())
                return plain(found);
    }
    return {};
}

} // namespace bw
