#include "displaysession.h"

#include "data/core/callstack.h"
#include "framework/calendar/overflowlist.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace bw {

void displaysession(qint64 session, QWidget *windowIn)
{
    BW_SCOPE();
    QPointer<QWidget> window(windowIn);
    const bool overflow = qobject_cast<OverflowList *>(windowIn) != nullptr;
    ContextScope scope;
    scope.declare(QStringLiteral("piSession"), session);
    scope.declare(QStringLiteral("plModal"), true);
    scope.declare(QStringLiteral("plChangesMade"), false);
    if (overflow && window)
        window->hide();
    Launcher::instance().doform(QStringLiteral("frmsessions"));
    if (context::flag(QStringLiteral("plChangesMade")) && window
        && window->metaObject()->indexOfMethod("getsessions()") >= 0)
        QMetaObject::invokeMethod(window, "getsessions", Qt::DirectConnection);
    if (overflow && window)
        window->close();
}

} // namespace bw
