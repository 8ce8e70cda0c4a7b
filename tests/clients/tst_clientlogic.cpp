/*
 * Runs the client screen's logic without its widgets: names, link targets, searching, session
 * history, and the saving and deleting of links and clients. A store test puts rows straight into
 * the store through the studio fixture, opens a Screen on them, calls the clientlinks,
 * clienthistory or editops functions on that Screen's session, then checks both the buffered
 * cursor and the stored rows. Edits stay in the session's buffers until a save, so a second Screen
 * on the same store can play another user. Answers to questions have to be queued on a scripted
 * prompter before the call that asks them.
 */
#include "scheduling/schedfixture.h"

#include "clients/clients/clienthistory.h"
#include "clients/clients/clientlinks.h"
#include "clients/clients/clientset.h"
#include "data/cursor/cursor.h"
#include "framework/base/editops.h"

#include <QtTest>

using namespace bw;

namespace {

// Compared with the whole message text, both when a link's save is refused and when a client's
// delete is.
const QString kIntegrity = QStringLiteral("This operation could not be completed due to Database Integrity constraints.");

// The screen's tables in a private set of their own, as the screen opens them.
struct Screen {
    // Has to stay above set, which is built from it: members are constructed in declaration order
    // and destroyed in reverse, so the session outlives the client set.
    DataSession ds;
    ClientSet set{ds};
    bool open() { return set.open(); }
    Cursor *links() { return clientlinks::work(ds); }
    // A new link of the client, typed but not saved yet.
    bool typelink(qint64 client, const QString &description, const QString &value)
    {
        // The chain stops at the first step that fails. The list is loaded for the client before
        // the new row is added, and the two values then go into that new row, which must be the
        // current one.
        return clientlinks::reload(ds, client) && clientlinks::addlink(ds, client)
               && links()->setValue(QStringLiteral("web_dsc"), description)
               && links()->setValue(QStringLiteral("weburl_val"), value);
    }
};

// The exact question expected when both copies changed the same field;
// linkConflictAskedOutsideTheWrite compares the full text.
const QString kAsked = QStringLiteral("Another user also changed this record. Do you want to overwrite their changes "
                                      "(OK), or cancel your own changes (Cancel)?");

// Answers OK to every question and notes whether the store was in the
// middle of a write when it was asked.
class WatchingPrompter : public ScriptedPrompter {
public:
    // The installed prompter is remembered in the initialiser list, before the body replaces it,
    // so the destructor can put it back. Prompters must therefore go out of scope in the reverse
    // order of their creation.
    explicit WatchingPrompter(Store *store) : m_store(store), m_previous(prompt::installed()) { prompt::install(this); }
    ~WatchingPrompter() override { prompt::install(m_previous); }
    Answer ask(const Message &message) override
    {
        // Sticky: one question asked inside a transaction leaves the flag true, whatever comes
        // after. The state is read before the scripted answer is given, while the caller is still
        // waiting.
        duringWrite = duringWrite || m_store->inTransaction();
        return ScriptedPrompter::ask(message);
    }
    bool duringWrite = false;

private:
    Store *m_store;
    Prompter *m_previous;
};

// Another copy of the screen changes the client's first link and saves it
// without a question.
bool savedbyanother(qint64 client, const QVariantMap &values)
{
    // A session of its own keeps these edits apart from the caller's buffer until they are saved,
    // and the local prompter keeps any question away from the caller's script.
    Screen other;
    ScopedScriptedPrompter prompter;
    if (!other.open() || !clientlinks::reload(other.ds, client))
        return false;
    // The values go into whichever link is current after the reload, so callers give the client a
    // single link.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        other.links()->setValue(it.key(), it.value());
    // A question here would mean that this save itself ran into a conflict, which would spoil the
    // situation the caller is setting up, so it counts as failure even if the row was stored.
    return clientlinks::savecurrent(other.ds, client) && prompter.asked().isEmpty();
}

// Stores a link directly, bypassing the screen's own save, and returns the key of the weburl row,
// not that of the joining row.
qint64 link(test::StudioData &data, qint64 client, const QString &description, const QString &value)
{
    // The link row comes first because the joining row needs its key.
    const qint64 url = data.add(QStringLiteral("weburl"), {{QStringLiteral("web_dsc"), description},
                                                          {QStringLiteral("weburl_val"), value}});
    data.add(QStringLiteral("artist_web"), {{QStringLiteral("artist_fk"), client}, {QStringLiteral("weburl_fk"), url}});
    return url;
}

// Reads by row index instead of moving the cursor, so the current row stays as the test left it.
QStringList column(Cursor *c, const QString &field)
{
    QStringList values;
    for (int i = 0; i < c->count(); ++i) {
        const QVariant v = c->valueAt(i, c->fieldIndex(field));
        // Decimals are written with two places, so 2 hours read as "2.00"; other types use their
        // plain text, as type_ind does with "1".
        values << (v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString(2) : v.toString());
    }
    return values;
}

} // namespace

