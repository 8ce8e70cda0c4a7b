/*
 * Turns a mode letter into the look and behaviour of a control: palette, pointer, focus policy,
 * read-only or enabled state, and visibility. Text controls, combos and buttons each have their
 * own function, since they differ in what they can be set to. The mandatory walk's yellow is
 * painted over the same palette roles, so applying a mode again takes it away, unless an empty
 * mode is told to leave the look alone.
 */
#include "displaymode.h"

#include "framework/controls/cntdate.h"
#include "framework/controls/datetimepicker.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace bw::displaymode {

namespace {

// Sets the three colour groups alike, so a disabled or inactive control shows the colours of its
// mode instead of the style's own greyed ones.
void setcolours(QWidget *w, const QColor &back, const QColor &text)
{
    QPalette p = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, back);
        // Base is the background of text boxes, while styles commonly draw combos with Button, so
        // both get the colour.
        p.setColor(group, QPalette::Button, back);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::WindowText, text);
    }
    w->setPalette(p);
}

// The arrow pointer, or the control's normal one (the text cursor in boxes).
void setpointer(QWidget *w, bool arrow)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(w);
    // In a scroll area the mouse is over the viewport, so the pointer has to be set there and not
    // on the frame around it.
    QWidget *target = area ? area->viewport() : w;
    if (arrow)
        target->setCursor(Qt::ArrowCursor);
    else if (area || qobject_cast<QLineEdit *>(w))
        target->setCursor(Qt::IBeamCursor);
    else
        target->unsetCursor();
}

// Controls of other types have no branch here and stay as they are.
void setreadonly(QWidget *w, bool readOnly)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setReadOnly(readOnly);
    else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        e->setReadOnly(readOnly);
    else if (auto *e = qobject_cast<QTextEdit *>(w))
        e->setReadOnly(readOnly);
}

void intaborder(QWidget *w, bool in)
{
    // ClickFocus takes the control out of the Tab order but still lets a click focus it, for
    // instance to select and copy read-only text.
    w->setFocusPolicy(in ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

QString normalized(const QString &mode)
{
    return mode.trimmed().toUpper();
}

void applytext(QWidget *w, const QString &modeText, bool emptyLeavesLook)
{
    const QString mode = normalized(modeText);
    if (mode.isEmpty() && emptyLeavesLook)
        return;
    // Undoes an earlier H or D before the new mode is applied; without this a control once hidden
    // would stay hidden in mode R.
    w->setHidden(false);
    w->setEnabled(true);
    // S changes only colours and pointer here; the focus policy and the read-only flag stay as the
    // mode before left them.
    if (mode == QLatin1String("S")) {
        setcolours(w, darkgrey(), white());
        setpointer(w, true);
    } else if (mode == QLatin1String("R") || mode == QLatin1String("H")) {
        setcolours(w, lightgrey(), Qt::black);
        setpointer(w, true);
        intaborder(w, false);
        setreadonly(w, true);
        if (mode == QLatin1String("H"))
            w->setHidden(true);
    } else if (mode == QLatin1String("D")) {
        setcolours(w, darkgrey(), lightgrey());
        setpointer(w, true);
        intaborder(w, false);
        w->setEnabled(false);
    } else {
        // The normal editable state, which sets back the focus policy and read-only flag that R
        // and H change.
        setcolours(w, white(), Qt::black);
        setpointer(w, false);
        intaborder(w, true);
        setreadonly(w, false);
    }
}

// QComboBox has no read-only state, so S, R and H disable the combo to keep its value from being
// changed. Each branch sets the enabled state itself, so nothing is left over from the mode
// before.
void applycombo(QWidget *w, const QString &modeText, bool emptyLeavesLook)
{
    const QString mode = normalized(modeText);
    if (mode.isEmpty() && emptyLeavesLook)
        return;
    w->setHidden(false);
    if (mode == QLatin1String("S")) {
        setcolours(w, darkgrey(), white());
        setpointer(w, true);
        w->setEnabled(false);
    } else if (mode == QLatin1String("R") || mode == QLatin1String("H")) {
        setcolours(w, lightgrey(), Qt::black);
        setpointer(w, true);
        intaborder(w, false);
        w->setEnabled(false);
        if (mode == QLatin1String("H"))
            w->setHidden(true);
    } else {
        setcolours(w, white(), Qt::black);
        setpointer(w, false);
        intaborder(w, true);
        w->setEnabled(true);
    }
}

// The result is the mode the caller should keep, reduced to three letters: " d " gives D, while an
// empty text or R gives E.
QString applybutton(QAbstractButton *button, const QString &modeText)
{
    const QString mode = normalized(modeText);
    if (mode == QLatin1String("D")) {
        button->setEnabled(false);
        button->setHidden(false);
        return mode;
    }
    if (mode == QLatin1String("H")) {
        // Disabled as well as hidden; the last branch sets both back.
        button->setEnabled(false);
        button->setHidden(true);
        return mode;
    }
    button->setEnabled(true);
    button->setHidden(false);
    return QStringLiteral("E");
}

// The two date controls are named separately because they are checked by their own classes, not as
// text boxes. Check boxes and buttons give false.
bool hasbackground(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const cntdate *>(w)
        || qobject_cast<const DateTimePicker *>(w);
}

// Changes only the background roles, so the text keeps the colour of its mode.
void highlight(QWidget *w)
{
    QPalette p = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, mandatory());
        p.setColor(group, QPalette::Button, mandatory());
    }
    w->setPalette(p);
    // The date picker's box carries a palette of its own: it is what the user looks at.
    if (auto *picker = qobject_cast<cntdate *>(w))
        highlight(picker->txtDate());
}

QColor background(const QWidget *w)
{
    // Reading the Active group is enough, since setcolours and highlight write the same colour to
    // all three groups.
    return w->palette().color(QPalette::Active, QPalette::Base);
}

QColor foreground(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Text);
}

} // namespace bw::displaymode
