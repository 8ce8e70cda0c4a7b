#include "currentdatekeyfilter.h"

#include "currentdate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace bw {

CurrentDateKeyFilter::CurrentDateKeyFilter(QObject *parent) : QObject(parent) {}

bool CurrentDateKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F3 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // A key press travels up to the parents when refused: act only on the
    // first delivery, to the widget that has the focus.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || watched != focus)
        return false;
    return fillCurrentDate(focus);
}

} // namespace bw
