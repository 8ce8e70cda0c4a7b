/*
 * Drives the invoice editor as a real window on a studio set up by the test fixture, then checks
 * both what the widgets show and what was stored. The long test reaches the editor through the
 * launcher, so its steps run from inside the click that opened it; the shorter ones build
 * frminvoice directly. In either case the session, and the project if there is one, is declared in
 * a ContextScope before the form is constructed. Two helpers act from the event loop while a
 * window is open: one closes previews and messages, the other runs a function on a newly opened
 * screen.
 */
#include "billingfixture.h"

#include "support/printedpdf.h"

#include "billing/billingscreens.h"
#include "billing/invitem/frminvitem.h"
#include "billing/invoice/frminvoice.h"
#include "billing/invoice/invoicelinespage.h"
#include "billing/invoice/linegrid.h"
#include "billing/invoicelist/frminvoicelist.h"
#include "framework/base/chkbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "output/email/frmemail.h"
#include "output/print/reportpreview.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/schedulingscreens.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/statebutton.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

using namespace bw;

namespace {

// Modal windows opened meanwhile: previews and new messages are looked at
// and closed.
struct Windows {
    QStringList seen;
    QString emailTo, emailSubject;
    QStringList attachments;
};

// A modal window keeps the click that opened it from returning, so the test cannot close it with
// its next statement. A timer still fires inside the window's own event loop: every 20 ms it looks
// at the active modal window, records it and rejects it, and the click returns.
void watchModalWindows(Windows &windows, QObject *owner)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [&windows] {
        QWidget *modal = QApplication::activeModalWidget();
        // qobject_cast gives null for a null pointer or another class, so with no modal window, or
        // with the editor itself in front, the tick does nothing.
        if (auto *mail = qobject_cast<output::frmemail *>(modal)) {
            windows.seen << QStringLiteral("frmemail");
            windows.emailTo = mail->txtTo->text();
            windows.emailSubject = mail->txtSubject->text();
            for (int i = 0; i < mail->lstAttachments->count(); ++i)
                windows.attachments << mail->lstAttachments->item(i)->data(Qt::UserRole).toString();
            // Rejecting comes last, after the fields have been copied, because the test compares
            // them when the window is long closed.
            mail->reject();
        } else if (auto *preview = qobject_cast<output::ReportPreview *>(modal)) {
            windows.seen << QStringLiteral("preview");
            preview->reject();
        }
    });
    timer->start(20);
}

// Runs `drive` on the screen `name` once the launcher has opened it.
QMetaObject::Connection whenOpened(QObject *context, const QString &name, std::function<void(QWidget *)> drive)
{
    // The connection is returned so that the caller can end it: it would otherwise fire on each
    // later opening of the same screen.
    return QObject::connect(&Launcher::instance(), &Launcher::screenOpened, context, [name, drive](const QString &opened) {
        if (opened != name)
            return;
        QWidget *screen = Launcher::instance().screen(opened);
        // The zero timer puts the function off until the signal has been delivered and the event
        // loop runs again. With the screen as its context object, Qt drops the call if the screen
        // is destroyed first.
        QTimer::singleShot(0, screen, [screen, drive] { drive(screen); });
    });
}

} // namespace

// The invoice editor as a window: from the sessions screen's Invoice button
// through import, a payment, saving, the three outputs and the list; typed
// cells that are refused.
class tst_frminvoice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fromSessionToListedInvoice();
    void refusedCellKeepsItsValue_data();
    void refusedCellKeepsItsValue();
    void currentRowHoldsTheItemCombo();
    void projectBoxOnlyWithAProject();
};

void tst_frminvoice::initTestCase()
{
    // Done once, before the first test: the sessions screen and the editor behind its Invoice
    // button are both reached by the long test.
    registerschedulingscreens();
    registerbillingscreens();
    registerinvitemdialog();
}

