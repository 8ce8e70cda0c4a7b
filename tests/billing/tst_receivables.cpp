/*
 * Checks the report of unpaid invoices by age and the revenue report against one small set of
 * invoices. Books fills a studio database with them and installs the print layouts; fillaged and
 * fillrevenue then leave their rows in the cursor named receivables::Print, which the tests read
 * row by row or add up. The sums are compared with what the database itself adds from inv_hdr, and
 * with fixed amounts. The last test goes all the way to a PDF and a workbook and reads both back
 * with outside programs.
 */
#include "../scheduling/clientbooks.h"

#include "billing/receivables/receivables.h"
#include "data/cursor/cursor.h"
#include "data/values/decimal.h"
#include "output/engine/shippedlayouts.h"

#include <QProcess>

using namespace bw;

namespace {

// The ages noted beside the invoices are counted back from this day. Moving it shifts invoices
// between the age columns and changes the expected amounts.
const QDate kAsOf(2026, 6, 30);

// Invoices of two clients reached through sessions and projects, paid,
// credited and unlinked ones among them.
struct Books : test::ClientBooks {
    // The amounts passed are charges, payments and expenses, with payments negative: the first
    // invoice has 300.00 - 100.00 = 200.00 still to pay. A change to any of them alters the totals
    // expected in several tests, such as 1544.56 unpaid and 1784.56 charged in 2026.
    explicit Books(test::StudioData &d) : ClientBooks(d)
    {
        invoice(QDate(2026, 6, 25), annSession, 0, "300.00", "-100.00", "10.00");  // current
        invoice(QDate(2026, 5, 16), annSession, 0, "0.01", "0.00", "0.00");         // 45 days
        invoice(QDate(2026, 4, 16), 0, bobProject, "1234.56", "0.00", "34.56");     // 75 days
        // Session and project belong to different clients here. The tests expect the amount under
        // Bob, so the session decides before the project does.
        invoice(QDate(2026, 3, 2), bobSession, annProject, "99.99", "0", "0");      // 120 days: Bob's session
        invoice(QDate(2026, 2, 10), annSession, annProject, "80.00", "-80.00", "5.00"); // paid
        invoice(QDate(2026, 2, 11), bobSession, 0, "20.00", "-25.00", "0.00");       // credit
        invoice(QDate(2026, 2, 12), 0, 0, "50.00", "0.00", "0.00");                 // nobody's
        invoice(QDate(2025, 12, 31), annSession, 0, "7.00", "0.00", "0.00");        // the year before: 182 days
        invoice(QDate(2027, 1, 1), annSession, 0, "3.00", "0.00", "0.00");          // not yet due
        // Both folders are shared application settings, pointed into this studio's own data
        // folder. The layouts must be installed there before a report is printed.
        appFolders().reptpath = data.filePath(QStringLiteral("reports"));
        appFolders().custpath = data.filePath(QStringLiteral("custom"));
        QString error;
        if (!output::shippedlayouts::install(appFolders().reptpath, &error))
            qWarning("%s", qPrintable(error));
    }

    // SUM of a stored amount, as the database adds it.
    Decimal sum(const QString &expression, const QString &where, const QVariantList &params = {})
    {
        // A SUM is not a column of the schema, so the result is declared here under its alias
        // s_amt as a decimal with 2 places. The amount then comes back as a Decimal on whichever
        // backend is in use.
        const Field declared{QStringLiteral("s_amt"), FieldType::Decimal, 14, 2, false, {}, {}};
        const QueryResult r = data.store().select(
            QStringLiteral("SELECT SUM(%1) AS s_amt FROM inv_hdr WHERE %2").arg(expression, where), params, {declared});
        return r.rows.value(0).value(0).value<Decimal>();
    }
};

// Adds in Decimal, not in floating point, so that the totals can be compared to the cent. A cursor
// without rows gives zero.
Decimal column(const Cursor &c, const char *field)
{
    Decimal total(0, 2);
    for (int i = 0; i < c.count(); ++i)
        total += c.valueAt(i, c.fieldIndex(QLatin1String(field))).value<Decimal>();
    return total;
}

QString amountOf(const Cursor &c, const QString &name, const char *field)
{
    for (int i = 0; i < c.count(); ++i)
        if (c.valueAt(i, c.fieldIndex(QStringLiteral("artist_nme"))).toString() == name)
            return c.valueAt(i, c.fieldIndex(QLatin1String(field))).value<Decimal>().toString(2);
    return QStringLiteral("<none>");
}

// Waits up to 60 seconds and returns standard output followed by standard error, so an error
// message turns up in the text being compared. A program that cannot be started gives empty text.
QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput() + p.readAllStandardError();
}

} // namespace

