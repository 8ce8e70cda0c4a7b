#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace bw {

class Cursor;
class DataSession;

// The sessions screen without its widgets: the tables it opens, the working
// copy tmpSession of whole session rows that the list and details pages
// edit, the client's projects in tmpProj, and how a working row is saved
// into session and deleted from it. Refusals are told through the prompter.
class SessionWorkSet {
public:
    static constexpr const char *Work = "tmpSession";
    static constexpr const char *Projects = "tmpProj";

    explicit SessionWorkSet(DataSession &ds);

    DataSession &datasession() const { return m_ds; }
    // Opens the screen's tables, sets their buffering and orders, and
    // creates the two working cursors empty; false when a table cannot be opened.
    bool open();
    Cursor *work() const;
    Cursor *projects() const;
    // An open table of the screen; session and sess_time are opened on
    // first use.
    Cursor *table(const QString &alias) const;

    // Refills the working copy: only `onlySession` when it is not 0,
    // otherwise sessions from today on when `upcomingOnly`, otherwise all.
    // Pending changes of the working copy are discarded; the current row
    // stays current when it is still there, else the latest session is.
    bool getsessions(qint64 onlySession, bool upcomingOnly);
    // Refills tmpProj with the projects of the working row's client, by
    // name, after one blank row (no project).
    bool getprojects();

    bool hasCurrent() const;
    qint64 currentKey() const;
    // The working row was appended and never committed, or has no key yet.
    bool isNew() const;
    // Appends a working row. With `preset` (a session started by an
    // opener) the client and date are given when known and AM/PM is "PM";
    // without it the row starts with no AM/PM choice.
    bool addsession(bool preset, qint64 artist = 0, const QDate &date = QDate());
    // Writes the working row's changes back into session (appending a row
    // there when it has no key yet, whose key it then takes). False, with
    // the working row pending, when the save failed or another user
    // deleted the session.
    bool savecurrent();
    // Asks, deletes the session row and its working row, and moves to the
    // next row (after the last, the one before it). False when nothing was
    // deleted.
    bool deletecurrent();
    // Drops the pending changes of the current working row.
    void revertcurrent();
    // Drops every pending change of the screen's tables and working copy.
    void revertall();

    // "First Last" of a client, each part trimmed; empty for no client.
    QString primarycontact(qint64 artist) const;
    QString artistname(qint64 artist) const;
    QString sesstypename(qint64 type) const;
    // Every client by name: the client combo's list.
    const QList<QPair<QString, qint64>> &clients() const { return m_clients; }
    // Re-reads the names the list shows.
    void reloadnames();

private:
    bool seekSession(qint64 key) const;

    DataSession &m_ds;
    QHash<qint64, QString> m_artistNames;
    QHash<qint64, QString> m_typeNames;
    QList<QPair<QString, qint64>> m_clients;
};

} // namespace bw
