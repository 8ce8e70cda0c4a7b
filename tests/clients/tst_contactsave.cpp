/*
 * Checks how the contacts log saves when somebody else has changed the same data meanwhile. Helper
 * processes run the screen and are steered by text commands, while the test's own connection
 * prepares the rows and reads the result. In the first two tests both copies load the contact
 * before A saves, so B always saves from an outdated row. In the third test the test itself is the
 * other user and deletes a client that A has already chosen.
 */
#include "../scheduling/schedfixture.h"

#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"

#include "support/helperprocess.h"

#include "otheruser.h"

using namespace bw;

namespace {

// Another copy of the contacts log (bw_contacthelper).
class Copy : public test::HelperProcess {
public:
    explicit Copy(const QString &connection) : HelperProcess(QStringLiteral("bw_contacthelper"), {connection}) {}
    // The screen open on that contact's details.
    bool openedOn(qint64 contact)
    {
        // The second command goes out only if the first one was answered with "ok", as goto needs
        // the open screen.
        return send(QStringLiteral("open")) == QLatin1String("ok")
               && send(QStringLiteral("goto %1").arg(contact)) == QLatin1String("ok");
    }
};

// Built as Log log{data}: only the reference is given, and the two keys come from the
// initialisers, which add the rows. call must stay above contact, which refers to it. The contact
// is a walk-in without a link to a client.
struct Log {
    test::StudioData &data;
    qint64 call = data.add(QStringLiteral("cont_type"), {{QStringLiteral("contyp_dsc"), QStringLiteral("Phone call")}});
    qint64 contact = data.add(QStringLiteral("contacts"), {{QStringLiteral("cont_dte"), QDate(2026, 4, 1)},
                                                          {QStringLiteral("contyp_fk"), call},
                                                          {QStringLiteral("artist_nme"), QStringLiteral("Walk-in")},
                                                          {QStringLiteral("notes_txt"), QStringLiteral("first notes")},
                                                          {QStringLiteral("phone_num"), QStringLiteral("5550100")}});
};

QString stored(test::StudioData &data, qint64 key, const QString &field)
{
    const QueryResult r =
        data.store().select(QStringLiteral("SELECT %1 FROM contacts WHERE cont_pk = ?").arg(field), {key});
    return r.rows.isEmpty() ? QStringLiteral("<none>") : r.rows[0].value(0).toString().trimmed();
}

} // namespace

// Two copies of the contacts log saving through their own details pages.
class tst_contactsave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void bothCopiesKeepTheirChanges();
    void sameFieldAsked();
    void clientDeletedByOtherUser();
};

void tst_contactsave::bothCopiesKeepTheirChanges()
{
    BW_STUDIO(data);
    Log log{data};
    Copy a(data.connection()), b(data.connection());
    QVERIFY(a.openedOn(log.contact));
    QVERIFY(b.openedOn(log.contact));
    QCOMPARE(a.send(QStringLiteral("set notes_txt notes from A")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    // B loaded the contact before A's save and still has "first notes". It changes other fields,
    // so its save must leave A's notes alone and ask nothing.
    QCOMPARE(b.send(QStringLiteral("set follow_flg true")), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("set email_val b@example.com")), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("save")), QStringLiteral("saved"));
    QCOMPARE(b.send(QStringLiteral("asked")), QString());
    QCOMPARE(stored(data, log.contact, QStringLiteral("notes_txt")), QStringLiteral("notes from A"));
    QCOMPARE(stored(data, log.contact, QStringLiteral("email_val")), QStringLiteral("b@example.com"));
    // Saving also brings B's screen up to date: it now shows notes that B never typed.
    QCOMPARE(b.send(QStringLiteral("get notes_txt")), QStringLiteral("notes from A"));
    const QueryResult flag = data.store().select(QStringLiteral("SELECT follow_flg FROM contacts WHERE cont_pk = ?"),
                                                 {log.contact});
    // Read as a bool and not through stored(), since the text of a flag may differ between
    // databases. A missing row ends up as false and fails the check without an index out of range.
    QVERIFY(flag.rows.value(0).value(0).toBool());
}

void tst_contactsave::sameFieldAsked()
{
    BW_STUDIO(data);
    Log log{data};
    Copy a(data.connection()), b(data.connection());
    QVERIFY(a.openedOn(log.contact));
    QVERIFY(b.openedOn(log.contact));
    QCOMPARE(a.send(QStringLiteral("set notes_txt A was here")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    QCOMPARE(b.send(QStringLiteral("set notes_txt B was here")), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("answer cancel")), QStringLiteral("ok"));
    // The reply is not looked at; the question, the stored notes and the notes B shows decide the
    // test.
    b.send(QStringLiteral("save"));
    QVERIFY(b.send(QStringLiteral("asked")).contains(QStringLiteral("Another user also changed this record")));
    QCOMPARE(stored(data, log.contact, QStringLiteral("notes_txt")), QStringLiteral("A was here"));
    // B's own change is given up: it shows what A stored.
    QCOMPARE(b.send(QStringLiteral("get notes_txt")), QStringLiteral("A was here"));
}

void tst_contactsave::clientDeletedByOtherUser()
{
    // A links a new contact to a client; this process deletes the client
    // before A saves. A is told, stores nothing and keeps its entries; it
    // saves once the link is taken away.
    BW_STUDIO(data);
    Log log{data};
    const qint64 client = data.client(QStringLiteral("Short Lived"), QStringLiteral("Al"), QStringLiteral("Ito"));
    Copy a(data.connection());
    QCOMPARE(a.send(QStringLiteral("open")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("add")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("set contyp_fk %1").arg(log.call)), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("set notes_txt wants two days in May")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("choose %1").arg(client)), QStringLiteral("ok"));
    // Choosing the client has filled in its person's name, made up of first and last name.
    QCOMPARE(a.send(QStringLiteral("get cont_nme")), QStringLiteral("Al Ito"));
    // Deleted after A chose the client and before it saves, so A cannot know of it until the save.
    QVERIFY(test::deleteAsOtherUser(QStringLiteral("artist"), QStringLiteral("artist_pk"), client));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("not saved"));
    QVERIFY(a.send(QStringLiteral("asked")).startsWith(QStringLiteral("The client of this contact was deleted by another user")));
    // The one row is the walk-in from Log; A's new contact is not among them.
    QCOMPARE(data.count(QStringLiteral("contacts")), qint64(1));
    QCOMPARE(a.send(QStringLiteral("get notes_txt")), QStringLiteral("wants two days in May"));
    // Choosing 0 removes the link only. The names copied from the client stay in the contact, and
    // the last check finds the row by them.
    QCOMPARE(a.send(QStringLiteral("choose 0")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("set phone_num 5550123")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    // Exactly one row: the refused save left nothing behind that the second one would double.
    QCOMPARE(data.count(QStringLiteral("contacts"), QStringLiteral("artist_nme = ? AND cont_nme = ?"),
                        {QStringLiteral("Short Lived"), QStringLiteral("Al Ito")}),
             qint64(1));
}

QTEST_MAIN(tst_contactsave)
#include "tst_contactsave.moc"
