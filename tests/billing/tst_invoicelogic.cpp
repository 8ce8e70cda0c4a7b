/*
 * Puts InvoiceWorkSet through the life of an invoice and compares what its cursors hold with what
 * the tables hold. Each test opens the set for the fixture's session, with project 0 for none,
 * then changes lines and in the end saves, discards or is refused. Counts and stored totals are
 * read through the fixture's data, apart from the set's own DataSession, so they show stored rows
 * and not pending edits. Where a question is expected, its answer is queued on a scripted prompter
 * before the call that asks. A second DataSession plays the other user.
 */
#include "billingfixture.h"

#include "data/procs/procedures.h"

using namespace bw;

namespace {

// Compared as a whole, so a change to the wording of this question has to be made here too.
const QString kAsked = QStringLiteral("Another user also changed this record. Do you want to overwrite their changes "
                                      "(OK), or cancel your own changes (Cancel)?");

// Amounts are compared as text with two decimals, which keeps the expected values readable in a
// failure message.
QString text(const QVariant &v) { return v.value<Decimal>().toString(2); }

} // namespace

// The invoice editor's working sets, totals, hour import and the save of
// header and lines as one transaction, without a window.
class tst_invoicelogic : public QObject {
    Q_OBJECT
private slots:
    // Every test below runs once for each backend, since saving and conflicts have to behave alike
    // on all of them.
    void initTestCase_data() { test::addBackends(); }
    void edgeCaseTotalsAreStored();
    void creditPrices_data();
    void creditPrices();
    void hoursRound_data();
    void hoursRound();
    void importTwiceUpdatesLines();
    void importWithoutEntriesSaysSo();
    void openingFindsTheInvoice_data();
    void openingFindsTheInvoice();
    void cancelLeavesNoInvoice();
    void deletedLinesLeaveNoTrace();
    void badCellInputChangesNothing_data();
    void badCellInputChangesNothing();
    void itemDeletedMeanwhileStoresNothing();
    void secondSaverIsAsked_data();
    void secondSaverIsAsked();
    void deletedByOtherUserIsTold();
    void emptyInvoiceIsSaved();
    void lineWithoutItemIsNotStored();
};

void tst_invoicelogic::edgeCaseTotalsAreStored()
{
    BW_BILLING(s);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    // Opening a session that has no invoice yet prepares a new one in the working set; nothing is
    // stored before save().
    QVERIFY(work.open(s.session, 0));
    QVERIFY(work.isNew());
    QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("3")));
    QVERIFY(test::addline(work, work.lines(), s.mixing, QStringLiteral("1")));
    QVERIFY(test::addline(work, work.lines(), s.payment, QStringLiteral("1"), QStringLiteral("100")));
    QVERIFY(test::addline(work, work.expenses(), s.tape, QStringLiteral("2")));
    // Charges are 3 x 50.00 + 1 x 20.00 = 170.00. The payment is typed as 100 and counts as
    // -100.00, so the balance is 70.00. Expenses are 2 x 15.00 = 30.00, and net is 170.00 - 30.00
    // = 140.00: expenses do not touch the balance, and payments do not touch net.
    const InvoiceWorkSet::Totals t = work.totals();
    QCOMPARE(t.charges.toString(2), QStringLiteral("170.00"));
    QCOMPARE(t.payments.toString(2), QStringLiteral("-100.00"));
    QCOMPARE(t.balance.toString(2), QStringLiteral("70.00"));
    QCOMPARE(t.expenses.toString(2), QStringLiteral("30.00"));
    QCOMPARE(t.net.toString(2), QStringLiteral("140.00"));
    QVERIFY(work.save());
    QVERIFY(prompter.asked().isEmpty());
    const qint64 key = work.invoiceKey();
    QCOMPARE(test::storedtotals(s.data, key),
             (QStringList{"170.00", "-100.00", "70.00", "30.00", "140.00"}));
    // Lines and expenses are two cursors over one table, so three lines and one expense make four
    // rows.
    QCOMPARE(s.data.count(QStringLiteral("inv_det"), QStringLiteral("invhdr_fk = ?"), {key}), 4);
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr"), QStringLiteral("session_fk = ?"), {s.session}), 1);
    // Saving again rewrites the same rows: nothing doubles.
    QVERIFY(work.save());
    QCOMPARE(s.data.count(QStringLiteral("inv_det"), QStringLiteral("invhdr_fk = ?"), {key}), 4);
    QCOMPARE(work.lines()->count(), 3);
    // Each cursor still holds its own lines after the second save: none was lost, doubled or moved
    // to the other.
    QCOMPARE(work.expenses()->count(), 1);
}

