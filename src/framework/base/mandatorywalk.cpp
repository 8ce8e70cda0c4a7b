/*
 * Searches a widget tree for mandatory controls whose value is empty. walk() starts the recursion:
 * visit() tells tab frames, grids, controls and containers apart, visitchildren() descends, and
 * check() judges one control. A failure turns the walker's result false and goes to remember(),
 * which keeps the first one both in the walker and in a pointer shared by all walkers. validate()
 * clears that shared pointer before walking, and takefirstfailed() empties it on reading.
 */
#include "mandatorywalk.h"

#include "displaymode.h"
#include "editops.h"
#include "pgbw.h"

#include "framework/binding/controlvalue.h"
#include "framework/binding/emptyvalue.h"
#include "framework/binding/fieldbinding.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/datetimepicker.h"

#include "data/session/datasession.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace bw {

namespace {

// A control is checked; anything else that holds widgets is walked.
bool iscontrol(const QWidget *w)
{
    // A widget with a field binding counts as a control whatever its class, so its children are
    // not walked.
    return FieldBinding::of(w) || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QLabel *>(w)
        || qobject_cast<const cntdate *>(w) || qobject_cast<const DateTimePicker *>(w);
}

} // namespace

bool MandatoryWalk::walk(QObject *start)
{
    auto *w = qobject_cast<QWidget *>(start);
    // A page passed directly is checked as one control, and it has no mode.
    if (w && !qobject_cast<pgbw *>(w))
        visit(w);
    // A null start, a non-widget or a page leaves the result as it was: true on a new walker.
    return m_result;
}

namespace {
// The first control that failed since the user was last told.
QPointer<QWidget> &unreported()
{
    // QPointer turns null when the widget is deleted, so a closed screen leaves no dangling
    // pointer here.
    static QPointer<QWidget> first;
    return first;
}
} // namespace

void MandatoryWalk::remember(QWidget *w)
{
    if (!m_first)
        m_first = w;
    if (!unreported())
        unreported() = w;
}

QWidget *MandatoryWalk::takefirstfailed()
{
    QWidget *first = unreported();
    unreported() = nullptr;
    return first;
}

bool MandatoryWalk::validate(const DataSession *session, QObject *start, Variant variant, bool quiet)
{
    // Without this, a failure left from an earlier walk would keep the place of this walk's first
    // one.
    unreported() = nullptr;
    MandatoryWalk walker(session, variant);
    if (walker.walk(start))
        return true;
    if (!quiet)
        editops::requiredmessage();
    return false;
}

void MandatoryWalk::visit(QWidget *w)
{
    // Pages are entered directly by index, so those not showing are walked too.
    if (auto *frame = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < frame->count(); ++i)
            visitchildren(frame->widget(i));
    } else if (qobject_cast<QAbstractItemView *>(w)) {
        // Grid columns show values; they hold no controls to walk.
    } else if (iscontrol(w)) {
        check(w);
    } else {
        visitchildren(w);
    }
}

void MandatoryWalk::visitchildren(QWidget *w)
{
    const QObjectList children = w->children();
    for (QObject *child : children) {
        auto *c = qobject_cast<QWidget *>(child);
        if (c && !c->isWindow())
            visit(c);
    }
}

void MandatoryWalk::check(QWidget *w)
{
    const QVariant mode = w->property("cobjmode");
    if (!mode.isValid() || displaymode::normalized(mode.toString()) != QLatin1String("M"))
        return;
    QString sourceText = w->property("usecontrolsource").toString().trimmed();
    if (sourceText.isEmpty())
        sourceText = FieldBinding::controlsource(w);
    const FieldSource source(sourceText);
    QVariant value;
    if (!sourceText.isEmpty())
        value = source.value(m_session);
    else if (m_variant == Variant::EditingForm)
        value = controlvalue::get(w);
    else
        return;
    if (!isemptyvalue(value))
        return;
    if (source.hasTable() && source.hasField()) {
        const Cursor *c = source.cursor(m_session);
        // An empty field fails when its cursor is missing or has a row; an open table without a
        // current row passes.
        if (!c || c->hasRow()) {
            if (displaymode::hasbackground(w))
                displaymode::highlight(w);
            m_result = false;
            remember(w);
        }
        return;
    }
    // With no source at all the empty control fails, which only EditingForm reaches; a source
    // without both table and field passes.
    if (sourceText.isEmpty()) {
        m_result = false;
        remember(w);
    }
}

} // namespace bw
