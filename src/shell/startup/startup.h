#pragma once

#include "data/core/appfolders.h"

#include <QString>

#include <functional>
#include <memory>

namespace bw {

class IniMgr;

// The steps of start-up that need no window: settings file, folders,
// run-time configuration file, install steps, the studio's country. Each
// step can be run and inspected on its own.
class Startup {
public:
    Startup();
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    static QString settingsFileName() { return QStringLiteral("brindle.ini"); }
    static QString settingsSection() { return QStringLiteral("BRINDLE"); }
    static QString installMarker() { return QStringLiteral("INSTALL.TXT"); }

    // Empty folder values and the settings object for brindle.ini in the
    // current folder (created with its header when missing); pcsec.
    void createSettings();
    IniMgr *oini() const { return m_oini.get(); }

    // Reads the six folders, writes back defaults for empty ones, creates
    // the temp, custom and PDF folders. A folder that cannot be created
    // goes to the error handler; the result is false then.
    bool doinistuff();
    const AppFolders &folders() const { return appFolders(); }

    // Writes config.fpw when it is missing; false when it cannot be written.
    bool check_config();

    // With the database file in the data folder: false, after a message
    // naming the folder, when the folder cannot take new files.
    bool checkDataFolder();

    // Asked between install steps: true stops the steps (the marker stays),
    // as when the user chose to end the application.
    void setStopRequested(std::function<bool()> stop) { m_stop = std::move(stop); }

    // Runs the install steps while INSTALL.TXT exists in the current
    // folder, then removes the marker. False when there was no marker.
    bool runInstallSteps();

    // Points the completion store at autocomp.dbf in the program folder.
    void pointCompletionStore();

    // gccountry from the studio's information.
    void readCountry();

private:
    std::unique_ptr<IniMgr> m_oini;
    std::function<bool()> m_stop;
};

} // namespace bw
