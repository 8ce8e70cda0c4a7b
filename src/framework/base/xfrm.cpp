/*
 * Runs a screen's life from its session to its closing. The constructor settles whose session is
 * used, the first show fixes size, anchors and position, and activation updates the toolbar. A
 * child window reports activation through its QMdiSubWindow, a top-level window through its own
 * WindowActivate event. closeEvent() emits closed, which also ends the wait in exec().
 */
#include "xfrm.h"

#include "accessiblenames.h"
#include "anchorsetter.h"
#include "refreshcontrols.h"

#include "framework/app/appvalues.h"
#include "framework/buttons/cmdbase.h"
#include "framework/toolbar/xtbr.h"

#include "data/core/callstack.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShortcut>

namespace bw {

namespace {
constexpr int RefreshSeconds = 60;
}

xfrm::xfrm(QWidget *parent, DataSession *shared)
    : QWidget(parent)
{
    // A shared session keeps the refresh settings of its owner and must outlive the form; the
    // timing below applies to an own session only.
    if (shared) {
        m_session = shared;
    } else {
        m_own = std::make_unique<DataSession>();
        m_session = m_own.get();
        // Others' changes show within a minute, on screen and in the buffers.
        m_session->setAutoRefresh(RefreshSeconds);
        connect(m_session, &DataSession::cursorOpened, this, [this](const QString &alias) {
            if (Cursor *c = m_session->cursor(alias))
                c->setRefreshInterval(RefreshSeconds);
        });
    }
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &xfrm::pressescape);
}

// Defined here, where DataSession is a complete type, as unique_ptr needs. An own session goes
// before QWidget deletes the child controls, so their destructors must not use it.
xfrm::~xfrm() = default;

bool xfrm::opentables(const QString &tables)
{
    BW_SCOPE();
    // On failure no table's buffering is changed.
    if (!usetable(*m_session, tables))
        return false;
    const QStringList names = tables.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : names)
        setbuff(*m_session, 5, name.trimmed());
    return true;
}

void xfrm::refresh()
{
    refreshcontrols(this);
}

bool xfrm::ismodal() const
{
    return isWindow() && windowModality() != Qt::NonModal;
}

void xfrm::exec()
{
    // An embedded form must become a window first, because modality applies to windows only.
    if (!isWindow())
        setParent(parentWidget() ? parentWidget()->window() : nullptr, Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    QPointer<xfrm> guard(this);
    QEventLoop loop;
    connect(this, &xfrm::closed, &loop, &QEventLoop::quit);
    // Ends the wait when the form is deleted without having been closed.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    // Showing can already close or delete the form; quit() would then have come before the loop
    // ran, and exec() would wait for good. After the loop the form may be gone, so no member is
    // used there.
    if (guard && isVisible())
        loop.exec(QEventLoop::DialogExec);
}

void xfrm::closeform()
{
    // Closing only the form would leave its child window's frame behind; the child window passes
    // the close on to the form.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

bool xfrm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && isWindow())
        onactivate();
    // Handed to a child window or made a dialog: the size is still the
    // designed one, which the child window's layout may change before the
    // form is first shown.
    if (event->type() == QEvent::ParentChange && !m_shown && !m_designed.isValid())
        m_designed = testAttribute(Qt::WA_Resized) ? size() : sizeHint();
    return QWidget::event(event);
}

void xfrm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier and would otherwise not count as unmodified.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        const QList<QPushButton *> buttons = findChildren<QPushButton *>();
        for (QPushButton *b : buttons) {
            // findChildren() also returns buttons of dialogs parented to this form; the window
            // comparison leaves those out.
            if (b->isDefault() && b->window() == window() && b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void xfrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        // Set before the call, so a show event arising inside firstshow() does not run it again.
        m_shown = true;
        firstshow();
    }
}

void xfrm::firstshow()
{
    accessiblenames::name(this);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // A child window opened while another is maximised opens maximised too:
    // its size is then the area's, the designed size stays the minimum.
    const bool maximised = sub && sub->isMaximized();
    const QSize designed = m_designed.isValid() ? m_designed : size();
    // Goes before the anchoring, which is given the designed size and should find the form at it.
    if (!maximised && designed != size())
        resize(designed);
    anchorsetter::anchorform(this, designed);
    if (sub) {
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &xfrm::onactivate);
        QMdiArea *area = sub->mdiArea();
        if (area && !maximised) {
            // Centred at the size the child window takes with its frame.
            const QRect room = area->viewport()->rect();
            const QSize outer = designed.grownBy(sub->contentsMargins());
            // An 800x600 form with margins of 4, 30, 4 and 4 takes 808x634; in a 1000x700 area it
            // goes to 96, 33. In an area 700 wide the result would be -54, and qMax keeps the left
            // edge at 0.
            sub->move(qMax(0, (room.width() - outer.width()) / 2), qMax(0, (room.height() - outer.height()) / 2));
        }
        // The signal is connected only from here on, so the first activation is reported directly.
        onactivate();
        return;
    }
    if (isWindow()) {
        const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect room = over ? over->geometry()
                                : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
        move(room.center() - rect().center());
    }
}

void xfrm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A refused close emits nothing, so exec() goes on waiting. An override must call this one, or
    // exec() returns only when the form is deleted.
    if (event->isAccepted())
        emit closed();
}

void xfrm::onactivate()
{
    if (xtbr *toolbar = app::otoolbar())
        toolbar->refreshtoolbar();
    emit activated();
}

// The first match in findChildren() order wins. Buttons on hidden pages, disabled ones and those
// of child dialogs are passed over; with no match Esc does nothing.
void xfrm::pressescape()
{
    const QList<cmdbase *> buttons = findChildren<cmdbase *>();
    for (cmdbase *b : buttons) {
        if (b->escape() && b->window() == window() && b->isVisibleTo(this) && b->isEnabled()) {
            b->click();
            return;
        }
    }
}

} // namespace bw
