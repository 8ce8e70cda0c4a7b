#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace bw {

class Cursor;
class DataSession;

// The contacts log without a window: the screen's open tables (contacts
// newest first, the contact methods, the clients and the client list of the
// combo), the rules of its fields and the commit of the current contact.
class ContactLog {
public:
    static constexpr const char *Contacts = "contacts";
    static constexpr const char *Methods = "cont_type";
    static constexpr const char *Clients = "artist";
    static constexpr const char *ClientList = "tmpArtist";
    static constexpr const char *Print = "tmpPrint";
    // Characters of the notes the list shows.
    static constexpr int ListNotes = 100;

    explicit ContactLog(DataSession &ds);

    // Opens the tables in the screen's set with their buffering and orders
    // and reads the client list; false when a table could not be opened.
    bool open();
    DataSession &datasession() const { return m_ds; }
    Cursor *contacts() const;
    bool hasCurrent() const;
    // The current contact's client key, 0 without one.
    qint64 client() const;

    // What the list shows for the visible row `index`.
    static QString followtext(const Cursor &c, int index);
    static QString listname(const Cursor &c, int index);
    static QString listnotes(const Cursor &c, int index);
    static bool flagged(const Cursor &c, int index);

    // The combo's list: a blank entry first, then every client by name.
    bool requeryclients();
    const QList<QPair<QString, qint64>> &clientlist() const { return m_clients; }

    // Appends a contact dated today.
    bool addcontact();
    // First and last name joined by one blank, blanks at both ends removed.
    static QString personname(const QString &first, const QString &last);
    // Puts the client's name and contact name into the current contact;
    // false (nothing changed) when the client does not exist.
    bool fillfromclient(qint64 key);

    // The modes of "Phone:" and "E-mail:" a save attempt leaves: for a
    // contact without client both mandatory when both are empty, otherwise
    // the other one optional once one is filled; with a client as they are.
    struct ReachModes {
        QString phone;
        QString email;
    };
    static ReachModes reachmodes(bool hasClient, const QString &phone, const QString &email, ReachModes now);

    // Why the current contact cannot be stored as it is (its client was
    // deleted meanwhile); empty when it can.
    QString linkproblem() const;
    // Commits the current contact; false, told and still pending, when the
    // store refused it.
    bool savecurrent();

    // Every field of the current contact, as it is now (pending changes too).
    QVariantMap record() const;

    // The contacts flagged for a follow-up, oldest first, in tmpPrint as
    // stored; only those dated from `from` to `to` (either end open when
    // invalid). -1 when the query failed.
    int fillfollowups(const QDate &from = QDate(), const QDate &to = QDate());
    // The follow-up report to the preview (destination 0) or into `file`
    // (3 PDF, 4 Excel); the shared no-records notice when no contact is
    // flagged. False when nothing was printed.
    bool printfollowups(int destination = 0, const QString &file = QString(), const QDate &from = QDate(),
                        const QDate &to = QDate());

    // The phone format of the studio's country; empty: free text.
    QString phoneformat() const;

private:
    DataSession &m_ds;
    QList<QPair<QString, qint64>> m_clients;
};

} // namespace bw