class tst_receivables : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each test function once for every row added here, and combines these rows with
    // a function's own data: the two revenue rows below are both run on each backend.
    void initTestCase_data() { test::addBackends(); }
    void agedByClient();
    void agedTotalsEqualStoredBalances();
    void revenueTotalsEqualStoredInvoices_data();
    void revenueTotalsEqualStoredInvoices();
    void revenueOverSeveralYears_data();
    void revenueOverSeveralYears();
    void agedPdfAndRevenueWorkbook();
};

void tst_receivables::agedByClient()
{
    BW_STUDIO(data);
    Books books(data);
    DataSession ds;
    QVERIFY(receivables::fillaged(ds, kAsOf));
    const Cursor *c = ds.cursor(QLatin1String(receivables::Print));
    // Only Ann and Bob have a row. The unpaid 50.00 that belongs to neither a session nor a
    // project is left out.
    QCOMPARE(c->count(), 2);
    QCOMPARE(c->valueAt(0, c->fieldIndex(QStringLiteral("artist_nme"))).toString(), QStringLiteral("Ann Band"));
    // Ann: 200.00 current, 0.01 at 45 days, 7.00 at 181 days, 3.00 dated later.
    QCOMPARE(amountOf(*c, QStringLiteral("Ann Band"), "cur_amt"), QStringLiteral("203.00"));
    QCOMPARE(amountOf(*c, QStringLiteral("Ann Band"), "d31_amt"), QStringLiteral("0.01"));
    QCOMPARE(amountOf(*c, QStringLiteral("Ann Band"), "d91_amt"), QStringLiteral("7.00"));
    QCOMPARE(amountOf(*c, QStringLiteral("Ann Band"), "tot_amt"), QStringLiteral("210.01"));
    // Bob: his project's invoice at 75 days and the one of his session
    // (with Ann's project) at 120 days; the credit is no debt.
    QCOMPARE(amountOf(*c, QStringLiteral("Bob Trio"), "d61_amt"), QStringLiteral("1234.56"));
    // The 99.99 stands with Bob although the invoice also names Ann's project. His total is
    // 1234.56 + 99.99 = 1334.55, without the credit of 5.00 taken off.
    QCOMPARE(amountOf(*c, QStringLiteral("Bob Trio"), "d91_amt"), QStringLiteral("99.99"));
    QCOMPARE(amountOf(*c, QStringLiteral("Bob Trio"), "tot_amt"), QStringLiteral("1334.55"));
}

void tst_receivables::agedTotalsEqualStoredBalances()
{
    BW_STUDIO(data);
    Books books(data);
    DataSession ds;
    QVERIFY(receivables::fillaged(ds, kAsOf));
    const Cursor *c = ds.cursor(QLatin1String(receivables::Print));
    // The condition repeats the report's rule in SQL: a balance above zero and a link to a session
    // or project. That drops the paid invoice, the credit and the unlinked one, and leaves
    // 1544.56.
    const Decimal stored = books.sum(QStringLiteral("invbal_amt"),
                                     QStringLiteral("invbal_amt > 0 AND (session_fk > 0 OR project_fk > 0)"));
    QCOMPARE(column(*c, "tot_amt").toString(2), stored.toString(2));
    // The four age columns must add up to the same sum, which fails if an invoice lands in no
    // column or in two.
    QCOMPARE((column(*c, "cur_amt") + column(*c, "d31_amt") + column(*c, "d61_amt") + column(*c, "d91_amt")).toString(2),
             stored.toString(2));
}

void tst_receivables::revenueTotalsEqualStoredInvoices_data()
{
    QTest::addColumn<bool>("perClient");
    QTest::addColumn<int>("rows");
    // Five months of 2026 have invoices, February to June. Months without any get no row.
    QTest::newRow("months") << false << 5;
    // Ann: Feb, May, Jun; Bob: Feb, Mar, Apr; nobody's: Feb.
    QTest::newRow("per client") << true << 7;
}

void tst_receivables::revenueTotalsEqualStoredInvoices()
{
    QFETCH(bool, perClient);
    QFETCH(int, rows);
    BW_STUDIO(data);
    Books books(data);
    DataSession ds;
    QVERIFY(receivables::fillrevenue(ds, 2026, perClient));
    const Cursor *c = ds.cursor(QLatin1String(receivables::Print));
    QCOMPARE(c->count(), rows);
    // The query below goes to the store as plain SQL, so the year's limits are first turned into
    // the form in which the backend at hand stores inv_dte.
    const Field date = *data.store().schema().table(QStringLiteral("inv_hdr"))->field(QStringLiteral("inv_dte"));
    const QVariantList year{data.store().dialect().toStorage(date, QDate(2026, 1, 1)),
                            data.store().dialect().toStorage(date, QDate(2026, 12, 31))};
    const QString inYear = QStringLiteral("inv_dte >= ? AND inv_dte <= ?");
    QCOMPARE(column(*c, "chg_amt").toString(2), books.sum(QStringLiteral("invtot_amt"), inYear, year).toString(2));
    // The report shows payments as positive amounts while invpmt_amt holds them as negative ones,
    // hence the minus.
    QCOMPARE(column(*c, "pmt_amt").toString(2), (-books.sum(QStringLiteral("invpmt_amt"), inYear, year)).toString(2));
    QCOMPARE(column(*c, "exp_amt").toString(2), books.sum(QStringLiteral("invexp_amt"), inYear, year).toString(2));
    QCOMPARE(column(*c, "net_amt").toString(2), books.sum(QStringLiteral("invnet_amt"), inYear, year).toString(2));
    // A fixed amount besides the sums, in case report and query go wrong in the same way. It
    // counts paid, credited and unlinked invoices too: 300.00 + 0.01 + 1234.56 + 99.99 + 80.00 +
    // 20.00 + 50.00.
    QCOMPARE(column(*c, "chg_amt").toString(2), QStringLiteral("1784.56"));
    // February first, for the first client when per client.
    QCOMPARE(c->valueAt(0, c->fieldIndex(QStringLiteral("month_nme"))).toString(), QStringLiteral("February 2026"));
}

