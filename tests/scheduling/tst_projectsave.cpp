/*
 * Plays two users against one store by running two helper processes and steering them with text
 * commands whose replies are compared. Studio seeds the store, and its connection string is what
 * ties both copies to the same data. In each test both copies open the record before either saves,
 * which makes B's view stale once A has saved. The outcome is then read from the store itself as
 * well as from the helpers' replies.
 */
#include "support/helperprocess.h"
#include "schedfixture.h"

using namespace bw;

namespace {

// Another copy of the projects screen and the track sheet.
class Copy : public test::HelperProcess {
public:
    // The connection is the helper's only argument, so two copies given the same string work on
    // the same store.
    explicit Copy(const QString &connection) : HelperProcess(QStringLiteral("bw_projecthelper"), {connection}) {}
};

const QString kAsked = QStringLiteral("Another user also changed this record. Do you want to overwrite their changes "
                                      "(OK), or cancel your own changes (Cancel)?");

// Seeds one client, session type, project and session. The keys stay 0 when the backend is not
// ready, so a test must check data.ready() before using them.
struct Studio {
    test::StudioData data;
    qint64 band = 0, type = 0, project = 0, session = 0;
    explicit Studio(const QString &backend) : data(backend)
    {
        if (!data.ready())
            return;
        band = data.client(QStringLiteral("The Band"));
        type = data.sessionType(QStringLiteral("Tracking"));
        // The key is given outright as 1 so that the project below can refer to it by that number.
        data.add(QStringLiteral("projtype"), {{QStringLiteral("projtyp_pk"), 1}, {QStringLiteral("pjxtyp_dsc"), QStringLiteral("Album")}});
        project = data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), band},
                                                       {QStringLiteral("projtyp_fk"), 1},
                                                       {QStringLiteral("proj_nme"), QStringLiteral("First Record")},
                                                       {QStringLiteral("start_dte"), QDate(2026, 3, 1)}});
        session = data.session(band, type, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"));
    }
    // Reads one field straight from the store, past both copies. Only the key is bound; the table
    // and field names are pasted into the SQL, so pass nothing but plain names. A missing row and
    // an empty field both come back as an empty string, so expecting "" does not prove that the
    // row exists.
    QString stored(const QString &table, const QString &field, const QString &where, qint64 key)
    {
        const QueryResult r =
            data.store().select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(field, table, where), {key});
        return r.rows.value(0).value(0).toString().trimmed();
    }
};

} // namespace

// Two copies of the projects screen, and of one session's track sheet, each
// saving through the screen's own working set: neither loses the other's
// edit, and where both wrote one field the second is asked.
class tst_projectsave : public QObject {
    Q_OBJECT
private slots:
    // Rows added here are global test data: Qt runs each test function once for every pairing of a
    // backend with one of the function's own rows.
    void initTestCase_data() { test::addBackends(); }
    void twoCopiesEditOneProject_data();
    void twoCopiesEditOneProject();
    void twoCopiesStartOneSheet_data();
    void twoCopiesStartOneSheet();
};

void tst_projectsave::twoCopiesEditOneProject_data()
{
    QTest::addColumn<QString>("first");  // A's changes, saved first
    QTest::addColumn<QString>("second"); // B's, read before A saved
    QTest::addColumn<QString>("answer"); // B's answer to a question
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("stored");
    QTest::newRow("different fields") << "proj_dsc=A desc" << "pers_txt=B people" << "" << false
                                      << "proj_dsc=A desc;pers_txt=B people;proj_nme=First Record";
    // B changes only proj_dsc. Answering OK therefore replaces that one field, and A's proj_txt
    // has to survive although B never saw it.
    QTest::newRow("same field, overwrite") << "proj_dsc=A desc;proj_txt=A notes" << "proj_dsc=B desc" << "ok" << true
                                           << "proj_dsc=B desc;proj_txt=A notes;proj_nme=First Record";
    // Cancel gives up B's only edit, so all the stored values are A's or the original ones.
    QTest::newRow("same field, cancel") << "proj_dsc=A desc;proj_txt=A notes" << "proj_dsc=B desc" << "cancel" << true
                                        << "proj_dsc=A desc;proj_txt=A notes;proj_nme=First Record";
    // The two copies write different fields, so no question is due; the row shows that accented
    // and Cyrillic text survives the way through the helper into the store and back.
    QTest::newRow("non-ASCII names") << "pers_txt=Antonín Dvořák" << "proj_nme=Пластинка" << "" << false
                                     << "pers_txt=Antonín Dvořák;proj_nme=Пластинка";
}

