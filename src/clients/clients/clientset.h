#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace bw {

class Cursor;
class DataSession;

// The clients screen without its widgets: the tables it opens in its
// private set, the current client (the current row of `artist`, edited
// in place with table buffering), finding by name, the pre-fill from a
// contact, the window caption and the country formats of the client.
class ClientSet {
public:
    static constexpr const char *Clients = "artist";

    explicit ClientSet(DataSession &ds);

    DataSession &datasession() const { return m_ds; }
    // Opens artist in name order, countries in list order and the tables of
    // the links, sessions and projects pages, all table-buffered, and
    // creates the pages' working sets empty. False when a table cannot be
    // opened (told by usetable).
    bool open();
    Cursor *clients() const;

    bool hasCurrent() const;
    qint64 currentKey() const;
    QString currentName() const;
    // The current client was appended and never committed.
    bool isNew() const;
    // Makes the client with that key current; false (no current client)
    // when there is none.
    bool gotoclient(qint64 key);

    // The first client whose name begins with `text` (trimmed, in any case)
    // becomes current; none when no name begins so; an empty text makes the
    // first client current. True when a client is current afterwards.
    bool find(const QString &text);

    // "Clients" on the list, else "Client: " and the current client's name.
    QString caption(bool listActive) const;

    // A stored client without a country takes `country` as a pending change.
    // True when it did.
    bool defaultcountry(const QString &country);
    // The input format of `kind` (formatkind) for the current client's country.
    QString format(int kind) const;

    // Appends an empty client row (pending until saved).
    bool addclient();
    // Fills the new row from a contact of the contacts log (fields cont_nme,
    // artist_nme, email_val, phone_num).
    void prefill(const QVariantMap &contact);

    // Drops every pending change of the screen's tables and working sets.
    void revertall();

private:
    DataSession &m_ds;
};

// "Delete the selected record?" (Yes/No); true for Yes.
bool confirmdelete();

// The name of a person split into first and last name: the last word is the
// last name, the words before it the first name (joined by one blank); one
// word is a first name only.
struct PersonName {
    QString first;
    QString last;
};
PersonName splitname(const QString &name);
// The name of the contact's person: its contact name, else its client name.
PersonName contactperson(const QVariantMap &contact);

} // namespace bw
