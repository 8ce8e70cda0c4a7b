#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace bw {

class Cursor;
class DataSession;

// A session's track sheet without the screen's widgets: its header in
// ts_hdr (made pending the first time the sheet is opened), its track lines
// in ts_det, the next track number, and how header and lines are saved.
// Refusals are told through the prompter.
class TrackSheetSet {
public:
    static constexpr int ListedTracks = 128;

    explicit TrackSheetSet(DataSession &ds);

    DataSession &datasession() const { return m_ds; }
    // Opens both tables with table buffering, finds the session's header or
    // appends a pending one, and shows only its lines, the first current.
    // Without a session (0) no header is made. False when a table cannot be
    // opened.
    bool open(qint64 session);
    qint64 session() const { return m_session; }
    Cursor *header() const;
    Cursor *lines() const;
    bool hasHeader() const;
    qint64 headerKey() const;
    // The header was appended here and never stored.
    bool headerIsNew() const;
    // The user typed into the header since it was read or last saved.
    bool headerChanged() const;
    // The session is still stored (another user may have deleted it).
    bool sessionexists() const;

    // Stores the header's pending change through the conflict-resolving
    // commit. A new header that another copy stored first for the session
    // is given up for the stored one, whose lines are then shown, and what
    // was typed here is merged into it as this copy's changes. False, with
    // the change pending and the reason told, when it could not be stored.
    bool saveheader();
    // Drops the header's pending change (a new header stays, empty).
    void revertheader();

    // A new line of the header, numbered one above the highest of its
    // lines, pending ones included; the header is stored first when it
    // never was. False when that failed.
    bool addline();
    // The header first, then `check` (the screen's mandatory walk), then
    // the commit of the current line. False, the line pending, when any
    // step refused.
    bool saveline(const std::function<bool()> &check);
    // The highest track number among the header's lines, pending included.
    int highesttrack() const;

    // The choices of the header's two lists.
    static QStringList samplerates();
    static QStringList bitdepths();

private:
    bool adoptstored();
    void showlines();

    DataSession &m_ds;
    qint64 m_session = 0;
};

} // namespace bw