void tst_invoicelogic::creditPrices_data()
{
    // Only one of the four cases changes sign: a positive price typed for a credit item. A
    // negative one is kept and not turned back, and a charge keeps the sign it was typed with.
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("credit, positive typed") << true << "25.00" << "-25.00";
    QTest::newRow("credit, negative typed") << true << "-25.00" << "-25.00";
    QTest::newRow("charge, positive typed") << false << "25.00" << "25.00";
    QTest::newRow("charge, negative typed") << false << "-25.00" << "-25.00";
}

void tst_invoicelogic::creditPrices()
{
    QFETCH(bool, credit);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    BW_BILLING(s);
    const qint64 item = s.item("Deposit", credit ? 2 : 1, "25.00", credit);
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    Cursor *set = work.lines();
    QVERIFY(work.addline(set) && work.setitem(set, item));
    // The catalogue price goes in as stored, without a sign change.
    QCOMPARE(text(set->value(QStringLiteral("item_amt"))), QStringLiteral("25.00"));
    // The quantity is set before the price, so it is the price change that must work out the
    // extended amount anew.
    QVERIFY(work.setquantity(set, QStringLiteral("2")));
    QVERIFY(work.setprice(set, typed));
    QCOMPARE(text(set->value(QStringLiteral("item_amt"))), kept);
    // For a credit typed as 25.00 this is -25.00 x 2 = -50.00: the extended amount follows the
    // price that was kept, not the one typed.
    QCOMPARE(text(set->value(QStringLiteral("ext_amt"))), (Decimal::fromString(kept) * Decimal::fromInt(2)).toString(2));
}

void tst_invoicelogic::hoursRound_data()
{
    // Hours are rounded to two decimals first and multiplied afterwards. Ten minutes are 0.1667
    // hours, kept as 0.17, and 0.17 x 45.00 = 7.65 where the exact time would give 7.50. One
    // minute becomes 0.02 hours and 0.90.
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("extended"); // at 45.00 an hour
    QTest::newRow("1 h 20 min") << 80 << "1.33" << "59.85";
    QTest::newRow("10 min") << 10 << "0.17" << "7.65";
    QTest::newRow("half an hour") << 30 << "0.50" << "22.50";
    QTest::newRow("one minute") << 1 << "0.02" << "0.90";
    QTest::newRow("eight hours") << 480 << "8.00" << "360.00";
}