class tst_clientlogic : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs every test function once for each row added here, and a function with its own
    // data table once for each combination of the two.
    void initTestCase_data() { test::addBackends(); }
    void splitname_data();
    void splitname();
    void contactPersonFallsBackToClientName();
    void linkTarget_data();
    void linkTarget();
    void findByNameBeginning();
    void captionFollowsClient();
    void sessionsWithTotal();
    void sessionsInTrueTimeOrder();
    void noSessionsNoTotal();
    void deleteTotalRowDeletesNothing();
    void newLinkStoresBothRows();
    void editedLinkUpdatedInPlace();
    void linkSaveIsAllOrNothing();
    void linkConflictAskedOutsideTheWrite();
    void linkDeleteTakesJoiningRow();
    void clientDeleteFollowsRules();
    void storedExactlyAsTyped();
};

// The last word becomes the last name and everything before it the first name, with runs of blanks
// reduced to one.
void tst_clientlogic::splitname_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("three words") << "Mary Ann Lee" << "Mary Ann" << "Lee";
    QTest::newRow("runs of blanks") << "  Mary    Ann   Lee " << "Mary Ann" << "Lee";
    // A single word goes to the first name and leaves the last name empty, not the other way
    // round.
    QTest::newRow("one word") << " Cher " << "Cher" << "";
    QTest::newRow("empty") << "   " << "" << "";
    // Quotes have no special meaning: the last word keeps them as part of the name.
    QTest::newRow("non-ASCII and quotes") << "Zoë O'Neil \"Zee\"" << "Zoë O'Neil" << "\"Zee\"";
}

void tst_clientlogic::splitname()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // The bw:: is needed: inside this member function the plain name would find the test's own
    // splitname, which takes no arguments.
    const PersonName person = bw::splitname(name);
    QCOMPARE(person.first, first);
    QCOMPARE(person.last, last);
}

void tst_clientlogic::contactPersonFallsBackToClientName()
{
    // A contact name of blanks alone counts as missing. The client name is then split like any
    // other: "The Night Owls" gives "The Night" and "Owls".
    const PersonName person = contactperson(
        {{QStringLiteral("cont_nme"), QStringLiteral("  ")}, {QStringLiteral("artist_nme"), QStringLiteral("The Night Owls")}});
    QCOMPARE(person.first, QStringLiteral("The Night"));
    QCOMPARE(person.last, QStringLiteral("Owls"));
}

// Only a value made up wholly of e-mail addresses gains "mailto:"; anything else comes back as it
// was, apart from blanks trimmed at the ends.
void tst_clientlogic::linkTarget_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("target");
    QTest::newRow("e-mail address") << " band@example.com " << "mailto:band@example.com";
    // Empty entries are dropped and the rest joined by bare commas, so the blank entry and the
    // trailing comma leave no trace.
    QTest::newRow("several addresses, blanks and empty entries") << "a@example.com, ,b.c@example.org,"
                                                                 << "mailto:a@example.com,b.c@example.org";
    // An at sign alone must not turn a web address, or the file path in the next row, into a mail
    // link.
    QTest::newRow("web address with an at sign") << "https://www.example.com/@band" << "https://www.example.com/@band";
    QTest::newRow("file path with an at sign") << "/no/such/folder/me@home.wav" << "/no/such/folder/me@home.wav";
    QTest::newRow("mail link already") << "mailto:band@example.com" << "mailto:band@example.com";
    QTest::newRow("bare web address") << " www.example.com " << "www.example.com";
    // The part after the at sign needs a dot to count as a mail domain.
    QTest::newRow("no domain dot") << "band@localhost" << "band@localhost";
    // One entry that is no address is enough to leave the whole value alone; the good address is
    // not picked out.
    QTest::newRow("one good one bad") << "a@example.com, not an address" << "a@example.com, not an address";
}

