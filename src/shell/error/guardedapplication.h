#pragma once

#include <QApplication>

namespace bw {

// The application object of the program: an exception escaping an event
// handler is caught here and goes to the error handler instead of ending
// the process.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

namespace errnum {
// Numbers of the program's own failures that have no run-time number.
constexpr int UncaughtException = 2000;
constexpr int OutOfMemory = 43;
constexpr int FatalSignal = 2001;
} // namespace errnum

} // namespace bw