void tst_invoicelogic::hoursRound()
{
    QFETCH(int, minutes);
    QFETCH(QString, hours);
    QFETCH(QString, extended);
    BW_BILLING(s);
    // An item of its own at 45.00 an hour; the fixture's hourly item costs 50.00.
    const qint64 hourly = s.item("Engineer", 1, "45.00");
    const QDateTime start(QDate(2026, 3, 2), QTime(10, 0));
    const qint64 entry = s.data.add(QStringLiteral("sess_time"), {{QStringLiteral("session_fk"), s.session},
                                                                  {QStringLiteral("start_dte"), start},
                                                                  {QStringLiteral("end_dte"), start.addSecs(minutes * 60)},
                                                                  {QStringLiteral("invitem_fk"), hourly}});
    QVERIFY(entry > 0);
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    QVERIFY(work.importhours());
    Cursor *set = work.lines();
    QCOMPARE(set->count(), 1);
    QCOMPARE(text(set->value(QStringLiteral("item_qty"))), hours);
    QCOMPARE(text(set->value(QStringLiteral("ext_amt"))), extended);
    // The line carries the key of the time entry it was made from, which ties the two together.
    QCOMPARE(set->value(QStringLiteral("sesst_fk")).toLongLong(), entry);
    // The line is dated by the end of the entry.
    QCOMPARE(set->value(QStringLiteral("invdet_dte")).toDate(), start.addSecs(minutes * 60).date());
    QVERIFY(work.save());
    // Read from the table itself, to show that the rounded values survive storing and are not just
    // held by the cursor.
    const QueryResult stored = s.data.store().select(
        QStringLiteral("SELECT item_qty, ext_amt FROM inv_det WHERE invhdr_fk = ?"), {work.invoiceKey()});
    QCOMPARE(text(stored.rows.value(0).value(0)), hours);
    QCOMPARE(text(stored.rows.value(0).value(1)), extended);
    QCOMPARE(test::storedtotals(s.data, work.invoiceKey()).value(0), extended);
}

void tst_invoicelogic::importTwiceUpdatesLines()
{
    BW_BILLING(s);
    const QDateTime start(QDate(2026, 3, 2), QTime(10, 0));
    s.data.add(QStringLiteral("sess_time"), {{QStringLiteral("session_fk"), s.session},
                                             {QStringLiteral("start_dte"), start},
                                             {QStringLiteral("end_dte"), start.addSecs(3600)},
                                             {QStringLiteral("invitem_fk"), s.hour}});
    // Half an hour at the same price, marked as not billable. If it were imported there would be a
    // second line and 25.00 more in charges.
    s.data.add(QStringLiteral("sess_time"), {{QStringLiteral("session_fk"), s.session},
                                             {QStringLiteral("start_dte"), start.addSecs(7200)},
                                             {QStringLiteral("end_dte"), start.addSecs(9000)},
                                             {QStringLiteral("invitem_fk"), s.hour},
                                             {QStringLiteral("bill_flg"), false}});
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    QVERIFY(work.importhours());
    QCOMPARE(work.lines()->count(), 1); // the entry that is not billable is left out
    // A price changed by hand is overwritten by the next import.
    QVERIFY(work.setprice(work.lines(), QStringLiteral("10")));
    QVERIFY(work.importhours());
    QCOMPARE(work.lines()->count(), 1);
    // The hand-typed 10 is gone and the item's price is back. The quantity of one hour makes the
    // charges 50.00 again.
    QCOMPARE(text(work.lines()->value(QStringLiteral("item_amt"))), QStringLiteral("50.00"));
    QCOMPARE(work.totals().charges.toString(2), QStringLiteral("50.00"));
    QVERIFY(work.save());
    // This import comes after a save, so it has to find the line among the stored ones and update
    // it. A new line would bring the count below to 2.
    QVERIFY(work.importhours());
    QVERIFY(work.save());
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 1);
}

void tst_invoicelogic::importWithoutEntriesSaysSo()
{
    BW_BILLING(s);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    // With nothing to import the call returns false, tells the user once and leaves the lines as
    // they were.
    QVERIFY(!work.importhours());
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text,
             QStringLiteral("No Billable Start and End Time/s could be found for the selected Project or Session."));
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("No Matching Records"));
    QCOMPARE(work.lines()->count(), 0);
}

void tst_invoicelogic::openingFindsTheInvoice_data()
{
    // The first three columns say what exists beforehand, the last what open() must choose. A
    // project's own invoice wins over the session's; without one, the session's invoice is opened
    // before a new project invoice is begun. When neither exists, the new invoice belongs to the
    // project if there is one, otherwise to the session.
    QTest::addColumn<bool>("inProject");
    QTest::addColumn<bool>("projectInvoice");
    QTest::addColumn<bool>("sessionInvoice");
    QTest::addColumn<QString>("opens"); // project, session, new project, new session
    QTest::newRow("project invoice exists") << true << true << true << "project";
    QTest::newRow("project with nothing") << true << false << false << "new project";
    QTest::newRow("project, only a session invoice") << true << false << true << "session";
    QTest::newRow("no project") << false << false << true << "session";
    QTest::newRow("no project, nothing") << false << false << false << "new session";
}