void tst_clientlogic::linkTarget()
{
    QFETCH(QString, value);
    QFETCH(QString, target);
    QCOMPARE(clientlinks::target(value), target);
}

void tst_clientlogic::findByNameBeginning()
{
    BW_STUDIO(data);
    // Added out of order and in mixed case. "alpha" must still come first, which holds only when
    // case is ignored: "alph" sorts before "Alpi", whereas by character code the capital A would
    // win.
    for (const char *name : {"beta", "Alpine", "alpha", "Zoë's \"Big\" Band"})
        data.client(QString::fromUtf8(name));
    Screen s;
    QVERIFY(s.open());
    QCOMPARE(s.set.currentName(), QStringLiteral("alpha"));
    // The fourth letter decides: "alpi" has to pass over "alpha", the current client, and stop at
    // "Alpine".
    QVERIFY(s.set.find(QStringLiteral("alpi")));
    QCOMPARE(s.set.currentName(), QStringLiteral("Alpine"));
    // Blanks around the text are ignored, and so is case.
    QVERIFY(s.set.find(QStringLiteral("  zo ")));
    QCOMPARE(s.set.currentName(), QString::fromUtf8("Zoë's \"Big\" Band"));
    // Case is ignored for letters outside ASCII too, and the apostrophe and quote in the search
    // text are matched as ordinary characters.
    QVERIFY(s.set.find(QStringLiteral("ZOË'S \"")));
    // A failed search leaves no client current instead of staying on the previous one.
    QVERIFY(!s.set.find(QStringLiteral("q")));
    QVERIFY(!s.set.hasCurrent());
    // Empty text matches every name, so the search lands on the first client in order and makes a
    // client current again.
    QVERIFY(s.set.find(QString()));
    QCOMPARE(s.set.currentName(), QStringLiteral("alpha"));
}

void tst_clientlogic::captionFollowsClient()
{
    BW_STUDIO(data);
    data.client(QStringLiteral("The Band"));
    Screen s;
    QVERIFY(s.open());
    // With true the caption ignores the current client; with false it names that client, or falls
    // back to "Clients" when there is none.
    QCOMPARE(s.set.caption(true), QStringLiteral("Clients"));
    QCOMPARE(s.set.caption(false), QStringLiteral("Client: The Band"));
    s.set.find(QStringLiteral("x"));
    QCOMPARE(s.set.caption(false), QStringLiteral("Clients"));
}

