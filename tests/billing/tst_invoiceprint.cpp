/*
 * Prints invoices and the invoice list through the real print code, then compares the text read
 * back from the PDF with the amounts and names put in. The invoice tests open an InvoiceWorkSet on
 * a session from the studio fixture, mostly add lines, and call printinvoice inside a lambda
 * handed to printedPdfText. Printing saves the invoice first, so the tests also check what was
 * stored or, after a refusal, that nothing was. Questions raised on the way are collected by the
 * scripted prompter. The list test goes through its form instead.
 */
#include "billingfixture.h"

#include "support/printedpdf.h"

#include "billing/invoice/invoiceprint.h"
#include "billing/invoicelist/frminvoicelist.h"

using namespace bw;

namespace {

// The PDF's text with runs of blanks made one, for looking up a line.
QString squeezed(const QString &text) { return text.simplified(); }

// invoiceToTheCent looks for these values word for word, all but the city, so a change here has to
// be made there too.
void studioInfo(test::StudioData &data)
{
    data.add(QStringLiteral("studio_info"), {{QStringLiteral("studio_nme"), QStringLiteral("Brindle Sound Rooms")},
                                            {QStringLiteral("addr1_dsc"), QStringLiteral("12 Mill Lane")},
                                            {QStringLiteral("city_nme"), QStringLiteral("Leeds")},
                                            {QStringLiteral("phone_num"), QStringLiteral("0113 555 0100")},
                                            {QStringLiteral("emailval"), QStringLiteral("office@brindle.example")},
                                            {QStringLiteral("weburl_val"), QStringLiteral("www.brindle.example")}});
}

} // namespace

// The printed invoice and list, read back from the PDF with pdftotext:
// every line and total to the cent, expenses never, names as written.
class tst_invoiceprint : public QObject {
    Q_OBJECT
private slots:
    void invoiceToTheCent();
    void projectInvoiceNamesEverySession();
    void emptyInvoicePrintsNothing();
    void refusedSavePrintsNothing();
    void listWithTotals();
};

void tst_invoiceprint::invoiceToTheCent()
{
    test::Studio s;
    studioInfo(s.data);
    // The ampersand, the angle brackets and the accents would be lost or altered if the name were
    // read as markup or passed through a narrower encoding. The session description below puts
    // brackets to the same test.
    const qint64 client = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("Rock & Roll <Live> Dvořák")},
                                                                {QStringLiteral("addr1_dsc"), QStringLiteral("Nádražní 5")},
                                                                {QStringLiteral("city_nme"), QStringLiteral("Brno")}});
    const qint64 session = s.data.session(client, s.tracking, QDate(2026, 3, 9), QStringLiteral("11:00"), QStringLiteral("AM"),
                                          {{QStringLiteral("sess_dsc"), QStringLiteral("Vocals <take 2>")}});
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(session, 0));
    // Charges come to 3 x 50.00 + 1 x 20.00 = 170.00. The payment entered as 100 counts as -100.00
    // and leaves 70.00 due. The tape is an expense of 30.00, so the net is 170.00 - 30.00 =
    // 140.00.
    QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("3")));
    QVERIFY(test::addline(work, work.lines(), s.mixing, QStringLiteral("1")));
    QVERIFY(test::addline(work, work.lines(), s.payment, QStringLiteral("1"), QStringLiteral("100")));
    QVERIFY(test::addline(work, work.expenses(), s.tape, QStringLiteral("2")));
    // A QVERIFY that fails inside the lambda returns from the lambda only. The failure is recorded
    // but the test function goes on, so the text is checked again after it.
    const QString text = test::printedPdfText([&] { QVERIFY(invoiceprint::printinvoice(work, true)); });
    // value(0) yields an empty entry when nothing was asked, so the message can be built whether
    // or not a question came up.
    QVERIFY2(!text.isEmpty(), qPrintable(prompter.asked().value(0).text));
    const QString flat = squeezed(text);
    // Printing saved first.
    QCOMPARE(test::storedtotals(s.data, work.invoiceKey()), (QStringList{"170.00", "-100.00", "70.00", "30.00", "140.00"}));
    // The literals are UTF-8 bytes, hence fromUtf8 for the accented ones. The session of 9 March
    // is expected month first, as 03/09/2026.
    for (const char *expected : {"Brindle Sound Rooms", "12 Mill Lane", "0113 555 0100", "office@brindle.example",
                                 "www.brindle.example", "Rock & Roll <Live> Dvořák", "Nádražní 5", "Vocals <take 2>",
                                 "Tracking", "03/09/2026"})
        QVERIFY2(flat.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(flat.contains(QStringLiteral("Invoice No.: %1").arg(work.invoiceKey())));
    // Quantity, item, rate and amount can be sought as one string only because squeezed() has cut
    // the blanks between the columns to one.
    QVERIFY2(flat.contains(QStringLiteral("3.00 Studio Hour 50.00 150.00")), qPrintable(flat));
    QVERIFY(flat.contains(QStringLiteral("1.00 Mixing 20.00 20.00")));
    QVERIFY(flat.contains(QStringLiteral("1.00 Payment -100.00 -100.00")));
    QVERIFY2(flat.contains(QStringLiteral("Charges: 170.00")), qPrintable(flat));
    QVERIFY(flat.contains(QStringLiteral("Payments: -100.00")));
    QVERIFY(flat.contains(QStringLiteral("Balance Due: 70.00")));
    // Expenses never reach the client.
    QVERIFY(!flat.contains(QStringLiteral("Tape")));
    // These look for a piece of text anywhere on the page, so an amount such as 130.00 would trip
    // the check as well. Keep that in mind when changing prices or quantities above.
    QVERIFY(!flat.contains(QStringLiteral("30.00")));
    QVERIFY(!flat.contains(QStringLiteral("140.00")));
    QVERIFY(flat.contains(QStringLiteral("Page 1 of 1")));
}