void tst_invoicelogic::openingFindsTheInvoice()
{
    QFETCH(bool, inProject);
    QFETCH(bool, projectInvoice);
    QFETCH(bool, sessionInvoice);
    QFETCH(QString, opens);
    BW_BILLING(s);
    // Without a project the key is 0, which is also what open() is given for none.
    const qint64 project = inProject ? s.data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), s.band},
                                                                              {QStringLiteral("proj_nme"), QStringLiteral("Album")}})
                                     : 0;
    qint64 projectKey = 0, sessionKey = 0;
    if (projectInvoice)
        projectKey = s.data.add(QStringLiteral("inv_hdr"), {{QStringLiteral("project_fk"), project},
                                                            {QStringLiteral("inv_dte"), QDate(2026, 3, 1)}});
    if (sessionInvoice)
        sessionKey = s.data.add(QStringLiteral("inv_hdr"), {{QStringLiteral("session_fk"), s.session},
                                                            {QStringLiteral("inv_dte"), QDate(2026, 3, 1)}});
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, project));
    if (opens == QLatin1String("project")) {
        QCOMPARE(work.invoiceKey(), projectKey);
        QVERIFY(work.projectinvoice());
        // The description follows the kind of invoice: the project's name here, the session's text
        // in the next branch.
        QCOMPARE(work.description(), QStringLiteral("Album"));
    } else if (opens == QLatin1String("session")) {
        QCOMPARE(work.invoiceKey(), sessionKey);
        QVERIFY(!work.projectinvoice());
        QCOMPARE(work.description(), QStringLiteral("Drums"));
    } else {
        QVERIFY(work.isNew());
        // A new invoice already has a key, though no header is stored yet, so lines can refer to
        // it before the first save.
        QVERIFY(work.invoiceKey() != 0);
        QCOMPARE(work.projectinvoice(), opens == QLatin1String("new project"));
        QCOMPARE(work.header()->value(QStringLiteral("inv_dte")).toDate(), QDate::currentDate());
    }
    // The client is the same in all five cases, whether the invoice belongs to the session or to
    // the project.
    QCOMPARE(work.clientname(), QStringLiteral("The Band"));
}

void tst_invoicelogic::cancelLeavesNoInvoice()
{
    BW_BILLING(s);
    {
        // The block ends both the working set and its DataSession before the tables are counted,
        // so a write made while closing would show as well.
        DataSession ds;
        InvoiceWorkSet work(ds);
        QVERIFY(work.open(s.session, 0));
        QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("2")));
        work.discard();
    }
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 0);
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 0);
}

void tst_invoicelogic::deletedLinesLeaveNoTrace()
{
    BW_BILLING(s);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("2")));
    QVERIFY(test::addline(work, work.lines(), s.mixing, QStringLiteral("1")));
    QVERIFY(work.save());
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 2);
    // One saved line deleted, one never saved added and deleted.
    QVERIFY(work.lines()->goIndex(0));
    prompter.queue(Answer::Yes);
    // Each deletion asks its own question, which is why a Yes is queued before both of them.
    QVERIFY(work.deleteline(work.lines()));
    QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("5")));
    prompter.queue(Answer::Yes);
    QVERIFY(work.deleteline(work.lines()));
    // 2 x 50.00 was deleted, 5 x 50.00 came and went, and 1 x 20.00 is left. The totals leave
    // deleted lines out even before the save.
    QCOMPARE(work.totals().charges.toString(2), QStringLiteral("20.00"));
    QVERIFY(work.save());
    // The saved line is removed from the table, and the one that was never saved must not get
    // there.
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 1);
    QCOMPARE(test::storedtotals(s.data, work.invoiceKey()).value(0), QStringLiteral("20.00"));
}

