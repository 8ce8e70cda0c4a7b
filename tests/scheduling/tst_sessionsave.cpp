/*
 * Tests what happens when several users save, delete and add the same sessions at once. Separate
 * helper processes play the users: a test sends one command line, waits for the reply and so fixes
 * the order in which the copies read and write. The results are then read straight from the
 * database as well as from the copies. The last test gives up that fixed order and lets eight
 * copies run against each other, judging the outcome by the problems found.
 */
#include "schedfixture.h"
#include "soakcheck.h"

#include "support/helperprocess.h"

#include <QProcess>

using namespace bw;

namespace {

// Another copy of the sessions screen (bw_sessionhelper), driven a line at
// a time.
class Copy : public test::HelperProcess {
public:
    explicit Copy(const QString &connection) : HelperProcess(QStringLiteral("bw_sessionhelper"), connection) {}
    // Sets `field=value` pairs separated by ";".
    bool setAll(const QString &changes)
    {
        // Empty parts are skipped, so an empty string sends nothing and counts as success, which
        // the "changed nothing" rows use. The value is everything after the first "=", so it may
        // hold another "=" but no ";". The first reply other than "ok" ends the loop, with the
        // earlier fields already set.
        for (const QString &change : changes.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (send(QStringLiteral("set %1 %2").arg(change.section(QLatin1Char('='), 0, 0),
                                                     change.section(QLatin1Char('='), 1)))
                != QLatin1String("ok"))
                return false;
        return true;
    }
};

const QString kAsked = QStringLiteral("Another user also changed this record. Do you want to overwrite their changes "
                                      "(OK), or cancel your own changes (Cancel)?");
// Unlike kAsked this offers no choice: there is no stored record left to overwrite.
const QString kGone = QStringLiteral("Another user has deleted this record, so your changes could not be saved. They "
                                     "are kept until you cancel them.");

} // namespace

// Two copies of the sessions screen on one session, each saving through
// its working copy: only what a copy changed is written, and a change the
// other copy saved meanwhile is kept, merged, or asked about.
class tst_sessionsave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void secondSaveOfReadBefore_data();
    void secondSaveOfReadBefore();
    void deletedByOtherCopy();
    void eightCopiesAtOnce();
};

void tst_sessionsave::secondSaveOfReadBefore_data()
{
    QTest::addColumn<QString>("first");   // A's changes, saved first
    QTest::addColumn<QString>("second");  // B's, read before A saved
    QTest::addColumn<QString>("answer");  // B's answer to a question
    QTest::addColumn<bool>("asked");
    // The first three columns of the SELECT in secondSaveOfReadBefore(), in the same order;
    // nothing after "=" means the field is still blank.
    QTest::addColumn<QString>("stored");
    // Both copies changed sess_dsc, so B is asked. OK overwrites that one field; A's sess_txt
    // stays, because B never changed it.
    QTest::newRow("same field, overwrite") << "sess_dsc=A desc;sess_txt=A notes" << "sess_dsc=B desc" << "ok" << true
                                           << "sess_dsc=B desc;sess_txt=A notes;post_txt=";
    // Cancelling drops B's own change and leaves A's, and the save is still reported as "saved".
    QTest::newRow("same field, cancel") << "sess_dsc=A desc;sess_txt=A notes" << "sess_dsc=B desc" << "cancel" << true
                                        << "sess_dsc=A desc;sess_txt=A notes;post_txt=";
    QTest::newRow("different fields") << "sess_dsc=A desc;sess_txt=A notes" << "post_txt=B post" << "" << false
                                      << "sess_dsc=A desc;sess_txt=A notes;post_txt=B post";
    // Both copies set sess_dsc to the same value, which is no conflict, so no question is asked
    // and B's post_txt is added.
    QTest::newRow("same change") << "sess_dsc=Same" << "sess_dsc=Same;post_txt=B post" << "" << false
                                 << "sess_dsc=Same;sess_txt=;post_txt=B post";
    QTest::newRow("second changed nothing") << "sess_dsc=A desc;sess_txt=A notes" << "" << "" << false
                                            << "sess_dsc=A desc;sess_txt=A notes;post_txt=";
    QTest::newRow("first changed nothing") << "" << "sess_dsc=B desc" << "" << false
                                           << "sess_dsc=B desc;sess_txt=;post_txt=";
}

