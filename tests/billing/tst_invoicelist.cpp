/*
 * Tests the invoice list on two levels: InvoiceListSet, which is handed a filter, and the form
 * frminvoicelist, which takes its filter from the context when it is built. The invoices are bare
 * headers written straight to the table, so a test picks balance and date freely without going
 * through the editor. A list set is opened first and then queried, as often as wanted with changed
 * filters, and the keys found are compared in order. The last two tests let the form open the real
 * editor and act on both while doedit() has not yet returned.
 */
#include "billingfixture.h"

#include "billing/billingscreens.h"
#include "billing/invoice/frminvoice.h"
#include "billing/invoicelist/frminvoicelist.h"
#include "framework/base/cbobw.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/daterange.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "scheduling/common/clientbalance.h"

#include <QCheckBox>
#include <QPointer>
#include <QTimer>

using namespace bw;

namespace {

// In the middle of the year, so that a few days either way stay within the year's filter while a
// whole year either way falls outside it.
const QDate kDay(QDate::currentDate().year(), 6, 15);

// A key of 0 stands for no session or no project. Just the header is written, so a test that needs
// lines adds them itself.
qint64 invoice(test::StudioData &data, qint64 session, qint64 project, const char *balance, const QDate &date = kDay)
{
    return data.add(QStringLiteral("inv_hdr"), {{QStringLiteral("session_fk"), session},
                                                {QStringLiteral("project_fk"), project},
                                                {QStringLiteral("inv_dte"), date},
                                                {QStringLiteral("invbal_amt"), test::money(balance)}});
}

// Keeps the order and any repeated key, since both are part of what the tests compare. Rows are
// read by index, which leaves the cursor's current row alone.
QList<qint64> listed(const InvoiceListSet &list)
{
    QList<qint64> keys;
    const Cursor *c = list.invoices();
    for (int i = 0; i < c->count(); ++i)
        keys << c->valueAt(i, c->fieldIndex(QStringLiteral("invhdr_pk"))).toLongLong();
    return keys;
}

InvoiceListSet::Filter year()
{
    // In order: from, through, client and unpaidOnly. Client 0 sets no limit, and false lets paid
    // invoices in.
    return {QDate(kDay.year(), 1, 1), QDate(kDay.year(), 12, 31), 0, false};
}

} // namespace

// The invoice list: which invoices it finds, in which order, and what it
// deletes; opened on one client's unpaid invoices by the screens that ask.
class tst_invoicelist : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs every test once for each row added here, and a test with data of its own once
    // for each pair of rows.
    void initTestCase_data() { test::addBackends(); }
    void listsSessionAndProjectInvoices();
    void unpaidBox_data();
    void unpaidBox();
    void clientLimitAndDates();
    void deleteTakesItsLines();
    void opensFilteredByContext();
    void opensOnAllTheClientOwes();
    void editReturnsToTheRow();
    void listClosedWhileEditing();
};

void tst_invoicelist::listsSessionAndProjectInvoices()
{
    BW_BILLING(s);
    const qint64 other = s.data.client(QStringLiteral("Another Band"));
    const qint64 album = s.data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), s.band}});
    const qint64 theirs = s.data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), other}});
    const qint64 sessionOnly = invoice(s.data, s.session, 0, "10.00");
    const qint64 projectOnly = invoice(s.data, 0, album, "10.00", kDay.addDays(-1));
    // Session and project both belong to The Band, so this one is listed once. It shares its date
    // with projectOnly and comes before it because its key is higher.
    const qint64 sameClient = invoice(s.data, s.session, album, "10.00", kDay.addDays(-1));
    // The session is The Band's and the project Another Band's, so this invoice appears twice in
    // the list, once for each client.
    const qint64 twoClients = invoice(s.data, s.session, theirs, "10.00", kDay.addDays(-2));
    invoice(s.data, 0, 0, "10.00"); // neither: never listed
    invoice(s.data, 999, 0, "10.00"); // a session that is not there
    DataSession ds;
    InvoiceListSet list(ds);
    QVERIFY(list.open());
    // The two clients and the entry for no limit. Another Band comes before The Band although it
    // was added later, so the order is not that of entry.
    QCOMPARE(list.clients()->count(), 3);
    QCOMPARE(list.clients()->valueAt(0, 0).toString(), QStringLiteral("ALL Clients (no limit)"));
    QCOMPARE(list.clients()->valueAt(1, 0).toString(), QStringLiteral("Another Band"));
    QVERIFY(list.getinvoices(year()));
    // Newest first; of one date the higher key first; once per client.
    QCOMPARE(listed(list), (QList<qint64>{sessionOnly, sameClient, projectOnly, twoClients, twoClients}));
    QVERIFY(list.invoices()->fieldIndex(QStringLiteral("artist_nme")) >= 0);
}

