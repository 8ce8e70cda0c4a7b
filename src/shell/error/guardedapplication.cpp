/*
 * Catches exceptions that escape event delivery, since Qt does not support them passing through
 * its event loop. notify turns the exception into a Failure with failureFrom, which names the
 * receiver's class and the event, and hands it to failure::report.
 */
#include "guardedapplication.h"

#include "errorhandler.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>

#include <exception>
#include <new>

namespace bw {

namespace {
Failure failureFrom(QObject *receiver, QEvent *event, int number, const QString &message)
{
    Failure f;
    f.number = number;
    f.message = message;
    const char *className = receiver ? receiver->metaObject()->className() : "QObject";
    // valueToKey gives null for a type number without a name, such as an application's own event
    // type; the word "event" then stands in.
    const char *eventName = QMetaEnum::fromType<QEvent::Type>().valueToKey(event ? event->type() : 0);
    f.procedure = QString::fromLatin1(className) + QStringLiteral("::event");
    f.source = QStringLiteral("%1 sent to %2").arg(QString::fromLatin1(eventName ? eventName : "event"),
                                                   receiver ? receiver->objectName() : QString());
    // With no active call level, f.line keeps the value Failure starts with.
    const QList<CallLevel> levels = activeCallLevels();
    if (!levels.isEmpty())
        f.line = levels.first().line;
    return f;
}
} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    Failure f;
    // std::bad_alloc derives from std::exception, so its handler has to come first.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        f = failureFrom(receiver, event, errnum::OutOfMemory, QCoreApplication::translate("bw::guardedapplication", "There is not enough memory."));
    } catch (const std::exception &e) {
        f = failureFrom(receiver, event, errnum::UncaughtException, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        f = failureFrom(receiver, event, errnum::UncaughtException, QCoreApplication::translate("bw::guardedapplication", "An unknown exception was thrown."));
    }
    // The event is not delivered again: Retry and Ignore both go on with the
    // next event; Abort has already ended the program.
    failure::report(f);
    // False tells the sender that the event was not handled.
    return false;
}

} // namespace bw
