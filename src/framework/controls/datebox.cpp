#include "datebox.h"

#include "daterules.h"

#include "data/core/prompt.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace bw {

DateBox::DateBox(QWidget *parent) : txtbase(parent) {}

void DateBox::setValue(const QDate &date)
{
    setText(daterules::formatdate(date));
    take(date.isValid() ? date : QDate());
}

bool DateBox::validateentry()
{
    QDate date;
    if (!daterules::parsedate(text(), &date)) {
        // A transient notice is gone with the key that left the box: the
        // user is told in a box that waits, and the focus comes back here.
        prompt::messagebox(daterules::problem(text()), QCoreApplication::translate("bw::datebox", "Invalid Entry"), Icon::Exclamation,
                           Buttons::Ok);
        return false;
    }
    setText(daterules::formatdate(date));
    take(date);
    emit validated();
    return true;
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const bool f4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier;
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (f4 || altDown) {
        event->accept();
        emit calendarRequested();
        return;
    }
    txtbase::keyPressEvent(event);
}

void DateBox::take(const QDate &date)
{
    if (date == m_value)
        return;
    m_value = date;
    emit valueChanged(date);
}

} // namespace bw