void tst_invoicelist::unpaidBox_data()
{
    // Unpaid means a balance above zero: one cent counts, while nothing owed and a credit do not.
    QTest::addColumn<QString>("balance");
    QTest::addColumn<bool>("shown");
    QTest::newRow("paid") << "0.00" << false;
    QTest::newRow("credit") << "-5.00" << false;
    QTest::newRow("a cent") << "0.01" << true;
    QTest::newRow("owed") << "250.00" << true;
}

void tst_invoicelist::unpaidBox()
{
    QFETCH(QString, balance);
    QFETCH(bool, shown);
    BW_BILLING(s);
    const qint64 key = invoice(s.data, s.session, 0, balance.toLatin1().constData());
    DataSession ds;
    InvoiceListSet list(ds);
    QVERIFY(list.open());
    InvoiceListSet::Filter filter = year();
    // Without the box every balance is listed. This proves that the invoice is there, so an empty
    // second result can only come from the filter.
    QVERIFY(list.getinvoices(filter));
    QCOMPARE(listed(list), QList<qint64>{key});
    filter.unpaidOnly = true;
    QVERIFY(list.getinvoices(filter));
    QCOMPARE(listed(list), shown ? QList<qint64>{key} : QList<qint64>{});
}

void tst_invoicelist::clientLimitAndDates()
{
    BW_BILLING(s);
    const qint64 other = s.data.client(QStringLiteral("Another Band"));
    const qint64 theirSession = s.data.session(other, s.tracking, kDay, QStringLiteral("10:00"), QStringLiteral("AM"));
    const qint64 ours = invoice(s.data, s.session, 0, "1.00");
    // Dated one day later than ours, so it comes first as long as no client is chosen.
    const qint64 theirs = invoice(s.data, theirSession, 0, "1.00", kDay.addDays(1));
    const qint64 lastYear = invoice(s.data, s.session, 0, "1.00", kDay.addYears(-1));
    DataSession ds;
    InvoiceListSet list(ds);
    QVERIFY(list.open());
    InvoiceListSet::Filter filter = year();
    QVERIFY(list.getinvoices(filter));
    QCOMPARE(listed(list), (QList<qint64>{theirs, ours}));
    filter.client = s.band;
    QVERIFY(list.getinvoices(filter));
    QCOMPARE(listed(list), QList<qint64>{ours});
    // A null date sets no limit on its side, so last year's invoice joins the list.
    filter.from = QDate();
    filter.through = QDate();
    QVERIFY(list.getinvoices(filter));
    QCOMPARE(listed(list), (QList<qint64>{ours, lastYear}));
    // A from date after the through date is not refused: nothing is listed.
    filter.from = kDay.addDays(10);
    filter.through = kDay;
    QVERIFY(list.getinvoices(filter));
    QVERIFY(listed(list).isEmpty());
}

