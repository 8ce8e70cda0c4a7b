/*
 * A row of four buttons that move through the rows of a cursor found by name in the nearest
 * session. A click runs navigate(), which lets beforeskip listeners veto the move, moves the
 * cursor, notes in flags where it landed and then refreshes. refreshself() combines those flags
 * with the cursor's own position to enable or disable the buttons. Each move clears the flags
 * first, so they describe only the latest move made through this control.
 */
#include "cntnav.h"

#include "cmdbase.h"

#include "framework/base/refreshcontrols.h"
#include "framework/binding/sessionowner.h"
#include "framework/context/contextvalues.h"

#include "data/session/datasession.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMetaMethod>

namespace bw {

cntnav::cntnav(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const ButtonRole roles[4] = {ButtonRole::First, ButtonRole::Previous, ButtonRole::Next, ButtonRole::Last};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new cmdbase(roles[i], this);
        row->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] {
            // The scope lasts until navigate() returns, so listeners called during the move run
            // while pnNav is declared. Its value is 1 to 4 in button order, so Next declares 3.
            ContextScope scope;
            scope.declare(cv::pnNav, i + 1);
            navigate(int(context::get(cv::pnNav)));
        });
    }
    // Comes after the loop because it writes tool tips to the buttons created there.
    setCentity(m_entity);
}

void cntnav::setCentity(const QString &entity)
{
    m_entity = entity;
    if (entity.isEmpty())
        return;
    const char *moves[4] = {"first", "previous", "next", "last"};
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setToolTip(QCoreApplication::translate("bw::cntnav", "Move to the %1 %2").arg(QLatin1String(moves[i]), entity));
}

Cursor *cntnav::cursor() const
{
    const DataSession *ds = sessionOf(this);
    return ds && !m_cursor.trimmed().isEmpty() ? ds->cursor(m_cursor.trimmed()) : nullptr;
}

bool cntnav::checkcursor() const
{
    return cursor() != nullptr;
}

void cntnav::navigate(int direction)
{
    if (!checkcursor())
        return;
    bool proceed = true;
    emit beforeskip(&proceed);
    if (!proceed)
        return;
    Cursor *c = cursor();
    // Must be read before the flags are cleared below, since m_begin may still hold the mark left
    // by an earlier Previous.
    const bool atBegin = c->bof() || (m_begin && c->index() == 0);
    m_firstrec = false;
    m_lastrec = false;
    m_begin = false;
    switch (direction) {
    case First:
        c->goTop();
        m_firstrec = true;
        break;
    case Previous:
        // Backing out of the first row keeps it current, marked as the begin.
        if (!atBegin && !c->skip(-1)) {
            c->goTop();
            // Keeps the begin mark after goTop() has made the first row current. It counts only
            // while the index is 0, so moving the cursor elsewhere cancels its effect.
            m_begin = true;
        }
        break;
    case Next:
        if (!c->eof())
            c->skip(1);
        break;
    default:
        c->goBottom();
        m_lastrec = true;
        break;
    }
    // A move that ends past the last row is brought back to it, and the flag turns Next and Last
    // off at once.
    if (c->eof()) {
        c->goBottom();
        m_lastrec = true;
    }
    refresh();
    // A listener on afterskip takes over refreshing the container; without one the control does it
    // itself.
    if (isSignalConnected(QMetaMethod::fromSignal(&cntnav::afterskip)))
        emit afterskip();
    else
        refreshcontainer(this);
}

void cntnav::refresh()
{
    refreshcontrols(this);
}

void cntnav::refreshself()
{
    const Cursor *c = cursor();
    if (!c)
        return;
    // Record numbers tell the position only while no order is set. With 40 unordered rows, record
    // 40 is the last and turns Next and Last off; under an order it may stand anywhere, so only
    // eof() or m_lastrec decides.
    const bool natural = c->order().isEmpty();
    const int recno = c->recno();
    const bool begin = c->bof() || (m_begin && c->index() == 0);
    const bool backOff = begin || (natural && recno <= 1) || m_firstrec;
    const bool forwardOff = c->eof() || (natural && recno == c->reccount()) || m_lastrec;
    m_buttons[0]->setCobjmode(backOff ? QStringLiteral("D") : QStringLiteral("E"));
    m_buttons[1]->setCobjmode(backOff ? QStringLiteral("D") : QStringLiteral("E"));
    m_buttons[2]->setCobjmode(forwardOff ? QStringLiteral("D") : QStringLiteral("E"));
    m_buttons[3]->setCobjmode(forwardOff ? QStringLiteral("D") : QStringLiteral("E"));
    // The modes set above are only stored; this applies them to the buttons.
    for (cmdbase *b : m_buttons)
        b->refreshself();
}

} // namespace bw
