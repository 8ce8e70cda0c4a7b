#include "billingfixture.h"

#include "support/helperprocess.h"

using namespace bw;

namespace {

// Another copy of the invoice editor (bw_invoicehelper), driven a line at a time.
class Copy : public test::HelperProcess {
public:
    explicit Copy(const QString &connection) : HelperProcess(QStringLiteral("bw_invoicehelper"), {connection}) {}
};

const QString kAsked = QStringLiteral("Another user also changed this record. Do you want to overwrite their changes "
                                      "(OK), or cancel your own changes (Cancel)?");

} // namespace

// Two copies of the invoice editor, each a process of its own, saving the
// same invoice: the second is asked, and whatever it answers the stored
// totals are those of the stored lines.
class tst_invoicesave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void twoCopiesSaveOneInvoice_data();
    void twoCopiesSaveOneInvoice();
    void twoNewInvoicesOfOneSession();
};

void tst_invoicesave::twoCopiesSaveOneInvoice_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("charges");
    QTest::newRow("overwrite") << "ok" << "saved" << 2 << "90.00";
    QTest::newRow("keep the other's") << "cancel" << "not saved" << 1 << "50.00";
}

void tst_invoicesave::twoCopiesSaveOneInvoice()
{
    QFETCH(QString, answer);
    QFETCH(QString, result);
    QFETCH(int, lines);
    QFETCH(QString, charges);
    BW_BILLING(s);
    Copy a(s.data.connection()), b(s.data.connection());
    const QString opened = a.send(QStringLiteral("open %1 0").arg(s.session));
    QVERIFY2(opened.startsWith(QLatin1String("ok ")), qPrintable(opened));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    QCOMPARE(b.send(QStringLiteral("open %1 0").arg(s.session)), opened);
    const qint64 key = opened.mid(3).toLongLong();

    QCOMPARE(a.send(QStringLiteral("line 1 %1").arg(s.hour)), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    QCOMPARE(b.send(QStringLiteral("line 2 %1").arg(s.mixing)), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("answer ") + answer), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("save")), result);
    QCOMPARE(b.send(QStringLiteral("asked")), kAsked);
    QCOMPARE(a.send(QStringLiteral("asked")), QString());

    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 1);
    QCOMPARE(s.data.count(QStringLiteral("inv_det"), QStringLiteral("invhdr_fk = ?"), {key}), lines);
    QCOMPARE(test::storedtotals(s.data, key).value(0), charges);
    QCOMPARE(test::storedtotals(s.data, key).value(2), charges);
    // A saves again with what it has: its own line, and the stored totals
    // still count every stored line.
    QCOMPARE(a.send(QStringLiteral("answer ok")), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    QCOMPARE(test::storedtotals(s.data, key).value(0), charges);
}

void tst_invoicesave::twoNewInvoicesOfOneSession()
{
    // Both copies start the session's invoice before either saved: each
    // stores its own, whole, with its own totals.
    BW_BILLING(s);
    Copy a(s.data.connection()), b(s.data.connection());
    QVERIFY(a.send(QStringLiteral("open %1 0").arg(s.session)).startsWith(QLatin1String("ok ")));
    QVERIFY(b.send(QStringLiteral("open %1 0").arg(s.session)).startsWith(QLatin1String("ok ")));
    QCOMPARE(a.send(QStringLiteral("line 1 %1").arg(s.hour)), QStringLiteral("ok"));
    QCOMPARE(b.send(QStringLiteral("line 3 %1").arg(s.mixing)), QStringLiteral("ok"));
    QCOMPARE(a.send(QStringLiteral("save")), QStringLiteral("saved"));
    QCOMPARE(b.send(QStringLiteral("save")), QStringLiteral("saved"));
    const QueryResult r = s.data.store().select(QStringLiteral("SELECT invhdr_pk, invtot_amt FROM inv_hdr ORDER BY invhdr_pk"));
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows[0].value(1).value<Decimal>().toString(2), QStringLiteral("50.00"));
    QCOMPARE(r.rows[1].value(1).value<Decimal>().toString(2), QStringLiteral("60.00"));
    QCOMPARE(s.data.count(QStringLiteral("inv_det"), QStringLiteral("invhdr_fk = ?"), {r.rows[0].value(0)}), 1);
    QCOMPARE(s.data.count(QStringLiteral("inv_det"), QStringLiteral("invhdr_fk = ?"), {r.rows[1].value(0)}), 1);
}

QTEST_MAIN(tst_invoicesave)
#include "tst_invoicesave.moc"