void tst_clientlogic::sessionsWithTotal()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 other = data.client(QStringLiteral("Other"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const QDate day(2026, 3, 2);
    data.session(band, type, day, QStringLiteral("09:00"), QStringLiteral("AM"), {{QStringLiteral("sess_qty"), 2}});
    data.session(band, type, day.addDays(1), QStringLiteral("09:00"), QStringLiteral("AM"), {{QStringLiteral("sess_qty"), 3}});
    // Cancelled, so its 4 hours show as 0.00 and stay out of the total: 2 + 3 + 0 = 5.00.
    const qint64 cancelled = data.session(band, type, day.addDays(2), QStringLiteral("09:00"), QStringLiteral("AM"),
                                          {{QStringLiteral("sess_qty"), 4}, {QStringLiteral("cancel_flg"), true}});
    // The 7 hours of another client must reach neither the list nor the total.
    data.session(other, type, day, QStringLiteral("09:00"), QStringLiteral("AM"), {{QStringLiteral("sess_qty"), 7}});
    Screen s;
    QVERIFY(s.open());
    QVERIFY(clienthistory::reloadsessions(s.ds, band));
    Cursor *c = clienthistory::sessions(s.ds);
    // Three sessions by date, then the total as a fourth row of the same cursor.
    QCOMPARE(column(c, QStringLiteral("sess_qty")), QStringList({"2.00", "3.00", "0.00", "5.00"}));
    QCOMPARE(column(c, QStringLiteral("sess_dsc")).last(), QStringLiteral("Total Hours"));
    // type_ind tells the rows apart: 1 for a session, 2 for the total.
    QCOMPARE(column(c, QStringLiteral("type_ind")), QStringList({"1", "1", "1", "2"}));
    QCOMPARE(clienthistory::totalhours(s.ds).toString(2), QStringLiteral("5.00"));
    // The stored session keeps its hours.
    QCOMPARE(data.store().select(QStringLiteral("SELECT sess_qty FROM session WHERE session_pk = ?"), {cancelled})
                 .rows[0].value(0).value<Decimal>().toString(2),
             QStringLiteral("4.00"));
}

void tst_clientlogic::sessionsInTrueTimeOrder()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const QDate day(2026, 3, 2);
    // The sessions are stored out of order, and sorting the time as text would fail too: "01:00"
    // PM would come before "11:00" AM, and "12:30" AM after "01:00" AM.
    const qint64 onePm = data.session(band, type, day, QStringLiteral("01:00"), QStringLiteral("PM"));
    data.session(band, type, day, QStringLiteral("11:00"), QStringLiteral("AM"));
    data.session(band, type, day.addDays(-1), QStringLiteral("01:00"), QStringLiteral("AM"));
    data.session(band, type, day.addDays(-1), QStringLiteral("12:30"), QStringLiteral("AM"));
    Screen s;
    QVERIFY(s.open());
    // Fetched before the reload and used after it, so a reload has to refill this same cursor and
    // not replace it.
    Cursor *c = clienthistory::sessions(s.ds);
    QVERIFY(clienthistory::reloadsessions(s.ds, band));
    QStringList shown;
    for (int i = 0; i < c->count(); ++i)
        shown << clienthistory::listtime(c->valueAt(i, c->fieldIndex(QStringLiteral("sess_tme"))).toString(),
                                         c->valueAt(i, c->fieldIndex(QStringLiteral("ampm_cde"))).toString());
    // The empty last entry is the total row, which has no time. That makes the 1 PM session index
    // 3, the row chosen below.
    QCOMPARE(shown, QStringList({"12:30AM", "01:00AM", "11:00AM", "01:00PM", ""}));
    // Shown again, the session current before stays current.
    QVERIFY(c->goIndex(3));
    // The reload has to find the session again by its key, since refilling the list would
    // otherwise lose the position.
    QVERIFY(clienthistory::reloadsessions(s.ds, band));
    QCOMPARE(clienthistory::currentsession(s.ds), onePm);
}

void tst_clientlogic::noSessionsNoTotal()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    Screen s;
    QVERIFY(s.open());
    // No sessions means an empty list, not one holding a total of zero.
    QVERIFY(clienthistory::reloadsessions(s.ds, band));
    QCOMPARE(clienthistory::sessions(s.ds)->count(), 0);
    QVERIFY(clienthistory::reloadprojects(s.ds, band));
    QCOMPARE(clienthistory::projects(s.ds)->count(), 0);
}

void tst_clientlogic::deleteTotalRowDeletesNothing()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    data.session(band, type, QDate(2026, 3, 2), QStringLiteral("09:00"), QStringLiteral("AM"));
    data.session(band, type, QDate(2026, 3, 3), QStringLiteral("09:00"), QStringLiteral("AM"));
    Screen s;
    QVERIFY(s.open());
    QVERIFY(clienthistory::reloadsessions(s.ds, band));
    Cursor *c = clienthistory::sessions(s.ds);
    ScopedScriptedPrompter prompter;
    // The total is the last row, so the bottom of the list is the row that must not be deletable.
    c->goBottom();
    // Yes is queued so that a declined question cannot be the reason nothing is deleted.
    prompter.queue(Answer::Yes);
    QVERIFY(!clienthistory::deletesession(s.ds));
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(data.count(QStringLiteral("session")), 2);
    // A session row goes from the table and the list; the next row is current.
    c->goTop();
    prompter.queue(Answer::Yes);
    QVERIFY(clienthistory::deletesession(s.ds));
    QCOMPARE(data.count(QStringLiteral("session")), 1);
    // Two sessions and a total made three rows; one session and the total remain.
    QCOMPARE(c->count(), 2);
    QVERIFY(c->hasRow());
}