void tst_frminvoice::fromSessionToListedInvoice()
{
    test::Studio s;
    // The stored address has a blank at each end; the message's To field is compared below without
    // them.
    const qint64 client = s.data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("Marta Kovář")},
                                                                {QStringLiteral("email_txt"), QStringLiteral(" marta@example.com ")}});
    const QDate today = QDate::currentDate();
    const qint64 session = s.data.session(client, s.tracking, today, QStringLiteral("10:00"), QStringLiteral("AM"),
                                          {{QStringLiteral("bill_flg"), true}});
    const QDateTime start(today, QTime(10, 0));
    s.data.add(QStringLiteral("sess_time"), {{QStringLiteral("session_fk"), session},
                                             {QStringLiteral("start_dte"), start},
                                             {QStringLiteral("end_dte"), start.addSecs(80 * 60)},
                                             {QStringLiteral("invitem_fk"), s.hour}});
    ScopedScriptedPrompter prompter;
    Windows windows;
    watchModalWindows(windows, this);
    QString pdfText, balance;
    qint64 key = 0;
    // Nothing in here runs until the Invoice button is clicked further down. The results needed
    // afterwards go into balance, pdfText and key, since the editor is closed by then. A failed
    // QVERIFY leaves only this lambda, and the check on key after the click shows whether the save
    // was reached.
    const auto connection = whenOpened(this, QStringLiteral("frminvoice"), [&](QWidget *screen) {
        auto *editor = qobject_cast<frminvoice *>(screen);
        QVERIFY(editor);
        QVERIFY(editor->isModal() || editor->windowModality() != Qt::NonModal || editor->ismodal());
        QCOMPARE(editor->clientbox()->text(), QStringLiteral("Marta Kovář"));
        QTest::mouseClick(editor->importbutton(), Qt::LeftButton);
        LineGrid *grid = editor->linespage()->grid();
        QCOMPARE(grid->model()->rowCount(), 1);
        // 80 minutes are 1.333 hours, rounded to 1.33 before the price is applied: 1.33 x 50.00 =
        // 66.50, where unrounded hours would give 66.67.
        QCOMPARE(grid->model()->index(0, LineModel::Qty).data().toString(), QStringLiteral("1.33"));
        QCOMPARE(grid->model()->index(0, LineModel::Extended).data().toString(), QStringLiteral("66.50"));
        // A payment: Add, its item in the row's combo, one at 60.00.
        QTest::mouseClick(editor->linespage()->findChild<cmdbase *>(QStringLiteral("cmdAddLine")), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 2);
        LineItemCombo *combo = grid->itemcombo();
        QVERIFY(combo);
        const int index = combo->findText(QStringLiteral("Payment"));
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it to make the row take the item.
        emit combo->activated(index);
        QApplication::processEvents();
        // The row comes from the lines cursor, which stands on the added line, so the test does
        // not depend on where the grid places it.
        const int row = editor->workset().lines()->index();
        QVERIFY(grid->linemodel()->setData(grid->model()->index(row, LineModel::Qty), QStringLiteral("1")));
        // The payment is typed as a positive 60 and counts as -60.00, which leaves 66.50 - 60.00 =
        // 6.50 to pay.
        QVERIFY(grid->linemodel()->setData(grid->model()->index(row, LineModel::Price), QStringLiteral("60")));
        balance = editor->balancebox()->text();
        QTest::mouseClick(editor->findChild<cmdbase *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        key = editor->workset().invoiceKey();
        // The save comes before the three outputs. This click returns once the timer has rejected
        // the preview.
        QTest::mouseClick(editor->findChild<cmdbase *>(QStringLiteral("cmdPrint")), Qt::LeftButton);
        pdfText = test::printedPdfText(
            [&] { QTest::mouseClick(editor->findChild<cmdbase *>(QStringLiteral("cmdPdf")), Qt::LeftButton); });
        QTest::mouseClick(editor->findChild<cmdbase *>(QStringLiteral("cmdEmail")), Qt::LeftButton);
        // Closing the editor ends the click on the Invoice button, and the test goes on after the
        // block below.
        QTest::mouseClick(editor->findChild<cmdbase *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    {
        // The scope is declared before the sessions screen, so it is also destroyed after it: the
        // values hold for the screen's whole life.
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::piSession, session);
        frmsessions sessions;
        QVERIFY(sessions.loaded());
        QVERIFY(sessions.detailspage()->invoicebutton()->isEnabled());
        QTest::mouseClick(sessions.detailspage()->invoicebutton(), Qt::LeftButton);
    }
    // The lambda refers to locals of this test, so it must not be called by an editor opened
    // later.
    disconnect(connection);
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    QVERIFY(key != 0);
    QCOMPARE(balance, QStringLiteral("6.50"));
    // The order is charges, payments, balance, expenses, net. Net is charges less expenses, 66.50
    // - 0.00; the payment does not lower it.
    QCOMPARE(test::storedtotals(s.data, key), (QStringList{"66.50", "-60.00", "6.50", "0.00", "66.50"}));
    // Two entries for three outputs: the Pdf button opens neither of the watched windows.
    QCOMPARE(windows.seen, (QStringList{"preview", "frmemail"}));
    QCOMPARE(windows.emailTo, QStringLiteral("marta@example.com"));
    QCOMPARE(windows.emailSubject, QStringLiteral("Invoice Attached"));
    QCOMPARE(windows.attachments.size(), 1);
    QVERIFY(windows.attachments[0].endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive));
    // simplified() turns each run of white space into one blank, so the layout of the printed text
    // does not matter.
    QVERIFY(pdfText.simplified().contains(QStringLiteral("Balance Due: 6.50")));

    // Found again in the list by client, date and unpaid balance.
    ContextScope scope;
    scope.declare(cv::piInvoiceArtist, client);
    scope.declare(cv::plUnpaidOnly, true);
    frminvoicelist list;
    QCOMPARE(list.listset().invoices()->count(), 1);
    QCOMPARE(list.listset().invoices()->value(QStringLiteral("invhdr_pk")).toLongLong(), key);
    QCOMPARE(list.listset().invoices()->value(QStringLiteral("inv_dte")).toDate(), today);
}

void tst_frminvoice::refusedCellKeepsItsValue_data()
{
    // Each row names a grid column, a text the cell must refuse, and the old value it must go on
    // showing.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters") << int(LineModel::Qty) << "abc" << "2.00";
    QTest::newRow("two points") << int(LineModel::Price) << "5.0.0" << "50.00";
    QTest::newRow("a billion") << int(LineModel::Qty) << "1000000000" << "2.00";
    QTest::newRow("31 February") << int(LineModel::Date) << "02/31/2026" << "03/02/2026";
}

void tst_frminvoice::refusedCellKeepsItsValue()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    test::Studio s;
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piSession, s.session);
    frminvoice editor;
    QVERIFY(editor.loaded());
    QVERIFY(test::addline(editor.workset(), editor.workset().lines(), s.hour, QStringLiteral("2")));
    // A fixed date gives the "31 February" row a known old value to fall back on.
    QVERIFY(editor.workset().setdate(editor.workset().lines(), QDate(2026, 3, 2)));
    LineGrid *grid = editor.linespage()->grid();
    // The line went in through the working set and not through the grid, so the grid is refreshed
    // before its cells are used.
    grid->refreshgrid();
    QVERIFY(!grid->linemodel()->setData(grid->model()->index(0, column), typed));
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("Invalid Value"));
    QCOMPARE(grid->model()->index(0, column).data().toString(), shown);
    // 2 x 50.00: whichever cell was refused, the extended amount is still that of the old values.
    QCOMPARE(grid->model()->index(0, LineModel::Extended).data().toString(), QStringLiteral("100.00"));
}