void tst_invoicelist::deleteTakesItsLines()
{
    BW_BILLING(s);
    ScopedScriptedPrompter prompter;
    const qint64 first = invoice(s.data, s.session, 0, "1.00");
    const qint64 second = invoice(s.data, s.session, 0, "1.00");
    s.data.add(QStringLiteral("inv_det"), {{QStringLiteral("invhdr_fk"), second}, {QStringLiteral("invitem_fk"), s.hour}});
    DataSession ds;
    InvoiceListSet list(ds);
    QVERIFY(list.open());
    QVERIFY(list.getinvoices(year()));
    // Both have the same date, so the higher key is on top. The deletion below relies on that row
    // being the current one.
    QCOMPARE(listed(list), (QList<qint64>{second, first}));
    // The answer has to be queued before the call that asks for it. With No nothing is deleted and
    // the call returns false.
    prompter.queue(Answer::No);
    QVERIFY(!list.deletecurrent());
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 2);
    prompter.queue(Answer::Yes);
    QVERIFY(list.deletecurrent());
    QCOMPARE(prompter.asked().last().text, QStringLiteral("Delete the selected record?"));
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 1);
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 0);
    QCOMPARE(listed(list), QList<qint64>{first});
    // After the deletion the cursor stands on the row that is left.
    QCOMPARE(list.invoices()->value(QStringLiteral("invhdr_pk")).toLongLong(), first);
}

void tst_invoicelist::opensFilteredByContext()
{
    BW_BILLING(s);
    const qint64 other = s.data.client(QStringLiteral("Another Band"));
    const qint64 theirSession = s.data.session(other, s.tracking, kDay, QStringLiteral("10:00"), QStringLiteral("AM"));
    const qint64 owed = invoice(s.data, s.session, 0, "12.00");
    invoice(s.data, s.session, 0, "0.00");
    invoice(s.data, theirSession, 0, "12.00");
    ScopedScriptedPrompter prompter;
    {
        frminvoicelist form;
        QVERIFY(form.loaded());
        QCOMPARE(form.listset().invoices()->count(), 3);
        // With nothing declared in the context the form opens on all clients, paid and unpaid,
        // from 1 January on.
        QCOMPARE(form.clientcombo()->currentText(), QStringLiteral("ALL Clients (no limit)"));
        QVERIFY(!form.unpaidbox()->isChecked());
        QCOMPARE(form.dates()->dfrom(), QDate(kDay.year(), 1, 1));
        QCOMPARE(form.grid()->model()->rowCount(), 3);
        QCOMPARE(form.grid()->caption(0), QStringLiteral("Invoice Id"));
    }
    ContextScope scope;
    scope.declare(cv::piInvoiceArtist, s.band);
    scope.declare(cv::plUnpaidOnly, true);
    frminvoicelist form;
    QCOMPARE(form.clientcombo()->currentText(), QStringLiteral("The Band"));
    QVERIFY(form.unpaidbox()->isChecked());
    QCOMPARE(listed(form.listset()), QList<qint64>{owed});
    // Unticking lists the paid one too.
    form.unpaidbox()->setChecked(false);
    // Ticking or unticking queries again at once. The client limit stays, so the other band's
    // invoice is still left out: 12.00 and 0.00 make two.
    QCOMPARE(form.listset().invoices()->count(), 2);
    QVERIFY(prompter.asked().isEmpty());
}

void tst_invoicelist::opensOnAllTheClientOwes()
{
    // Opened on one client's unpaid invoices, as the balance beside the
    // client does, the list shows every invoice that balance counts, from
    // whatever year.
    BW_BILLING(s);
    // A range starting on 1 January, as the form shows without a context, would lose these 40.00.
    const qint64 lastYear = invoice(s.data, s.session, 0, "40.00", kDay.addYears(-1));
    const qint64 thisYear = invoice(s.data, s.session, 0, "12.00");
    const qint64 nextYear = invoice(s.data, s.session, 0, "3.00", kDay.addYears(1));
    invoice(s.data, s.session, 0, "0.00", kDay.addYears(-1));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piInvoiceArtist, s.band);
    scope.declare(cv::plUnpaidOnly, true);
    frminvoicelist form;
    QVERIFY(form.loaded());
    const ClientBalance owed = clientbalance::of(s.data.store(), s.band, kDay, 30);
    QVERIFY(owed.ok);
    QCOMPARE(owed.invoices, 3);
    // 40.00 + 12.00 + 3.00; the paid invoice of last year adds neither an amount nor to the count
    // of three.
    QCOMPARE(owed.unpaid.toString(2), QStringLiteral("55.00"));
    QCOMPARE(listed(form.listset()), (QList<qint64>{nextYear, thisYear, lastYear}));
    QVERIFY(prompter.asked().isEmpty());
}