void tst_clientlogic::newLinkStoresBothRows()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    Screen s;
    QVERIFY(s.open());
    QVERIFY(s.typelink(band, QStringLiteral("Demo, take 2"), QStringLiteral("www.example.com/demo")));
    QVERIFY(clientlinks::savecurrent(s.ds, band));
    QVERIFY(!s.links()->hasPending());
    // The save must write the new key back into the row on screen, in both weburl_pk and
    // weburl_fk, or a later edit could not find its stored rows.
    const qint64 url = s.links()->value(QStringLiteral("weburl_pk")).toLongLong();
    QVERIFY(url > 0);
    QCOMPARE(s.links()->value(QStringLiteral("weburl_fk")).toLongLong(), url);
    QCOMPARE(data.count(QStringLiteral("weburl"), QStringLiteral("weburl_pk = ? AND web_dsc = ?"),
                        {url, QStringLiteral("Demo, take 2")}),
             1);
    QCOMPARE(data.count(QStringLiteral("artist_web"), QStringLiteral("artist_fk = ? AND weburl_fk = ?"), {band, url}), 1);
    // Reading the list afresh shows that the two stored rows join up again into one link.
    QVERIFY(clientlinks::reload(s.ds, band));
    QCOMPARE(column(s.links(), QStringLiteral("weburl_val")), QStringList{QStringLiteral("www.example.com/demo")});
}

void tst_clientlogic::editedLinkUpdatedInPlace()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 url = link(data, band, QStringLiteral("Site"), QStringLiteral("https://example.com"));
    Screen s;
    QVERIFY(s.open());
    QVERIFY(clientlinks::reload(s.ds, band));
    QCOMPARE(s.links()->count(), 1);
    s.links()->setValue(QStringLiteral("weburl_val"), QStringLiteral("https://example.org/band"));
    QVERIFY(clientlinks::savecurrent(s.ds, band));
    // Still one row in each table: the edit changed the stored link and did not add a second one.
    QCOMPARE(data.count(QStringLiteral("weburl")), 1);
    QCOMPARE(data.count(QStringLiteral("artist_web")), 1);
    QCOMPARE(data.store().select(QStringLiteral("SELECT weburl_val FROM weburl WHERE weburl_pk = ?"), {url})
                 .rows[0].value(0).toString(),
             QStringLiteral("https://example.org/band"));
}

void tst_clientlogic::linkSaveIsAllOrNothing()
{
    // The client goes (another copy deleted it) while a link for it is
    // being added: the joining row is refused, and the link row with it.
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    Screen s;
    QVERIFY(s.open());
    QVERIFY(s.typelink(band, QStringLiteral("Photos"), QStringLiteral("https://example.com/photos")));
    {
        // The inner block ends the other copy and its prompter before the next prompter is made,
        // so the first text asked below belongs to the failed save.
        Screen other;
        QVERIFY(other.open());
        ScopedScriptedPrompter prompter;
        prompter.queue(Answer::Yes);
        // Deletes the current row, which is the only client there is.
        editops::deleterow(&other.ds, QStringLiteral("artist"), [] {});
        QCOMPARE(data.count(QStringLiteral("artist")), 0);
    }
    ScopedScriptedPrompter prompter;
    QVERIFY(!clientlinks::savecurrent(s.ds, band));
    QCOMPARE(prompter.asked().value(0).text, kIntegrity);
    QCOMPARE(data.count(QStringLiteral("weburl")), 0);
    QCOMPARE(data.count(QStringLiteral("artist_web")), 0);
    // The link is still there to be saved once the problem is dealt with.
    QVERIFY(s.links()->hasPending());
    QCOMPARE(s.links()->value(QStringLiteral("web_dsc")).toString(), QStringLiteral("Photos"));
    // The link is edited in one cursor and written through the weburl cursor. A row left pending
    // there after the refusal would be stored a second time by the next save.
    QVERIFY(!s.ds.cursor(QStringLiteral("weburl"))->hasPending());
    // A later save for a client that is there stores both rows once.
    const qint64 again = data.client(QStringLiteral("The Band Again"));
    // The buffered row still carries the deleted client's key, so it has to be pointed at the new
    // client before saving.
    s.links()->setValue(QStringLiteral("artist_fk"), again);
    QVERIFY(clientlinks::savecurrent(s.ds, again));
    QCOMPARE(data.count(QStringLiteral("weburl")), 1);
    QCOMPARE(data.count(QStringLiteral("artist_web"), QStringLiteral("artist_fk = ?"), {again}), 1);
}

