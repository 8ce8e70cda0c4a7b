#include "controlvalue.h"

#include "data/values/decimal.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>

namespace bw::controlvalue {

namespace {

// The value property every bindable control declares (USER in its
// Q_PROPERTY): the framework's controls and the toolkit's own inputs alike.
QMetaProperty valueproperty(const QWidget *w)
{
    return w->metaObject()->userProperty();
}

} // namespace

QString text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.canConvert<Decimal>() && value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    // The date, a blank and the time on the 12-hour clock (12/23/2026 07:30:00 PM).
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime stamp = value.toDateTime();
        return stamp.isValid() ? QLocale::c().toString(stamp, QStringLiteral("MM/dd/yyyy hh:mm:ss AP")) : QString();
    }
    return value.toString();
}

QVariant get(const QWidget *w)
{
    const QMetaProperty p = valueproperty(w);
    if (!p.isValid())
        return QVariant();
    // A check box that cannot be checked holds no value.
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->isCheckable())
        return QVariant();
    return p.read(w);
}

bool set(QWidget *w, const QVariant &value)
{
    const QMetaProperty p = valueproperty(w);
    if (!p.isValid() || !p.isWritable())
        return false;
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->isCheckable())
        return false;
    switch (p.metaType().id()) {
    case QMetaType::QString:
        return p.write(w, text(value));
    case QMetaType::QDate:
        return p.write(w, value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate());
    case QMetaType::QDateTime:
        return p.write(w, value.toDateTime());
    case QMetaType::Bool:
        return p.write(w, value.toBool());
    default:
        return p.write(w, value);
    }
}

bool onchange(QWidget *w, QObject *receiver, const char *slot)
{
    const int slotIndex = receiver->metaObject()->indexOfSlot(slot);
    const QMetaProperty p = valueproperty(w);
    if (slotIndex < 0 || !p.isValid())
        return false;
    const QMetaMethod target = receiver->metaObject()->method(slotIndex);
    // A plain line box tells of the user's edits, not of every set.
    if (p.enclosingMetaObject() == &QLineEdit::staticMetaObject) {
        const QMetaObject *mo = w->metaObject();
        return QObject::connect(w, mo->method(mo->indexOfSignal("textEdited(QString)")), receiver, target);
    }
    if (!p.hasNotifySignal())
        return false;
    return bool(QObject::connect(w, p.notifySignal(), receiver, target));
}

} // namespace bw::controlvalue
