/*
 * Holds the data side of the clients screen: it opens the tables, tracks the current client and
 * answers questions about it. There is no separate copy of the current client; it is simply the
 * row the artist cursor stands on, so whatever moves that cursor changes the client for the whole
 * screen. open() has to succeed before the rest is useful, and hasCurrent() is the guard that most
 * other methods build on. Edits stay pending in the buffered tables until they are saved or
 * dropped by revertall().
 */
#include "clientset.h"

#include "clienthistory.h"
#include "clientlinks.h"

#include "clients/reference/getformat.h"
#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace bw {

namespace {
const QString kArtist = QString::fromLatin1(ClientSet::Clients);
} // namespace

ClientSet::ClientSet(DataSession &ds) : m_ds(ds) {}

Cursor *ClientSet::clients() const { return m_ds.cursor(kArtist); }

bool ClientSet::open()
{
    BW_SCOPE();
    // session and project are read when a row of them is first deleted
    // here, so that the list opens at the speed of its own query; the pages
    // read the client's rows by query.
    if (!usetable(m_ds, QStringLiteral("artist,countries,artist_web,weburl,web_type")))
        return false;
    // With table buffering, changes wait in the buffer of each table; that is what allows
    // revertall() to drop them when the screen closes.
    for (const char *alias : {"artist", "countries", "artist_web", "weburl", "web_type"})
        setbuff(m_ds, 5, QLatin1String(alias));
    m_ds.cursor(QStringLiteral("countries"))->setOrder(QStringLiteral("SORT_SEQ"));
    m_ds.cursor(QStringLiteral("weburl"))->setOrder(QStringLiteral("WEBURL_PK"));
    m_ds.cursor(QStringLiteral("artist_web"))->setOrder(QStringLiteral("ARTWEB_PK"));
    Cursor *a = clients();
    a->setOrder(QStringLiteral("ARTIST_NME"));
    a->goTop();
    clientlinks::create(m_ds);
    clienthistory::create(m_ds);
    // Leaves artist as the selected table, whatever the steps above selected.
    m_ds.select(kArtist);
    return true;
}

bool ClientSet::hasCurrent() const
{
    const Cursor *a = clients();
    // A row marked as deleted can still be under the cursor, so having a row is not enough to have
    // a client.
    return a && a->hasRow() && !a->isDeleted();
}

qint64 ClientSet::currentKey() const
{
    // 0 stands for "no client"; callers pass it on or test for it instead of asking hasCurrent()
    // again.
    return hasCurrent() ? clients()->value(QStringLiteral("artist_pk")).toLongLong() : 0;
}

QString ClientSet::currentName() const
{
    return hasCurrent() ? clients()->value(QStringLiteral("artist_nme")).toString().trimmed() : QString();
}

bool ClientSet::isNew() const
{
    return hasCurrent() && clients()->isNewRow();
}

bool ClientSet::gotoclient(qint64 key)
{
    Cursor *a = clients();
    if (!a)
        return false;
    const int pk = a->fieldIndex(QStringLiteral("artist_pk"));
    // By key, whatever the order: the list stays in name order.
    for (int i = 0; i < a->count(); ++i)
        if (a->valueAt(i, pk).toLongLong() == key)
            return a->goIndex(i);
    // Moves off the rows, so that after a miss no client is current rather than the one that
    // happened to be current before.
    a->goEnd();
    return false;
}

bool ClientSet::find(const QString &text)
{
    Cursor *a = clients();
    if (!a)
        return false;
    // Upper-cased to match the keys of the name order: " smi" is sought as "SMI".
    const QString wanted = text.trimmed().toUpper();
    if (wanted.isEmpty()) {
        a->goTop();
        return a->hasRow();
    }
    // The seek runs on the active order, so the name order has to be set before it.
    if (a->order() != QLatin1String("ARTIST_NME"))
        a->setOrder(QStringLiteral("ARTIST_NME"));
    return a->seek(wanted);
}

QString ClientSet::caption(bool listActive) const
{
    if (listActive || !hasCurrent())
        return QCoreApplication::translate("frmclients", "Clients");
    return QCoreApplication::translate("frmclients", "Client: %1").arg(currentName());
}

bool ClientSet::defaultcountry(const QString &country)
{
    if (!hasCurrent() || country.trimmed().isEmpty())
        return false;
    Cursor *a = clients();
    // A country already entered is never overwritten by the default.
    if (!a->value(QStringLiteral("ctry_cde")).toString().trimmed().isEmpty())
        return false;
    return a->setValue(QStringLiteral("ctry_cde"), country.trimmed());
}

QString ClientSet::format(int kind) const
{
    if (!hasCurrent())
        return QString();
    const QString country = clients()->value(QStringLiteral("ctry_cde")).toString().trimmed();
    return country.isEmpty() ? QString() : getformat(m_ds, country, kind);
}

bool ClientSet::addclient()
{
    Cursor *a = clients();
    if (!a)
        return false;
    m_ds.select(kArtist);
    return a->append();
}

void ClientSet::prefill(const QVariantMap &contact)
{
    // Writes into whichever client is current, so addclient() has to come first; otherwise a
    // stored client would be changed.
    if (!hasCurrent() || contact.isEmpty())
        return;
    Cursor *a = clients();
    const PersonName person = contactperson(contact);
    a->setValue(QStringLiteral("artist_nme"), contact.value(QStringLiteral("artist_nme")).toString());
    a->setValue(QStringLiteral("first_nme"), person.first);
    a->setValue(QStringLiteral("last_nme"), person.last);
    a->setValue(QStringLiteral("phone_num"), contact.value(QStringLiteral("phone_num")).toString());
    a->setValue(QStringLiteral("email_txt"), contact.value(QStringLiteral("email_val")).toString());
}

void ClientSet::revertall()
{
    // Goes through every alias of the data session, not a fixed list, so the working sets of the
    // pages are covered as well as the tables.
    for (const QString &alias : m_ds.aliases())
        if (Cursor *c = m_ds.cursor(alias); c && c->hasPending())
            c->revert(true);
}

bool confirmdelete()
{
    return prompt::messagebox(QCoreApplication::translate("frmclients", "Delete the selected record?"),
                              QCoreApplication::translate("frmclients", "Confirm Deletion"), Icon::Question,
                              Buttons::YesNo)
        == Answer::Yes;
}

// "Mary Ann Lee" gives three words: "Lee" is taken off as the last name and "Mary Ann" is left as
// the first. "Anna" alone stays a first name, and a blank text gives two empty names.
PersonName splitname(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral(" +"));
    QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    PersonName person;
    if (words.isEmpty())
        return person;
    if (words.size() > 1)
        person.last = words.takeLast();
    person.first = words.join(QLatin1Char(' '));
    return person;
}

PersonName contactperson(const QVariantMap &contact)
{
    const QString name = contact.value(QStringLiteral("cont_nme")).toString();
    // A contact name of blanks only counts as missing, so the client name is split instead.
    return splitname(name.trimmed().isEmpty() ? contact.value(QStringLiteral("artist_nme")).toString() : name);
}

} // namespace bw