void tst_projectsave::twoCopiesEditOneProject()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(QString, stored);
    BW_STUDIO_BACKEND();
    Studio s(backendName);
    QVERIFY(s.data.ready());
    Copy a(s.data.connection()), b(s.data.connection());
    QCOMPARE(a.send(QStringLiteral("project %1").arg(s.project)), QStringLiteral("ok"));
    // B reads the project here, before A saves, which is what makes its later save meet changed
    // data.
    QCOMPARE(b.send(QStringLiteral("project %1").arg(s.project)), QStringLiteral("ok"));
    QVERIFY(a.setAll(first));
    QCOMPARE(a.send(QStringLiteral("saveproject")), QStringLiteral("saved"));
    QVERIFY(b.setAll(second));
    // The answer has to be lined up before the save, as the question arises while saveproject
    // runs. An empty answer marks the rows in which no question is expected.
    if (!answer.isEmpty())
        QCOMPARE(b.send(QStringLiteral("answer ") + answer), QStringLiteral("ok"));
    // The reply is "saved" even in the cancel row: dropping one's own changes counts as a settled
    // save, not as a failure.
    QCOMPARE(b.send(QStringLiteral("saveproject")), QStringLiteral("saved"));
    // An empty reply means that nothing was asked; an empty and a null QString compare as equal.
    QCOMPARE(b.send(QStringLiteral("asked")), asked ? kAsked : QString());
    QCOMPARE(a.send(QStringLiteral("asked")), QString());
    // Takes the expectation apart: "proj_dsc=B desc;proj_txt=A notes" gives the field proj_dsc
    // with the value "B desc", then proj_txt with "A notes". The value is everything after the
    // first equals sign, so it may contain further ones.
    for (const QString &pair : stored.split(QLatin1Char(';'))) {
        const QString field = pair.section(QLatin1Char('='), 0, 0);
        QCOMPARE(s.stored(QStringLiteral("project"), field, QStringLiteral("project_pk"), s.project),
                 pair.section(QLatin1Char('='), 1));
    }
    // Neither copy touched the artist, so both saves must have left the key alone.
    QCOMPARE(s.stored(QStringLiteral("project"), QStringLiteral("artist_fk"), QStringLiteral("project_pk"), s.project),
             QString::number(s.band));
}

void tst_projectsave::twoCopiesStartOneSheet_data()
{
    QTest::addColumn<QString>("second"); // what B typed into its new header
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("engineer");
    QTest::addColumn<QString>("clock");
    QTest::newRow("other fields") << "clock_dsc=Word clock" << "" << false << "Alex" << "Word clock";
    QTest::newRow("same field, overwrite") << "eng_nme=Sam;clock_dsc=Word clock" << "ok" << true << "Sam" << "Word clock";
    // Cancel drops everything B typed into the header, not just the disputed field: clock_dsc was
    // written by B alone, yet it is expected to be empty.
    QTest::newRow("same field, cancel") << "eng_nme=Sam;clock_dsc=Word clock" << "cancel" << true << "Alex" << "";
}

void tst_projectsave::twoCopiesStartOneSheet()
{
    // Both copies open the session's sheet before either stored it. A
    // stores its header with a line; B's header is refused by the store, so
    // B takes A's, keeps what it typed, and numbers its line after A's.
    QFETCH(QString, second);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(QString, engineer);
    QFETCH(QString, clock);
    BW_STUDIO_BACKEND();
    Studio s(backendName);
    QVERIFY(s.data.ready());
    Copy a(s.data.connection()), b(s.data.connection());
    QCOMPARE(a.send(QStringLiteral("sheet %1").arg(s.session)), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("sheet %1").arg(s.session)), QStringLiteral("ok"));
    QVERIFY(a.setAll(QStringLiteral("eng_nme=Alex"), QStringLiteral("header")));
    QCOMPARE(a.send(QStringLiteral("addline")), QStringLiteral("added 1"));
    QVERIFY(a.setAll(QStringLiteral("inst_nme=Kick;micdi_nme=D112;micpre_nme=Neve;adc_nme=Lynx"), QStringLiteral("line")));
    QCOMPARE(a.send(QStringLiteral("saveline")), QStringLiteral("saved"));

    QVERIFY(b.setAll(second, QStringLiteral("header")));
    if (!answer.isEmpty())
        QCOMPARE(b.send(QStringLiteral("answer ") + answer), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("addline")), QStringLiteral("added 2"));
    QCOMPARE(b.send(QStringLiteral("asked")), asked ? kAsked : QString());
    QVERIFY(b.setAll(QStringLiteral("inst_nme=Snare;micdi_nme=SM57;micpre_nme=API;adc_nme=Lynx"), QStringLiteral("line")));
    QCOMPARE(b.send(QStringLiteral("saveline")), QStringLiteral("saved"));
    // B's own screen must show the settled engineer too, not only the store.
    QCOMPARE(b.send(QStringLiteral("hget eng_nme")).trimmed(), engineer);

    QCOMPARE(s.data.count(QStringLiteral("ts_hdr"), QStringLiteral("session_fk = ?"), {s.session}), 1);
    QCOMPARE(s.stored(QStringLiteral("ts_hdr"), QStringLiteral("eng_nme"), QStringLiteral("session_fk"), s.session), engineer);
    QCOMPARE(s.stored(QStringLiteral("ts_hdr"), QStringLiteral("clock_dsc"), QStringLiteral("session_fk"), s.session), clock);
    // The header's key is read back to show that both lines, A's and B's, hang on the one header
    // that was kept.
    const qint64 header =
        s.stored(QStringLiteral("ts_hdr"), QStringLiteral("tshdr_pk"), QStringLiteral("session_fk"), s.session).toLongLong();
    QCOMPARE(s.data.count(QStringLiteral("ts_det"), QStringLiteral("tshdr_fk = ?"), {header}), 2);
    QCOMPARE(s.data.count(QStringLiteral("ts_det"), QStringLiteral("trk_seq = 2 AND inst_nme = ?"), {QStringLiteral("Snare")}), 1);
    QCOMPARE(a.send(QStringLiteral("asked")), QString());
}

QTEST_MAIN(tst_projectsave)
#include "tst_projectsave.moc"