void tst_clientlogic::linkConflictAskedOutsideTheWrite()
{
    // Another copy changed the same field of the link meanwhile: the user is
    // asked before anything is written, never while the write is open.
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    const qint64 url = link(data, band, QStringLiteral("Site"), QStringLiteral("https://example.com"));
    Screen s;
    QVERIFY(s.open());
    QVERIFY(clientlinks::reload(s.ds, band));
    s.links()->setValue(QStringLiteral("weburl_val"), QStringLiteral("https://example.com/mine"));
    // Both copies change weburl_val, but only the other one changes web_dsc, so one save tests a
    // conflict and a merge together.
    QVERIFY(savedbyanother(band, {{QStringLiteral("weburl_val"), QStringLiteral("https://example.com/theirs")},
                                  {QStringLiteral("web_dsc"), QStringLiteral("Their site")}}));
    // Reads the store itself, not a buffer. The column name goes into the text because a
    // placeholder can stand only for a value; a missing row yields an empty string.
    const auto stored = [&](const char *field) {
        return data.store()
            .select(QStringLiteral("SELECT %1 FROM weburl WHERE weburl_pk = ?").arg(QLatin1String(field)), {url})
            .rows.value(0)
            .value(0)
            .toString();
    };
    {
        WatchingPrompter prompter(s.ds.store());
        prompter.queue(Answer::Ok);
        QVERIFY(clientlinks::savecurrent(s.ds, band));
        // One question for the whole save, although the other copy changed two fields.
        QCOMPARE(prompter.asked().size(), 1);
        QCOMPARE(prompter.asked()[0].text, kAsked);
        QVERIFY(!prompter.duringWrite);
    }
    // Overwritten where both changed; their description kept.
    QCOMPARE(stored("weburl_val"), QStringLiteral("https://example.com/mine"));
    QCOMPARE(stored("web_dsc"), QStringLiteral("Their site"));
    QCOMPARE(data.count(QStringLiteral("artist_web")), 1);
    // Nothing may stay pending, or the second round below would start from the edit of the first.
    QVERIFY(!s.links()->hasPending());

    // Cancel keeps what the other copy stored and writes nothing.
    QVERIFY(clientlinks::reload(s.ds, band));
    s.links()->setValue(QStringLiteral("weburl_val"), QStringLiteral("https://example.com/again"));
    QVERIFY(savedbyanother(band, {{QStringLiteral("weburl_val"), QStringLiteral("https://example.com/later")}}));
    {
        WatchingPrompter prompter(s.ds.store());
        // After Cancel the stored value, the buffer and the pending state are what is checked, not
        // the result of the save.
        prompter.queue(Answer::Cancel);
        clientlinks::savecurrent(s.ds, band);
        QCOMPARE(prompter.asked().size(), 1);
        QVERIFY(!prompter.duringWrite);
    }
    QCOMPARE(stored("weburl_val"), QStringLiteral("https://example.com/later"));
    // The buffer takes over the other copy's value, so the screen shows what is stored and a later
    // save has nothing left to write.
    QCOMPARE(s.links()->value(QStringLiteral("weburl_val")).toString(), QStringLiteral("https://example.com/later"));
    QVERIFY(!s.links()->hasPending());
    QCOMPARE(data.count(QStringLiteral("weburl")), 1);
    QCOMPARE(data.count(QStringLiteral("artist_web")), 1);
}

void tst_clientlogic::linkDeleteTakesJoiningRow()
{
    BW_STUDIO(data);
    const qint64 band = data.client(QStringLiteral("The Band"));
    link(data, band, QStringLiteral("A"), QStringLiteral("https://example.com/a"));
    link(data, band, QStringLiteral("B"), QStringLiteral("https://example.com/b"));
    Screen s;
    QVERIFY(s.open());
    QVERIFY(clientlinks::reload(s.ds, band));
    ScopedScriptedPrompter prompter;
    // With No both links stay and A remains current, so the Yes that follows deletes A and leaves
    // B.
    prompter.queue(Answer::No);
    QVERIFY(!clientlinks::deletecurrent(s.ds));
    QCOMPARE(data.count(QStringLiteral("weburl")), 2);
    prompter.queue(Answer::Yes);
    QVERIFY(clientlinks::deletecurrent(s.ds));
    QCOMPARE(data.count(QStringLiteral("weburl")), 1);
    QCOMPARE(data.count(QStringLiteral("artist_web")), 1);
    QVERIFY(clientlinks::reload(s.ds, band));
    QCOMPARE(column(s.links(), QStringLiteral("web_dsc")), QStringList{QStringLiteral("B")});
}

