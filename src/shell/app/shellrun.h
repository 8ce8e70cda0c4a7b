#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace bw {

class CurrentDateKeyFilter;
class FileChooser;
class frmmain;
class frmsplash;
class PrinterChooser;
class Prompter;
class Startup;
class tbrbw;
class TerminationSignals;

struct ShellOptions {
    // Hold the splash screen for one to two seconds. Tests turn this off,
    // as does the environment variable BW_NO_SPLASH_WAIT=1.
    bool holdSplash = true;
    // End the run as soon as the main window has painted, after start-up
    // (BW_EXIT_WHEN_SHOWN=1): the start-up benchmark times whole runs.
    bool exitWhenShown = false;
    static ShellOptions fromEnvironment();
};

// The program's run: start-up sequence, event loop, closing steps, and
// the shutdown procedure.
class ShellRun : public QObject {
    Q_OBJECT
public:
    explicit ShellRun(ShellOptions options = ShellOptions::fromEnvironment());
    ~ShellRun() override;

    // Start-up up to the event loop: splash, settings, folders, config.fpw,
    // install steps, main window with picture, toolbar and menu, country.
    void start();
    // The event loop, then the closing steps (unless the shutdown
    // procedure ended the run). Returns the exit code.
    int exec();
    int run();

    // After the event loop has ended normally: position saved, picture
    // and icon removed.
    void closingSteps();
    // Position saved, open work discarded, quit.
    void shutdownProcedure();
    bool shutdownRan() const { return m_shutdownRan; }
    // Whether the error handler ended the application before the event
    // loop began; exec() then returns its code without entering the loop.
    bool endedDuringStartup() const { return m_endRequested; }

    // Creates the toolbar again (after backup and maintenance).
    tbrbw *createToolbar();

    Startup &startup() const { return *m_startup; }
    frmmain *mainWindow() const { return m_main.get(); }
    tbrbw *toolbar() const;

private:
    void installDialogs();
    void bindToolbarRefresh();
    void unbindToolbarRefresh();
    bool stopped() const;
    void endApplication(int code);
    // The closing steps that apply when start-up ends the program.
    void endBeforeLoop();

    ShellOptions m_options;
    std::unique_ptr<Startup> m_startup;
    std::unique_ptr<frmmain> m_main;
    std::unique_ptr<frmsplash> m_splash;
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<FileChooser> m_files;
    std::unique_ptr<PrinterChooser> m_printers;
    CurrentDateKeyFilter *m_f3 = nullptr;
    TerminationSignals *m_signals = nullptr;
    QList<QMetaObject::Connection> m_refresh;
    int m_discardId = 0;
    bool m_shutdownRan = false;
    int m_exitCode = 0; // when start-up stops before the event loop
    bool m_closed = false;
    bool m_endRequested = false;
    bool m_inLoop = false;
    bool m_ownsEndHook = false;
};

} // namespace bw
