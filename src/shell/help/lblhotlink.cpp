/*
 * Makes a label open its own caption. Both constructors end in setup(), which gives it the look of
 * a link and lets Tab reach it. A left click, Return, Enter and Space all lead to click(), which
 * passes the caption to shellexec() and emits the result.
 */
#include "lblhotlink.h"

#include "framework/shellopen/shellexec.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace bw {

lblhotlink::lblhotlink(QWidget *parent)
    : lblhotlink(QString(), parent)
{
}

lblhotlink::lblhotlink(const QString &caption, QWidget *parent)
    : lblbw(caption, parent)
{
    setup();
}

void lblhotlink::setup()
{
    setCursor(Qt::PointingHandCursor);
    // The keys work only with the focus, which Tab gives; a mouse click does not move it here.
    setFocusPolicy(Qt::TabFocus);
    setTextFormat(Qt::PlainText);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Link));
    setPalette(colours);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

int lblhotlink::click()
{
    const int result = shellexec(text().trimmed());
    emit clicked(result);
    return result;
}

void lblhotlink::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label does nothing, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        click();
        event->accept();
        return;
    }
    lblbw::mouseReleaseEvent(event);
}

void lblhotlink::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        click();
        event->accept();
        return;
    }
    lblbw::keyPressEvent(event);
}

} // namespace bw