void tst_invoicelogic::badCellInputChangesNothing_data()
{
    // The message column holds only the part of the text that tells one refusal from another: not
    // a number, too many decimals, too large for the named column, or not a date.
    QTest::addColumn<QString>("column"); // qty, price, date
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in qty") << "qty" << "two" << "is not a number";
    QTest::newRow("two points in qty") << "qty" << "1.2.3" << "is not a number";
    // Scientific notation is refused as text and not read as a billion.
    QTest::newRow("exponent in qty") << "qty" << "1e9" << "is not a number";
    QTest::newRow("qty too large") << "qty" << "1000000000" << "Qty";
    // A third decimal is refused and not rounded away without a word.
    QTest::newRow("three decimals") << "qty" << "1.234" << "at most 2 decimals";
    QTest::newRow("two points in price") << "price" << "12..5" << "is not a number";
    QTest::newRow("price too large") << "price" << "99999999999" << "Unit Price";
    // The quantity 99999 is not what is refused here; its product is. 99999 x 9999999.00 comes to
    // nearly a trillion, too much for the extended amount.
    QTest::newRow("extended too large") << "qty" << "99999" << "Extended";
    QTest::newRow("31 February") << "date" << "02/31/2026" << "is not a date";
}

void tst_invoicelogic::badCellInputChangesNothing()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    BW_BILLING(s);
    const qint64 dear = s.item("Mastering", 1, "9999999.00");
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    Cursor *set = work.lines();
    // Only the "extended too large" row needs the dear item. The others start from 2 x 50.00, and
    // the dear line itself starts at 2 x 9999999.00, which is accepted.
    QVERIFY(test::addline(work, set, column == QLatin1String("qty") && typed == QLatin1String("99999") ? dear : s.hour,
                          QStringLiteral("2")));
    // All four fields are kept, not just the one typed into: when the extended amount is refused,
    // the quantity must go back as well.
    const QVariantList before{set->value(QStringLiteral("item_qty")), set->value(QStringLiteral("item_amt")),
                              set->value(QStringLiteral("ext_amt")), set->value(QStringLiteral("invdet_dte"))};
    const QString balance = work.totals().balance.toString(2);
    // Starts as true, so the false expected below can only come from the call.
    bool taken = true;
    if (column == QLatin1String("qty"))
        taken = work.setquantity(set, typed);
    else if (column == QLatin1String("price"))
        taken = work.setprice(set, typed);
    else
        taken = work.refusedate(typed);
    QVERIFY(!taken);
    QCOMPARE(prompter.asked().size(), 1);
    QVERIFY2(prompter.asked()[0].text.contains(message), qPrintable(prompter.asked()[0].text));
    const QVariantList after{set->value(QStringLiteral("item_qty")), set->value(QStringLiteral("item_amt")),
                             set->value(QStringLiteral("ext_amt")), set->value(QStringLiteral("invdet_dte"))};
    // After the one message the line and the balance are exactly what they were before.
    QCOMPARE(after, before);
    QCOMPARE(work.totals().balance.toString(2), balance);
}

