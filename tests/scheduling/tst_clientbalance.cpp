#include "clientbooks.h"

#include "data/cursor/cursor.h"
#include "data/values/decimal.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "scheduling/common/clientbalance.h"
#include "scheduling/screens/clientbalancelink.h"
#include "scheduling/screens/clientcombo.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/statebutton.h"

#include <QTimer>

using namespace bw;

namespace {

const QDate kToday(2026, 6, 30);

struct Owing : test::ClientBooks {
    explicit Owing(test::StudioData &d) : ClientBooks(d)
    {
        invoice(QDate(2026, 6, 20), annSession, 0, "120.50");      // 10 days
        invoice(QDate(2026, 5, 31), 0, annProject, "0.01");        // 30 days: not yet past due
        invoice(QDate(2026, 5, 30), annSession, annProject, "1000.00"); // 31 days, through both: once
        invoice(QDate(2026, 1, 2), annSession, 0, "0.00");         // paid
        invoice(QDate(2026, 1, 3), annSession, 0, "-15.00");       // credit
        invoice(QDate(2026, 1, 4), bobSession, annProject, "7.25"); // Bob's session, Ann's project: both owe it
    }
};

// A screen that closes as soon as the event loop runs, standing in for
// one the test does not need.
QWidget *closingstandin()
{
    auto *screen = new QWidget;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, screen, &QWidget::close);
    return screen;
}

} // namespace

class tst_clientbalance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void balanceAndPastDue_data();
    void balanceAndPastDue();
    void daysAreASetting();
    void linkBesideTheClient();
    void balanceReadAgainAfterwards_data();
    void balanceReadAgainAfterwards();
};

void tst_clientbalance::balanceAndPastDue_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("unpaid");
    QTest::addColumn<int>("invoices");
    QTest::addColumn<int>("pastdue");
    QTest::newRow("Ann, 30 days") << 30 << "ann" << "1127.76" << 4 << 2;
    QTest::newRow("Ann, 29 days") << 29 << "ann" << "1127.76" << 4 << 3;
    QTest::newRow("Ann, 200 days") << 200 << "ann" << "1127.76" << 4 << 0;
    QTest::newRow("Bob") << 30 << "bob" << "7.25" << 1 << 1;
    QTest::newRow("nobody") << 30 << "none" << "0.00" << 0 << 0;
}

void tst_clientbalance::balanceAndPastDue()
{
    QFETCH(int, days);
    QFETCH(QString, who);
    QFETCH(QString, unpaid);
    QFETCH(int, invoices);
    QFETCH(int, pastdue);
    BW_STUDIO(data);
    Owing owing(data);
    const qint64 client = who == QLatin1String("ann") ? owing.ann : who == QLatin1String("bob") ? owing.bob : 0;
    const ClientBalance b = clientbalance::of(data.store(), client, kToday, days);
    QVERIFY(b.ok);
    QCOMPARE(b.unpaid.toString(2), unpaid);
    QCOMPARE(b.invoices, invoices);
    QCOMPARE(b.pastdue, pastdue);
}

void tst_clientbalance::daysAreASetting()
{
    BW_STUDIO(data);
    QCOMPARE(clientbalance::pastduedays(), 30);
    clientbalance::setPastduedays(45);
    QCOMPARE(clientbalance::pastduedays(), 45);
    clientbalance::setPastduedays(30);
}

void tst_clientbalance::linkBesideTheClient()
{
    // Booking for Ann shows what she owes; the link opens the invoice list
    // on her unpaid invoices, as a dialog over the sessions dialog.
    BW_STUDIO(data);
    Owing owing(data);
    ScopedScriptedPrompter prompter;
    qint64 handedClient = -1;
    bool unpaidOnly = false, modal = false;
    Launcher::instance().registerScreen(QStringLiteral("frminvoicelist"), [&](Failure &) -> QWidget * {
        handedClient = context::get(cv::piInvoiceArtist);
        unpaidOnly = context::get(cv::plUnpaidOnly);
        modal = context::get(cv::plModal);
        auto *screen = new QWidget;
        screen->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, screen, &QWidget::close);
        return screen;
    });
    ContextScope scope;
    scope.declare(cv::plAddSession, true);
    scope.declare(cv::piArtist, owing.ann);
    frmsessions form;
    form.show();
    ClientBalanceLink *link = form.detailspage()->balancelink();
    QCOMPARE(link->client(), owing.ann);
    // Every one of Ann's invoices is older than 30 days but the latest two.
    QVERIFY2(link->text().contains(QStringLiteral("Unpaid: 1,127.76")), qPrintable(link->text()));
    QVERIFY(link->text().contains(QStringLiteral("past due")));
    // Another client: the figures follow at once.
    form.workset().work()->setValue(QStringLiteral("artist_fk"), owing.bob);
    form.detailspage()->clientcombo()->setValue(owing.bob);
    form.detailspage()->showcontact();
    QVERIFY2(link->text().contains(QStringLiteral("Unpaid: 7.25")), qPrintable(link->text()));
    link->openinvoices();
    QTest::qWait(20); // the stand-in closes
    QCOMPARE(handedClient, owing.bob);
    QVERIFY(unpaidOnly);
    QVERIFY(!modal);
    // A client without unpaid invoices: nothing shown.
    const qint64 clean = data.client(QStringLiteral("Clean Slate"));
    form.workset().work()->setValue(QStringLiteral("artist_fk"), clean);
    form.detailspage()->showcontact();
    QVERIFY(link->text().isEmpty());
}

void tst_clientbalance::balanceReadAgainAfterwards_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("the session's invoice") << "frminvoice";
    QTest::newRow("the list the link opened") << "frminvoicelist";
}

void tst_clientbalance::balanceReadAgainAfterwards()
{
    // What is saved in a screen opened from the sessions screen changes
    // what the client owes: the figures beside the client follow when it
    // closes.
    QFETCH(QString, screen);
    BW_STUDIO(data);
    test::ClientBooks books(data);
    books.invoice(QDate(2026, 6, 20), books.annSession, 0, "120.50");
    ScopedScriptedPrompter prompter;
    Launcher::instance().registerScreen(screen, [&](Failure &) -> QWidget * {
        // Stands in for the screen: another charge is saved for Ann.
        books.invoice(QDate(2026, 6, 21), 0, books.annProject, "30.00");
        return closingstandin();
    });
    ContextScope scope;
    scope.declare(cv::piSession, books.annSession);
    frmsessions form;
    form.show();
    ClientBalanceLink *link = form.detailspage()->balancelink();
    QCOMPARE(link->client(), books.ann);
    QVERIFY2(link->text().contains(QStringLiteral("Unpaid: 120.50")), qPrintable(link->text()));
    if (screen == QLatin1String("frminvoice")) {
        form.detailspage()->invoicebutton()->setEnabled(true);
        QTest::mouseClick(form.detailspage()->invoicebutton(), Qt::LeftButton);
    } else {
        link->openinvoices();
    }
    QTest::qWait(20); // the stand-in closes
    QVERIFY2(link->text().contains(QStringLiteral("Unpaid: 150.50")), qPrintable(link->text()));
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
}

QTEST_MAIN(tst_clientbalance)
#include "tst_clientbalance.moc"