void tst_invoicelist::editReturnsToTheRow()
{
    // Edit opens the editor on the row's invoice; afterwards the list is
    // read again, and when it got shorter no row is current.
    BW_BILLING(s);
    registerbillingscreens();
    const qint64 key = invoice(s.data, s.session, 0, "5.00");
    // The header's 5.00 needs a line behind it, 0.10 x 50.00, because saving in the editor totals
    // the lines. Without it the payment would leave -5.00 and not 0.00.
    s.data.add(QStringLiteral("inv_det"), {{QStringLiteral("invhdr_fk"), key},
                                           {QStringLiteral("invitem_fk"), s.hour},
                                           {QStringLiteral("item_qty"), test::money("0.10")},
                                           {QStringLiteral("item_amt"), test::money("50.00")},
                                           {QStringLiteral("ext_amt"), test::money("5.00")}});
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::plUnpaidOnly, true);
    frminvoicelist form;
    QCOMPARE(listed(form.listset()), QList<qint64>{key});
    qint64 opened = -1;
    auto connection = connect(&Launcher::instance(), &Launcher::screenOpened, this, [&](const QString &name) {
        QWidget *screen = Launcher::instance().screen(name);
        // The screen is captured by value, since it is a local of the outer lambda, which has
        // returned when the timer fires. The test's own locals can go by reference because
        // doedit() is still running.
        QTimer::singleShot(0, screen, [&, screen] {
            auto *editor = qobject_cast<frminvoice *>(screen);
            if (!editor)
                return;
            opened = editor->workset().invoiceKey();
            // The client pays the balance.
            InvoiceWorkSet &work = editor->workset();
            test::addline(work, work.lines(), s.payment, QStringLiteral("1"), QStringLiteral("5"));
            editor->dosave();
            // Closing the editor lets doedit() return and read the list again.
            screen->close();
        });
    });
    form.doedit();
    disconnect(connection);
    QCOMPARE(opened, key);
    QCOMPARE(test::storedtotals(s.data, key).value(2), QStringLiteral("0.00"));
    QCOMPARE(form.listset().invoices()->count(), 0);
    // The paid invoice no longer passes the unpaid filter, so there is no row to go back to.
    QVERIFY(!form.listset().invoices()->hasRow());
}

void tst_invoicelist::listClosedWhileEditing()
{
    // The program ends (closing every screen) while the editor opened from
    // the list is still open: the list is gone when the editor returns.
    BW_BILLING(s);
    registerbillingscreens();
    invoice(s.data, s.session, 0, "0.00");
    ScopedScriptedPrompter prompter;
    // Created on the heap because the lambda deletes it, and held by a QPointer, which turns null
    // when the form is destroyed.
    QPointer<frminvoicelist> form = new frminvoicelist;
    QCOMPARE(form->listset().invoices()->count(), 1);
    bool edited = false;
    auto connection = connect(&Launcher::instance(), &Launcher::screenOpened, this, [&](const QString &name) {
        QWidget *screen = Launcher::instance().screen(name);
        QTimer::singleShot(0, screen, [&, screen] {
            edited = qobject_cast<frminvoice *>(screen) != nullptr;
            // The form goes while its own doedit() is still waiting for the editor, so doedit()
            // must not touch any member after that wait without checking that the form still
            // exists.
            delete form.data();
            screen->close();
        });
    });
    form->doedit();
    disconnect(connection);
    QVERIFY(edited);
    QVERIFY(form.isNull());
}

QTEST_MAIN(tst_invoicelist)
#include "tst_invoicelist.moc"
