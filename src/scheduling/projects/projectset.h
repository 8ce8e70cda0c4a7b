#pragma once

#include "data/values/decimal.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace bw {

class Cursor;
class DataSession;

// The projects screen without its widgets: the tables it opens, the
// client's projects edited directly in `project`, the project's sessions
// in tmpSession with their total row, and how a project is added and
// saved. Refusals are told through the prompter.
class ProjectSet {
    Q_DECLARE_TR_FUNCTIONS(bw::ProjectSet)

public:
    static constexpr const char *Sessions = "tmpSession";

    explicit ProjectSet(DataSession &ds);

    DataSession &datasession() const { return m_ds; }
    // Opens project, projtype, session and artist with their buffering and
    // orders and creates tmpSession empty; false when a table cannot be opened.
    bool open();
    Cursor *projects() const;
    Cursor *sessions() const;

    // Shows only this client's projects (0: every project), the first current.
    void restrict(qint64 artist);
    qint64 client() const { return m_artist; }
    // Makes the project of that key current; false when it is not listed.
    bool gotoproject(qint64 key);

    bool hasCurrent() const;
    qint64 currentKey() const;
    bool isNew() const;
    // A new project of the client, current and pending.
    bool addproject();
    // The check the screen runs (the mandatory walk), then the commit of
    // the current project through the conflict-resolving commit. False,
    // with the changes pending, when either refused.
    bool saveproject(const std::function<bool()> &check);

    // Refills tmpSession with the current project's sessions in time order
    // and, when there is at least one, the total row last; the session that
    // was current stays current, else the first row.
    bool getsessions();
    // The sum of the estimated hours of the listed sessions.
    Decimal totalhours() const;
    // Whether the current tmpSession row is the total row.
    bool ontotal() const;

private:
    DataSession &m_ds;
    qint64 m_artist = 0;
};

} // namespace bw