void tst_sessionsave::secondSaveOfReadBefore()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(QString, stored);
    BW_STUDIO(data);
    const qint64 client = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const qint64 key = data.session(client, type, QDate(2024, 5, 6), QStringLiteral("10:00"), QStringLiteral("AM"));
    QVERIFY(key > 0);

    Copy a(data.connection()), b(data.connection());
    QCOMPARE(a.send(QStringLiteral("open %1").arg(key)), QStringLiteral("ok"));
    // B has to open the session before A saves. Opened later it would read A's values, and there
    // would be nothing to merge or ask about.
    QCOMPARE(b.send(QStringLiteral("open %1").arg(key)), QStringLiteral("ok"));
    QVERIFY(a.setAll(first));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    QVERIFY(b.setAll(second));
    // Given ahead of the save, because the question comes up while the save is running and the
    // helper takes one line at a time.
    if (!answer.isEmpty())
        QCOMPARE(b.send(QStringLiteral("answer ") + answer), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("save")), QStringLiteral("saved"));
    QCOMPARE(b.send(QStringLiteral("asked")), asked ? kAsked : QString());
    // A saved first, when the stored row was still as it had read it, so it has nothing to ask.
    QCOMPARE(a.send(QStringLiteral("asked")), QString());

    const QueryResult row = data.store().select(
        QStringLiteral("SELECT sess_dsc, sess_txt, post_txt, sess_tme, ampm_cde FROM session WHERE session_pk = ?"), {key});
    QCOMPARE(row.rows.size(), 1);
    const QStringList expected = stored.split(QLatin1Char(';'));
    for (int i = 0; i < expected.size(); ++i) {
        // Checking the name keeps the stored column of the data table in step with the SELECT; a
        // changed order fails here instead of comparing the wrong fields.
        QCOMPARE(row.columns.value(i).name, expected[i].section(QLatin1Char('='), 0, 0));
        QCOMPARE(row.rows[0].value(i).toString().trimmed(), expected[i].section(QLatin1Char('='), 1));
        // B's working row shows what is stored now.
        QCOMPARE(b.send(QStringLiteral("get ") + row.columns.value(i).name).trimmed(),
                 expected[i].section(QLatin1Char('='), 1));
    }
    // Fields neither copy touched are as they were.
    QCOMPARE(row.rows[0].value(3).toString(), QStringLiteral("10:00"));
    QCOMPARE(row.rows[0].value(4).toString(), QStringLiteral("AM"));
}

void tst_sessionsave::deletedByOtherCopy()
{
    // A deletes the session with its time entry; B, who read it before,
    // changes it and saves: told, its change kept, nothing brought back.
    BW_STUDIO(data);
    const qint64 client = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    const qint64 key = data.session(client, type, QDate(2024, 5, 6), QStringLiteral("10:00"), QStringLiteral("AM"));
    // Gives the session a dependent row, so that the deletion has to remove that as well.
    QVERIFY(data.entry(key, QDateTime(QDate(2024, 5, 6), QTime(10, 0)), QDateTime(QDate(2024, 5, 6), QTime(12, 0))) > 0);

    Copy a(data.connection()), b(data.connection());
    QCOMPARE(a.send(QStringLiteral("open %1").arg(key)), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("open %1").arg(key)), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("delete")), QStringLiteral("deleted"));
    QVERIFY(b.setAll(QStringLiteral("sess_dsc=B desc")));
    // Saved twice, because the first failure must not use up B's change: the second attempt has to
    // fail in the same way, show the same message and still hold "B desc".
    for (int attempt = 0; attempt < 2; ++attempt) {
        QCOMPARE(b.send(QStringLiteral("save")), QStringLiteral("not saved"));
        QCOMPARE(b.send(QStringLiteral("asked")), kGone);
        QCOMPARE(b.send(QStringLiteral("get sess_dsc")), QStringLiteral("B desc"));
        QCOMPARE(data.count(QStringLiteral("session"), QStringLiteral("session_pk = ?"), {key}), qint64(0));
        QCOMPARE(data.count(QStringLiteral("sess_time"), QStringLiteral("session_fk = ?"), {key}), qint64(0));
    }
}

void tst_sessionsave::eightCopiesAtOnce()
{
    // Eight copies edit, delete and append the same three sessions and
    // their time entries at once, answering questions at random.
    BW_STUDIO(data);
    const qint64 client = data.client(QStringLiteral("The Band"));
    const qint64 type = data.sessionType(QStringLiteral("Tracking"));
    QList<qint64> keys;
    // Sessions on 6, 7 and 8 May, each with one stored entry from 10:00 to 11:00.
    for (int i = 0; i < 3; ++i) {
        keys << data.session(client, type, QDate(2024, 5, 6 + i), QStringLiteral("10:00"), QStringLiteral("AM"));
        QVERIFY(data.entry(keys.last(), QDateTime(QDate(2024, 5, 6 + i), QTime(10, 0)),
                           QDateTime(QDate(2024, 5, 6 + i), QTime(11, 0)))
                > 0);
    }
    // The helper program is expected in the same folder as this test's own executable.
    const test::SoakResult result = test::runSoak(QCoreApplication::applicationDirPath() + QStringLiteral("/bw_sessionhelper"),
                                                  data.connection(), data.store(), keys, 8, 15);
    // Logged ahead of the checks, so the figures are there for a failed run too. They differ from
    // run to run, since the copies act at random.
    qInfo("%d saved, %d cancelled, %d told why not, %d appended, %d deleted", result.saved, result.cancelled,
          result.reported, result.appended, result.deleted);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    // A run in which nothing was saved or appended would find no problems and prove nothing, so
    // both must have happened at least once.
    QVERIFY(result.saved > 0);
    QVERIFY(result.appended > 0);
}

QTEST_MAIN(tst_sessionsave)
#include "tst_sessionsave.moc"
