/*
 * Runs two helper processes on one database and checks what is stored after both have saved. The
 * test steers them with lines of text, and send() hands back the reply, so one step is over before
 * the next begins. Both copies open the client before either changes it; that is why the second
 * save meets a record that is no longer as it was read. The outcome is checked from both sides:
 * the "asked" command tells which question a copy put to its user, and the test's own store shows
 * the rows.
 */
#include "scheduling/schedfixture.h"
#include "support/helperprocess.h"

using namespace bw;

namespace {

// Another copy of the clients screen (bw_clienthelper).
class Copy : public test::HelperProcess {
public:
    // The connection is the helper's one argument; it leads the other process to the same database
    // as the test.
    explicit Copy(const QString &connection) : HelperProcess(QStringLiteral("bw_clienthelper"), {connection}) {}
    bool openon(qint64 client) { return send(QStringLiteral("open %1").arg(client)) == QLatin1String("ok"); }
};

// The tests read rows[0] of a SELECT on artist without a WHERE, so this has to stay the only
// client they store.
qint64 client(test::StudioData &data)
{
    return data.add(QStringLiteral("artist"),
                    {{QStringLiteral("artist_nme"), QStringLiteral("The Band")}, {QStringLiteral("ctry_cde"), QStringLiteral("US")}});
}

// Compared as a whole, so a change to the screen's wording has to be made here too.
const QString kAsked = QStringLiteral("Another user also changed this record. Do you want to overwrite their changes "
                                      "(OK), or cancel your own changes (Cancel)?");
const QString kIntegrity = QStringLiteral("This operation could not be completed due to Database Integrity constraints.");

} // namespace

// Two copies of the clients screen on one client, each saving through the
// screen's own pages.
class tst_clientsave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void differentFieldsBothKept();
    void sameFieldAsked();
    void linksOfTwoCopiesBothStored();
    void linkForClientDeletedMeanwhile();
};

void tst_clientsave::differentFieldsBothKept()
{
    BW_STUDIO(data);
    const qint64 band = client(data);
    Copy a(data.connection()), b(data.connection());
    QVERIFY(a.openon(band) && b.openon(band));
    QCOMPARE(a.send(QStringLiteral("set city_nme Nashville")), QStringLiteral("ok"));
    // The accent, the apostrophe, the double quotes and the spaces must all come through the
    // command line of the helper and the SQL unchanged.
    QCOMPARE(b.send(QString::fromUtf8("set genre_dsc Zoë's \"swamp\" pop")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    // B still holds the city as it was before A saved. Its save may write only the genre; writing
    // the whole row would wipe out "Nashville".
    QCOMPARE(b.send(QStringLiteral("save")), QStringLiteral("saved"));
    QCOMPARE(b.send(QStringLiteral("asked")), QString());
    const QueryResult r = data.store().select(QStringLiteral("SELECT city_nme, genre_dsc FROM artist"));
    QCOMPARE(r.rows[0].value(0).toString(), QStringLiteral("Nashville"));
    QCOMPARE(r.rows[0].value(1).toString(), QString::fromUtf8("Zoë's \"swamp\" pop"));
}

void tst_clientsave::sameFieldAsked()
{
    BW_STUDIO(data);
    const qint64 band = client(data);
    Copy a(data.connection()), b(data.connection());
    QVERIFY(a.openon(band) && b.openon(band));
    QCOMPARE(a.send(QStringLiteral("set phone_num 5550001111")), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("set phone_num 5552223333")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    // The answer has to be with B before its save is sent, because the question comes up while
    // that save is running.
    QCOMPARE(b.send(QStringLiteral("answer cancel")), QStringLiteral("ok"));
    // Cancel drops B's own change of the field: A's value stays.
    QVERIFY(b.send(QStringLiteral("save")).endsWith(QLatin1String("saved")));
    QCOMPARE(b.send(QStringLiteral("asked")), kAsked);
    QCOMPARE(data.store().select(QStringLiteral("SELECT phone_num FROM artist")).rows[0].value(0).toString(),
             QStringLiteral("5550001111"));
}

void tst_clientsave::linksOfTwoCopiesBothStored()
{
    BW_STUDIO(data);
    const qint64 band = client(data);
    Copy a(data.connection()), b(data.connection());
    QVERIFY(a.openon(band) && b.openon(band));
    for (int i = 0; i < 3; ++i) {
        // arg() replaces both %1, so for i = 1 A sends "Site 1" with the address ending in a1. The
        // copies take turns, so each new link is stored after one from the other process.
        QCOMPARE(a.send(QStringLiteral("link Site %1|www.example.com/a%1").arg(i)), QStringLiteral("saved"));
        QCOMPARE(b.send(QStringLiteral("link Mix %1|https://example.org/b%1").arg(i)), QStringLiteral("saved"));
    }
    // Three rounds with one link from each copy make 6 rows here and 6 in the table that ties them
    // to the client.
    QCOMPARE(data.count(QStringLiteral("weburl")), 6);
    QCOMPARE(data.count(QStringLiteral("artist_web"), QStringLiteral("artist_fk = ?"), {band}), 6);
    // Every link row has the row that names its client.
    QCOMPARE(data.count(QStringLiteral("weburl"),
                        QStringLiteral("weburl_pk NOT IN (SELECT weburl_fk FROM artist_web WHERE artist_fk = ?)"), {band}),
             0);
}

void tst_clientsave::linkForClientDeletedMeanwhile()
{
    BW_STUDIO(data);
    const qint64 band = client(data);
    Copy a(data.connection()), b(data.connection());
    QVERIFY(a.openon(band) && b.openon(band));
    QCOMPARE(a.send(QStringLiteral("delete")), QStringLiteral("deleted"));
    // B still shows the client that A has just deleted. A link takes a row in weburl and one in
    // artist_web; the second cannot be stored any more, so the first must not stay either.
    QCOMPARE(b.send(QStringLiteral("link Site|www.example.com")), QStringLiteral("not saved"));
    QCOMPARE(b.send(QStringLiteral("asked")), kIntegrity);
    // Nothing half stored: no link row without its client.
    QCOMPARE(data.count(QStringLiteral("weburl")), 0);
    QCOMPARE(data.count(QStringLiteral("artist_web")), 0);
}

QTEST_MAIN(tst_clientsave)
#include "tst_clientsave.moc"