void tst_invoicelogic::itemDeletedMeanwhileStoresNothing()
{
    // The line's item goes (another user) while the line is open: the save
    // stores neither the new header nor any line, and says which item.
    BW_BILLING(s);
    const qint64 gone = s.item("Rental", 1, "30.00");
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("1")));
    QVERIFY(test::addline(work, work.lines(), gone, QStringLiteral("1")));
    // Written straight to the item's row, past the working set, which still holds a line with that
    // item.
    QVERIFY(s.data.store().execute(QStringLiteral("UPDATE inv_item_rows SET bw_deleted = 1 WHERE invitem_pk = ?"), {gone}));
    QVERIFY(!work.save());
    QCOMPARE(prompter.asked().size(), 1);
    QVERIFY2(prompter.asked()[0].text.contains(QStringLiteral("\"Rental\"")), qPrintable(prompter.asked()[0].text));
    // Not even the header is stored, although the first line is in order: the invoice goes in
    // whole or not at all.
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 0);
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 0);
    // The lines are still there to be mended.
    QCOMPARE(work.lines()->count(), 2);

    // The same on a stored invoice: its stored lines and totals stay as they were.
    ScopedScriptedPrompter again;
    // Giving the second line another item is enough to make the same working set save: 50.00 +
    // 20.00 = 70.00.
    QVERIFY(work.lines()->goIndex(1));
    QVERIFY(work.setitem(work.lines(), s.mixing));
    QVERIFY(work.save());
    const QStringList stored = test::storedtotals(s.data, work.invoiceKey());
    QCOMPARE(stored.value(0), QStringLiteral("70.00"));
    const qint64 second = s.item("Cables", 1, "5.00");
    QVERIFY(test::addline(work, work.lines(), second, QStringLiteral("3")));
    QVERIFY(work.lines()->goIndex(0));
    // Now there is a changed stored line besides the new one. The change is valid in itself, so it
    // shows whether a failed save takes back what it has already written.
    QVERIFY(work.setquantity(work.lines(), QStringLiteral("4")));
    QVERIFY(s.data.store().execute(QStringLiteral("UPDATE inv_item_rows SET bw_deleted = 1 WHERE invitem_pk = ?"), {second}));
    QVERIFY(!work.save());
    QCOMPARE(test::storedtotals(s.data, work.invoiceKey()), stored);
    // The third line, with the deleted item, is not among them.
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 2);
    const QueryResult qty = s.data.store().select(QStringLiteral("SELECT item_qty FROM inv_det ORDER BY invdet_pk"));
    QCOMPARE(qty.rows.size(), 2);
    QCOMPARE(text(qty.rows[0].value(0)), QStringLiteral("1.00")); // not the 4 typed since
    QCOMPARE(text(qty.rows[1].value(0)), QStringLiteral("1.00"));
}

void tst_invoicelogic::secondSaverIsAsked_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("charges");
    // Overwriting stores B's line beside A's, and the totals count both.
    QTest::newRow("overwrite") << true << true << 2 << "90.00";
    // Keeping A's changes stores nothing of B's, not one line.
    QTest::newRow("keep theirs") << false << false << 1 << "50.00";
}

void tst_invoicelogic::secondSaverIsAsked()
{
    QFETCH(bool, overwrite);
    QFETCH(bool, saved);
    QFETCH(int, lines);
    QFETCH(QString, charges);
    BW_BILLING(s);
    ScopedScriptedPrompter prompter;
    DataSession first, second;
    // Two working sets on two data sessions stand for two users with the same invoice open.
    InvoiceWorkSet a(first), b(second);
    QVERIFY(a.open(s.session, 0));
    // A saves first, so that B finds a stored invoice and opens the same key and does not begin
    // one of its own.
    QVERIFY(a.save());
    QVERIFY(b.open(s.session, 0));
    QCOMPARE(b.invoiceKey(), a.invoiceKey());
    QVERIFY(test::addline(a, a.lines(), s.hour, QStringLiteral("1")));
    // This save comes after B has read the invoice, so B's copy is now out of date and its own
    // save has to ask.
    QVERIFY(a.save());
    QVERIFY(test::addline(b, b.lines(), s.mixing, QStringLiteral("2")));
    // B changes the header as well as the lines. The stored date tells at the end whose header was
    // kept: 1 April for B, today for A.
    b.header()->setValue(QStringLiteral("inv_dte"), QDate(2026, 4, 1));
    prompter.queue(overwrite ? Answer::Ok : Answer::Cancel);
    QCOMPARE(b.save(), saved);
    // One question covers the header and all lines.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text, kAsked);
    // Overwriting does not remove A's line: 1 x 50.00 and 2 x 20.00 make two rows and 90.00.
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), lines);
    QCOMPARE(test::storedtotals(s.data, a.invoiceKey()).value(0), charges);
    // B shows what is stored now.
    QCOMPARE(b.lines()->count(), lines);
    // B's header must show the stored total too, also after Cancel, when its own 40.00 has been
    // dropped.
    QCOMPARE(text(b.header()->value(QStringLiteral("invtot_amt"))), charges);
    const QueryResult date = s.data.store().select(QStringLiteral("SELECT inv_dte FROM inv_hdr"));
    QCOMPARE(date.rows.value(0).value(0).toDate(), overwrite ? QDate(2026, 4, 1) : QDate::currentDate());
}