void tst_clientlogic::clientDeleteFollowsRules()
{
    BW_STUDIO(data);
    const qint64 busy = data.client(QStringLiteral("A Busy Band"));
    const qint64 linked = data.client(QStringLiteral("B Linked Band"));
    data.session(busy, data.sessionType(QStringLiteral("Tracking")), QDate(2026, 3, 2), QStringLiteral("09:00"),
                 QStringLiteral("AM"));
    link(data, linked, QStringLiteral("Site"), QStringLiteral("https://example.com"));
    data.add(QStringLiteral("phone"), {{QStringLiteral("phone_num"), QStringLiteral("5551234")}});
    // The 1 relies on the phone added just above being the first in this store.
    data.add(QStringLiteral("artist_phone"), {{QStringLiteral("artist_fk"), linked}, {QStringLiteral("phone_fk"), 1}});
    Screen s;
    QVERIFY(s.open());
    ScopedScriptedPrompter prompter;
    // Refused while a session names the client; the row is taken back.
    QVERIFY(s.set.gotoclient(busy));
    prompter.queue(Answer::Yes);
    editops::deleterow(&s.ds, QStringLiteral("artist"), [] {});
    // Two texts in order: the question before the delete, then the refusal once the store's rules
    // stop it.
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Delete the selected record?"));
    QCOMPARE(prompter.asked().value(1).text, kIntegrity);
    QCOMPARE(data.count(QStringLiteral("artist"), QStringLiteral("artist_pk = ?"), {busy}), 1);
    // A delete left pending here would be tried again by the client's next save.
    QVERIFY(!s.set.clients()->hasPending());
    // Its links' joining rows and phone rows go with a client.
    QVERIFY(s.set.gotoclient(linked));
    prompter.queue(Answer::Yes);
    editops::deleterow(&s.ds, QStringLiteral("artist"), [] {});
    QCOMPARE(data.count(QStringLiteral("artist"), QStringLiteral("artist_pk = ?"), {linked}), 0);
    QCOMPARE(data.count(QStringLiteral("artist_web"), QStringLiteral("artist_fk = ?"), {linked}), 0);
    QCOMPARE(data.count(QStringLiteral("artist_phone"), QStringLiteral("artist_fk = ?"), {linked}), 0);
}

void tst_clientlogic::storedExactlyAsTyped()
{
    BW_STUDIO(data);
    Screen s;
    QVERIFY(s.open());
    // Accents, quotes, a dash and Japanese characters together show that neither encoding nor
    // quoting alters the text on its way to the store.
    const QString name = QString::fromUtf8("Zoë's \"Big\" Band — 日本");
    QVERIFY(s.set.addclient());
    Cursor *a = s.set.clients();
    a->setValue(QStringLiteral("artist_nme"), name);
    a->setValue(QStringLiteral("ctry_cde"), QStringLiteral("US"));
    // Untidy on purpose: the blanks, the empty entry and the trailing comma must be stored as
    // typed, since tidying belongs to clientlinks::target and not to the save.
    a->setValue(QStringLiteral("email_txt"), QStringLiteral(" a@example.com, ,b@example.org ,"));
    QVERIFY(dalmupdate(s.ds, false, false, QStringLiteral("artist")));
    const QueryResult r = data.store().select(QStringLiteral("SELECT artist_nme, email_txt FROM artist"));
    QCOMPARE(r.rows[0].value(0).toString(), name);
    QCOMPARE(r.rows[0].value(1).toString(), QStringLiteral(" a@example.com, ,b@example.org ,"));
    // A name longer than the field is refused and kept in the buffer.
    QVERIFY(s.set.addclient());
    // One row is already stored, so the final count of 1 shows that this 31-character name was
    // neither saved nor cut to fit.
    a->setValue(QStringLiteral("artist_nme"), QString(31, QLatin1Char('x')));
    a->setValue(QStringLiteral("ctry_cde"), QStringLiteral("US"));
    // Created only now, to take whatever the refused save asks; the first save ran without a
    // scripted prompter.
    ScopedScriptedPrompter prompter;
    QVERIFY(!dalmupdate(s.ds, false, false, QStringLiteral("artist")));
    QCOMPARE(a->value(QStringLiteral("artist_nme")).toString(), QString(31, QLatin1Char('x')));
    QCOMPARE(data.count(QStringLiteral("artist")), 1);
}

// Supplies main and runs the class. As the Q_OBJECT class is declared in a .cpp, its moc file has
// to be included after it.
QTEST_MAIN(tst_clientlogic)
#include "tst_clientlogic.moc"
