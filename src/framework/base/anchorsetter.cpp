/*
 * Gives the controls of a form size policies that let its layouts stretch them. anchorform sets
 * the minimum size and hands each direct child to setanchor, which first goes down into the
 * children through descend and then sets the control's own policy. The two functions call each
 * other until the whole tree is done.
 */
#include "anchorsetter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace bw::anchorsetter {

namespace {

void descend(QWidget *w)
{
    // The pages are taken from the tab widget itself, because its direct children are its own tab
    // bar and page stack, which must keep their policies.
    if (auto *frame = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < frame->count(); ++i)
            descend(frame->widget(i));
        return;
    }
    // Composite controls keep the layout of their own parts.
    if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QAbstractSpinBox *>(w)
        || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
        return;
    const QObjectList children = w->children();
    for (QObject *child : children) {
        auto *c = qobject_cast<QWidget *>(child);
        // A dialog or popup can be a child object too, but it is a window of its own and not part
        // of this layout.
        if (c && !c->isWindow())
            setanchor(c);
    }
}

} // namespace

void anchorform(QWidget *form, QSize designed)
{
    // A default QSize is -1 by -1 and so not valid, which selects the current size.
    form->setMinimumSize(designed.isValid() ? designed : form->size());
    const QObjectList children = form->children();
    for (QObject *child : children) {
        auto *c = qobject_cast<QWidget *>(child);
        if (c && !c->isWindow())
            setanchor(c);
    }
}

void setanchor(QWidget *w)
{
    descend(w);
    QSizePolicy policy = w->sizePolicy();
    const auto *label = qobject_cast<QLabel *>(w);
    // An image label is a QLabel as well, so it has to be told apart first or it would get a fixed
    // height.
    const bool image = label && !label->pixmap().isNull();
    if (!image
        && (label || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w))) {
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        policy.setVerticalPolicy(QSizePolicy::Fixed);
    } else if (image || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w)
               || qobject_cast<QTextEdit *>(w) || qobject_cast<QTabWidget *>(w) || qobject_cast<QGroupBox *>(w)) {
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        policy.setVerticalPolicy(QSizePolicy::Expanding);
    } else {
        // Other widgets, such as a plain page, keep their policy, though their children have been
        // anchored by now.
        return;
    }
    w->setSizePolicy(policy);
}

} // namespace bw::anchorsetter