void tst_invoiceprint::projectInvoiceNamesEverySession()
{
    test::Studio s;
    const qint64 project = s.data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), s.band},
                                                                  {QStringLiteral("proj_nme"), QStringLiteral("First Album")}});
    const qint64 first = s.data.session(s.band, s.tracking, QDate(2026, 5, 4), QStringLiteral("10:00"), QStringLiteral("AM"),
                                        {{QStringLiteral("project_fk"), project}});
    // The work set is opened from the first session only. This one is tied to it by project_fk
    // alone, so finding both dates in the print shows that the sessions were gathered through the
    // project.
    s.data.session(s.band, s.tracking, QDate(2026, 5, 11), QStringLiteral("10:00"), QStringLiteral("AM"),
                   {{QStringLiteral("project_fk"), project}});
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(first, project));
    QVERIFY(work.projectinvoice());
    // Sixty lines run over a page: page numbers follow.
    for (int i = 0; i < 60; ++i)
        QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("1")));
    // 60 lines x 50.00 make 3,000.00, printed with a thousands separator. The number of lines has
    // to fill more than one page and no more than two, or "Page 2 of 2" is not found.
    const QString flat = squeezed(test::printedPdfText([&] { QVERIFY(invoiceprint::printinvoice(work, true)); }));
    QVERIFY(flat.contains(QStringLiteral("First Album")));
    QVERIFY(flat.contains(QStringLiteral("Sessions: 05/04/2026, 05/11/2026")));
    QVERIFY(flat.contains(QStringLiteral("Balance Due: 3,000.00")));
    QVERIFY(flat.contains(QStringLiteral("Page 2 of 2")));
}

void tst_invoiceprint::emptyInvoicePrintsNothing()
{
    test::Studio s;
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    // An invoice without lines is not a failure: printinvoice still returns true, raises no
    // question and leaves no text.
    const QString text = test::printedPdfText([&] { QVERIFY(invoiceprint::printinvoice(work, true)); });
    QVERIFY(text.isEmpty());
    QVERIFY(prompter.asked().isEmpty());
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 1); // saved all the same
}

void tst_invoiceprint::refusedSavePrintsNothing()
{
    test::Studio s;
    const qint64 gone = s.item("Rental", 1, "30.00");
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QVERIFY(work.open(s.session, 0));
    QVERIFY(test::addline(work, work.lines(), gone, QStringLiteral("1")));
    // The item is marked deleted only after its line is in the work set. Done earlier, addline
    // might already turn it down and the refusal by the save would not be reached.
    QVERIFY(s.data.store().execute(QStringLiteral("UPDATE inv_item_rows SET bw_deleted = 1 WHERE invitem_pk = ?"), {gone}));
    // Starts as true so that a lambda that was never run fails the test instead of passing it.
    bool printed = true;
    const QString text = test::printedPdfText([&] { printed = invoiceprint::printinvoice(work, true); });
    QVERIFY(!printed);
    QVERIFY(text.isEmpty());
    // The user is told once, and the refused save leaves no invoice header behind.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr")), 0);
}

void tst_invoiceprint::listWithTotals()
{
    test::Studio s;
    studioInfo(s.data);
    // The form is opened with no period set, so the invoices are dated in the running year and not
    // in a fixed one.
    const QDate day(QDate::currentDate().year(), 2, 3);
    // Each amount goes into total, net and balance alike, so a printed row shows it three times.
    // The sums are 120.50 + 0.25 - 10.00 = 110.75, with the negative invoice taken off.
    for (const char *amount : {"120.50", "0.25", "-10.00"})
        s.data.add(QStringLiteral("inv_hdr"), {{QStringLiteral("session_fk"), s.session},
                                               {QStringLiteral("inv_dte"), day},
                                               {QStringLiteral("invtot_amt"), test::money(amount)},
                                               {QStringLiteral("invnet_amt"), test::money(amount)},
                                               {QStringLiteral("invbal_amt"), test::money(amount)}});
    ScopedScriptedPrompter prompter;
    frminvoicelist form;
    QVERIFY(form.loaded());
    QCOMPARE(form.listset().invoices()->count(), 3);
    const QString flat = squeezed(test::printedPdfText([&] { form.doprint(); }));
    QVERIFY2(flat.contains(QStringLiteral("Invoices List")), qPrintable(flat));
    QVERIFY(flat.contains(QStringLiteral("Invoice Id Date Artist Invoice Total Net Amount Balance")));
    // The row is matched from the artist onwards, since the date before it changes with the year
    // of the run.
    QVERIFY(flat.contains(QStringLiteral("The Band 120.50 120.50 120.50")));
    QVERIFY(flat.contains(QStringLiteral("3 invoices 110.75 110.75 110.75")));
}

QTEST_MAIN(tst_invoiceprint)
#include "tst_invoiceprint.moc"