void tst_frminvoice::currentRowHoldsTheItemCombo()
{
    test::Studio s;
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piSession, s.session);
    frminvoice editor;
    InvoiceWorkSet &work = editor.workset();
    QVERIFY(test::addline(work, work.lines(), s.hour, QStringLiteral("1")));
    QVERIFY(test::addline(work, work.lines(), s.mixing, QStringLiteral("1")));
    QVERIFY(test::addline(work, work.expenses(), s.tape, QStringLiteral("1")));
    // The lines were added past the grid, so the totals are worked out again for the expenses box
    // read at the end: one tape at 15.00.
    editor.calctotal();
    LineGrid *grid = editor.linespage()->grid();
    grid->refreshgrid();
    grid->setCurrentIndex(grid->model()->index(0, LineModel::Date));
    QVERIFY(grid->itemcombo());
    QCOMPARE(grid->itemcombo()->currentText(), grid->model()->index(0, LineModel::Item).data().toString());
    // The line page offers charges and payments, the expense page expenses.
    QVERIFY(grid->itemcombo()->findText(QStringLiteral("Payment")) >= 0);
    // findText gives -1 for a text that is not in the combo.
    QVERIFY(grid->itemcombo()->findText(QStringLiteral("Tape")) < 0);
    LineGrid *expenses = editor.expensespage()->grid();
    expenses->refreshgrid();
    QVERIFY(expenses->itemcombo());
    QCOMPARE(expenses->itemcombo()->count(), 1);
    QCOMPARE(editor.expensesbox()->text(), QStringLiteral("15.00"));
}

void tst_frminvoice::projectBoxOnlyWithAProject()
{
    test::Studio s;
    ScopedScriptedPrompter prompter;
    {
        ContextScope scope;
        scope.declare(cv::piSession, s.session);
        frminvoice editor;
        editor.show();
        // isHidden tells whether the box itself was hidden. isVisible would also be false when
        // only a parent is not showing.
        QVERIFY(editor.projectbox()->isHidden());
        QCOMPARE(editor.windowTitle(), QStringLiteral("Invoice Details"));
        // A new invoice has its key before it is saved.
        QCOMPARE(editor.invoiceidbox()->text().toLongLong(), editor.workset().invoiceKey());
    }
    const qint64 project = s.data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), s.band},
                                                                  {QStringLiteral("proj_nme"), QStringLiteral("EP")}});
    // This context begins after the first one and its editor have ended, so the two openings
    // differ only in the project.
    ContextScope scope;
    scope.declare(cv::piSession, s.session);
    scope.declare(cv::piProject, project);
    frminvoice editor;
    editor.show();
    QVERIFY(!editor.projectbox()->isHidden());
    QVERIFY(editor.projectbox()->isChecked());
    QCOMPARE(editor.descriptionbox()->text(), QStringLiteral("EP"));
    // Unticked, it is saved as the session's invoice.
    editor.projectbox()->setChecked(false);
    QVERIFY(editor.dosave());
    // Exactly one: the unticked project invoice now carries the session's key, and the first
    // editor, never saved, left no header behind.
    QCOMPARE(s.data.count(QStringLiteral("inv_hdr"), QStringLiteral("session_fk = ?"), {s.session}), 1);
}

QTEST_MAIN(tst_frminvoice)
#include "tst_frminvoice.moc"
