#pragma once

#include "maint/metadata/metadatafiles.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>

namespace bw {

class Store;

// How rebuildindexes runs: with the table choice (the screen's button),
// on all tables without asking (after a structure check), or on all
// tables with the pack.
enum class ReindexMode { Choose = 1, All = 2, AllWithPack = 3 };

// One line of the table choice of a reindex run.
struct ReindexChoice {
    QString table;
    bool reindex = true;
    QDateTime lasttime; // last reindex; empty when never
};

// The maintenance of one run over the store: the structure check and the
// reindexing, both driven by the shipped metadata. Every step needs
// exclusive use of the tables it changes, through the usage locks, so
// other copies of the program must have left them.
class dbcmaint {
public:
    explicit dbcmaint(Store &store, QStringList places = metadata::places());

    // Brings every table of the metadata into line: creates missing tables,
    // adds missing fields, gives fields cut to ten characters their full
    // names back, widens narrower columns (never narrows one); then
    // rebuilds every index. No row is lost. False when the
    // metadata is missing or does not match the program, when a step
    // failed, or when the user cancelled while a table was in use.
    bool checktablestructures();

    // Chooses the tables and the pack in mode Choose: the list comes ticked;
    // false (or nothing ticked) runs nothing.
    using Chooser = std::function<bool(QList<ReindexChoice> &tables, bool *pack)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    // Drops and builds again every index of the chosen tables; with the
    // pack, rows marked deleted are removed for good and the space given
    // back. Each table's time goes to optimizlog.dbf in the data folder.
    bool rebuildindexes(ReindexMode mode = ReindexMode::Choose);

    // The log of the reindexing: the folder of optimizlog.dbf.
    void setLogFolder(const QString &folder) { m_logFolder = folder; }
    static constexpr const char *LogFile = "optimizlog.dbf";

    // Progress notes, as the run goes.
    void setProgress(std::function<void(const QString &note)> progress) { m_progress = std::move(progress); }

    QStringList done() const { return m_done; }         // what was changed, one line each
    QStringList problems() const { return m_problems; } // what failed
    // Whether the problems have been shown to the user already.
    bool problemsShown() const { return m_problemsShown; }

private:
    bool loadMetadata();
    bool checkTable(const QString &table);
    bool widenFields(const QString &table);
    bool holdAll(const QStringList &tables);
    void releaseAll();
    bool reindexTable(const QString &table, bool pack, bool askAboutSpace);
    void note(const QString &text);

    Store &m_store;
    QStringList m_places;
    QString m_logFolder;
    metadata::Metadata m_meta;
    bool m_loaded = false;
    Chooser m_chooser;
    std::function<void(const QString &)> m_progress;
    QStringList m_held;
    bool m_vacuum = false; // SQLite: rows were packed, the file is to shrink
    QStringList m_done;
    QStringList m_problems;
    bool m_problemsShown = false;
};

namespace structurestep {
// Registers the structure check as the first of the one-time install
// steps: it makes the tables of a new database and brings an older one
// into line. What it could not do goes to the error handler.
void registerInstallStep();
} // namespace structurestep

namespace optimizlog {
// The last reindex time per table (lower case), from the log in `folder`;
// a log with a narrower name column is widened to 25 characters first.
bool read(const QString &folder, QHash<QString, QDateTime> *times, QString *error);
// Sets the times of `tables` (adding rows for tables new to the log).
bool write(const QString &folder, const QHash<QString, QDateTime> &times, QString *error);
} // namespace optimizlog

} // namespace bw
