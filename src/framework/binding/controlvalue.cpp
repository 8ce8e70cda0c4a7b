#include "controlvalue.h"

#include "data/values/decimal.h"
#include "framework/controls/cboampm.h"
#include "framework/controls/cbotime.h"
#include "framework/controls/checkededit.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/datebox.h"
#include "framework/controls/datetimepicker.h"
#include "framework/controls/maskededit.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>

namespace bw::controlvalue {

namespace {

// Controls with value(), setValue() and a valueChanged signal.
template <class W>
bool getAs(const QWidget *w, QVariant &out)
{
    if (const auto *c = qobject_cast<const W *>(w)) {
        out = QVariant::fromValue(c->value());
        return true;
    }
    return false;
}

template <class W>
bool setText(QWidget *w, const QVariant &value)
{
    if (auto *c = qobject_cast<W *>(w)) {
        c->setValue(text(value));
        return true;
    }
    return false;
}

template <class W>
bool setDate(QWidget *w, const QVariant &value)
{
    if (auto *c = qobject_cast<W *>(w)) {
        c->setValue(value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate());
        return true;
    }
    return false;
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
    QVariant v;
    if (getAs<CheckedEdit>(w, v) || getAs<MaskedEdit>(w, v) || getAs<DateBox>(w, v) || getAs<cntdate>(w, v)
        || getAs<DateTimePicker>(w, v) || getAs<cboampm>(w, v) || getAs<cbotime>(w, v))
        return v;
    if (w->metaObject()->indexOfProperty("value") >= 0)
        return w->property("value");
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable())
        return b->isChecked();
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->toPlainText();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return QVariant();
}

bool set(QWidget *w, const QVariant &value)
{
    if (setText<CheckedEdit>(w, value) || setText<MaskedEdit>(w, value) || setText<cboampm>(w, value)
        || setText<cbotime>(w, value) || setDate<DateBox>(w, value) || setDate<cntdate>(w, value))
        return true;
    if (auto *p = qobject_cast<DateTimePicker *>(w)) {
        p->setValue(value.toDateTime());
        return true;
    }
    if (w->metaObject()->indexOfProperty("value") >= 0)
        return w->setProperty("value", value);
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) {
        b->setChecked(value.toBool());
        return true;
    }
    if (auto *e = qobject_cast<QPlainTextEdit *>(w)) {
        e->setPlainText(text(value));
        return true;
    }
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text(value));
        return true;
    }
    return false;
}

bool onchange(QWidget *w, QObject *receiver, const char *slot)
{
    const QMetaObject *mo = w->metaObject();
    const int slotIndex = receiver->metaObject()->indexOfSlot(slot);
    if (slotIndex < 0)
        return false;
    const QMetaMethod target = receiver->metaObject()->method(slotIndex);
    // The control's own change signal first; then the toolkit's user edits.
    for (const char *name : {"valueChanged", "toggled", "textEdited"}) {
        for (int i = 0; i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() == QMetaMethod::Signal && m.name() == name) {
                QObject::connect(w, m, receiver, target);
                return true;
            }
        }
    }
    if (auto *e = qobject_cast<QPlainTextEdit *>(w)) {
        const int signal = e->metaObject()->indexOfSignal("textChanged()");
        QObject::connect(w, e->metaObject()->method(signal), receiver, target);
        return true;
    }
    return false;
}

} // namespace bw::controlvalue
