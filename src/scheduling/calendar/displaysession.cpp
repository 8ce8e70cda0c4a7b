#include "displaysession.h"

#include "data/core/callstack.h"
#include "framework/calendar/monthcalendar.h"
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
    scope.declare(cv::piSession, session);
    scope.declare(cv::plModal, true);
    scope.declare(cv::plChangesMade, false);
    if (overflow && window)
        window->hide();
    // The screen that reloads: the window itself, or for an overflow list
    // the calendar screen it belongs to, so that a change made from the list
    // shows on the calendar too.
    QPointer<QObject> reloading(window.data());
    if (auto *list = qobject_cast<OverflowList *>(windowIn))
        for (reloading = list->calendar(); reloading && reloading->metaObject()->indexOfMethod("getsessions()") < 0;)
            reloading = reloading->parent();
    Launcher::instance().doform(QStringLiteral("frmsessions"));
    if (context::get(cv::plChangesMade) && reloading
        && reloading->metaObject()->indexOfMethod("getsessions()") >= 0)
        QMetaObject::invokeMethod(reloading, "getsessions", Qt::DirectConnection);
    if (overflow && window)
        window->close();
}

} // namespace bw