void tst_receivables::revenueOverSeveralYears_data()
{
    QTest::addColumn<bool>("perClient");
    QTest::addColumn<QStringList>("months"); // client/month: charges, in print order
    // Without clients the name is empty, so each entry starts with the slash. Months run by date
    // across the years, not by name, and February adds up all three invoices: 80.00 + 20.00 +
    // 50.00 = 150.00.
    QTest::newRow("months") << false
                            << QStringList{"/December 2025: 7.00",  "/February 2026: 150.00", "/March 2026: 99.99",
                                           "/April 2026: 1234.56",  "/May 2026: 0.01",        "/June 2026: 300.00",
                                           "/January 2027: 3.00"};
    // Rows run by client first and by date within each client. The invoice without a session or
    // project is kept here under "No client", unlike in the report by age.
    QTest::newRow("per client") << true
                                << QStringList{"Ann Band/December 2025: 7.00", "Ann Band/February 2026: 80.00",
                                               "Ann Band/May 2026: 0.01",      "Ann Band/June 2026: 300.00",
                                               "Ann Band/January 2027: 3.00",  "Bob Trio/February 2026: 20.00",
                                               "Bob Trio/March 2026: 99.99",   "Bob Trio/April 2026: 1234.56",
                                               "No client/February 2026: 50.00"};
}

void tst_receivables::revenueOverSeveralYears()
{
    QFETCH(bool, perClient);
    QFETCH(QStringList, months);
    BW_STUDIO(data);
    Books books(data);
    DataSession ds;
    // The range takes in both end years, which brings in the 7.00 of December 2025 and the 3.00 of
    // January 2027 that the report for 2026 leaves out.
    QVERIFY(receivables::fillrevenue(ds, 2025, 2027, perClient));
    const Cursor *c = ds.cursor(QLatin1String(receivables::Print));
    QStringList printed;
    for (int i = 0; i < c->count(); ++i)
        printed << QStringLiteral("%1/%2: %3")
                       .arg(c->valueAt(i, c->fieldIndex(QStringLiteral("artist_nme"))).toString(),
                            c->valueAt(i, c->fieldIndex(QStringLiteral("month_nme"))).toString(),
                            c->valueAt(i, c->fieldIndex(QStringLiteral("chg_amt"))).value<Decimal>().toString(2));
    // Comparing whole lists checks the order and the number of rows along with the amounts.
    QCOMPARE(printed, months);
}

void tst_receivables::agedPdfAndRevenueWorkbook()
{
    BW_STUDIO(data);
    Books books(data);
    DataSession ds;
    const QString pdf = data.filePath(QStringLiteral("aged.pdf"));
    QVERIFY(receivables::printaged(ds, kAsOf, 3, pdf));
    // The last argument, a dash, makes pdftotext write to standard output, where run() picks it
    // up; -layout keeps the columns of a row on one line.
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QVERIFY2(text.contains(QStringLiteral("Unpaid Invoices by Age")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("1,334.55")));
    QVERIFY(text.contains(QStringLiteral("1,544.56"))); // 210.01 + 1,334.55
    const QString xls = data.filePath(QStringLiteral("revenue.xls"));
    QVERIFY(receivables::printrevenue(ds, 2026, true, 4, xls));
    // The script finds the column by its heading chg_amt in the first row and adds up every row
    // below it. A totals row in the sheet would be counted as well and double the result.
    const QByteArray out = run(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,xlrd; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); h=s.row_values(0); "
                        "i=h.index('chg_amt'); print('%.2f' % sum(float(s.cell_value(r,i)) for r in range(1, s.nrows)))"),
         xls});
    // The whole output has to match, so even a warning on standard error fails this.
    QCOMPARE(out.trimmed(), QByteArray("1784.56"));
    // Printing must close the cursor it filled, unlike the fill functions, which leave it open for
    // the caller to read.
    QVERIFY(!ds.isOpen(QLatin1String(receivables::Print)));
}

QTEST_MAIN(tst_receivables)
#include "tst_receivables.moc"
