#pragma once

#include <QString>

namespace bw {

class Cursor;
class DataSession;

// The studio's own data (the one row of studio_info) as the studio
// information screen edits it, in that screen's open tables.
class StudioInfoSet {
public:
    explicit StudioInfoSet(DataSession &ds);

    // Opens studio_info (table-buffered) and countries in sort order, on
    // the first studio row; an empty table gets a row, pending until saved.
    bool open();

    Cursor *studio() const;
    Cursor *countries() const;

    // The country chosen on the screen becomes gccountry at once, saved
    // or not.
    void choosecountry(const QString &code);
    // Commits the studio row; false, with its changes pending, when the
    // store refused it.
    bool save();

private:
    DataSession &m_ds;
};

} // namespace bw