void tst_invoicelogic::deletedByOtherUserIsTold()
{
    BW_BILLING(s);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("1")));
    QVERIFY(work.save());
    DataSession other;
    // The other user deletes through the general table functions, without an InvoiceWorkSet.
    QVERIFY(usetable(other, QStringLiteral("inv_hdr")));
    setbuff(other, 5, QStringLiteral("inv_hdr"));
    Cursor *h = other.cursor(QStringLiteral("inv_hdr"));
    // If the seek does not find the key, the top row will do: the invoice saved above is the only
    // one in the table.
    QVERIFY(h->seek(work.invoiceKey()) || (h->goTop(), h->hasRow()));
    QVERIFY(h->deleteRow());
    // The row is deleted in the cursor first, and this call writes the deletion to the table.
    QVERIFY(dalmupdate(other, false, false, QStringLiteral("inv_hdr")));
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 0); // the lines went with it
    // The working set still holds the header that is gone. Saving the new line must neither bring
    // the header back nor leave a line without one.
    QVERIFY(test::addline(work, work.lines(), s.mixing, QStringLiteral("1")));
    QVERIFY(!work.save());
    QCOMPARE(prompter.asked().size(), 1);
    QVERIFY(prompter.asked()[0].text.startsWith(QStringLiteral("Another user has deleted this record")));
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 0);
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 0);
}

void tst_invoicelogic::emptyInvoiceIsSaved()
{
    BW_BILLING(s);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    QCOMPARE(work.totals().balance.toString(2), QStringLiteral("0.00"));
    QCOMPARE(work.totals().expenses.toString(2), QStringLiteral("0.00"));
    QVERIFY(work.save());
    QCOMPARE(test::storedtotals(s.data, work.invoiceKey()), (QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"}));
    // There are no lines to print, so fillprint() returns false. It does so without a message, as
    // the next check shows.
    QVERIFY(!work.fillprint());
    QVERIFY(prompter.asked().isEmpty());
}

void tst_invoicelogic::lineWithoutItemIsNotStored()
{
    // Such a line would be stored out of the editor's sight: the save says
    // so and stores nothing, until the line has its item.
    BW_BILLING(s);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("1")));
    // The set's own addline() leaves the line without an item, whereas the fixture's helper, used
    // above, sets item and quantity together.
    QVERIFY(work.addline(work.expenses()));
    QVERIFY(work.setquantity(work.expenses(), QStringLiteral("2")));
    QVERIFY(work.setprice(work.expenses(), QStringLiteral("7.50")));
    // 2 x 7.50: a line counts in the totals as soon as it has quantity and price, even while it
    // has no item.
    QCOMPARE(work.totals().expenses.toString(2), QStringLiteral("15.00"));
    QVERIFY(!work.save());
    QCOMPARE(prompter.asked().size(), 1);
    // Only the beginning is compared, because the text goes on with the line's date.
    QVERIFY(prompter.asked()[0].text.startsWith(QStringLiteral("Please choose an Item Type for the line dated")));
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 0);
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 0);
    // The refused line is still there and still current, so choosing its item is all the next save
    // needs; the hourly line is then stored with it.
    QVERIFY(work.setitem(work.expenses(), s.tape));
    QVERIFY(work.save());
    QCOMPARE(s.data.count(QStringLiteral("inv_det")), 2);
}

QTEST_MAIN(tst_invoicelogic)
#include "tst_invoicelogic.moc"
