/*
 * Label that paints no background of its own, whichever constructor is used.
 */
#include "lblbw.h"

namespace bw {

lblbw::lblbw(QWidget *parent) : lblbw(QString(), parent) {}

lblbw::lblbw(const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
}

} // namespace bw
