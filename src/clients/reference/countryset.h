#pragma once

#include <QCoreApplication>
#include <QString>

namespace bw {

class Cursor;
class DataSession;

// The countries and their input formats as the countries screen edits
// them, in that screen's open tables: one format line per kind for the
// country shown, saved together with the country. A country's lines
// follow its code: a changed code takes them along in the transaction
// that stores it (the relation cascades), and the lines of a country not
// stored yet, made while it has no code, take its code when it is first
// stored. Nothing is left under an empty or an old code.
class CountrySet {
    Q_DECLARE_TR_FUNCTIONS(CountrySet)

public:
    explicit CountrySet(DataSession &ds);

    // Opens countries, ctry_cfg and ctrycfg_flds, the first two
    // table-buffered, on the first country in sort order.
    bool open();

    DataSession &datasession() const { return m_ds; }
    Cursor *countries() const;
    Cursor *lines() const;
    Cursor *kinds() const;

    // Makes sure the current country has one line of each kind (appended
    // when missing, recalled when deleted) and limits the lines to it, in
    // order of kind. Lines of a stored country are stored at once; those
    // of one not stored yet wait for its first save.
    bool showlines();
    // The description of a kind of format.
    QString kinddescription(qint64 kind) const;

    // A new country row, pending until saved.
    bool addcountry();
    // Makes the country of `code` current; false when there is none.
    bool gocountry(const QString &code);
    // Gives the shown line of `kind` the format (pending until saved).
    bool setformat(qint64 kind, const QString &format);
    // Whether the current country or any format line has pending changes.
    bool haschanges() const;
    // Checks the code and the lines, then stores the lines and the
    // country; false, with the user told why, when anything was refused.
    bool save();
    // Drops the pending changes of the current country row only; a country
    // being added goes with its lines, and the country then current is
    // shown with its own.
    void revertcountry();
    // Drops the current country's pending changes and every pending line.
    void revertall();

    // The checks save() runs first; each tells the user.
    bool checkcode();
    bool checklines();

private:
    bool commitlines();
    // Shows only the lines of `code`, the first current.
    void filterlines(const QString &code);
    // Gives every line still under `from` the code `to` (pending).
    void movelines(const QString &from, const QString &to);
    QString currentcode() const;

    DataSession &m_ds;
};

} // namespace bw
