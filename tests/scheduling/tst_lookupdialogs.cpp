/*
 * Drives the lookup combos of the sessions screen through their menus and checks what the add
 * dialogs leave in the combo, the form's working tables and the store. The tests follow one
 * pattern: seed a store, open the form, hand whenopen a callback that works the dialog, install a
 * menu chooser, then call showmenu. The callback and the chooser must both be in place before
 * showmenu, because the results are checked as soon as it returns. Prompts go to a scripted
 * prompter, which also records them for the checks.
 */
#include "schedfixture.h"
#include "screenhelper.h"

#include "billing/invitem/frminvitem.h"
#include "clients/sesstype/frmsesstype.h"
#include "data/cursor/cursor.h"
#include "framework/base/cbobw.h"
#include "framework/base/chkbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/shortcutmenu.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/invitemcombo.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/timedetailspage.h"
#include "scheduling/screens/timeentriespage.h"
#include "scheduling/screens/timelistpage.h"

#include <QPushButton>

using namespace bw;

namespace {

// Stands in for the user's pick in the menu by taking the top entry. An empty list has to be
// tested first, since first() may not be called on one; it then gives 0.
int chooseFirst(const QList<MenuEntry> &entries) { return entries.isEmpty() ? 0 : entries.first().choice; }

// Uses real key events, so whatever the box does with single keys applies here too. Selecting
// everything first makes the new text replace the old, and Tab moves the focus on, which is when a
// line edit reports that editing has finished.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace

class tst_lookupdialogs : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so both dialogs are registered before a combo's menu can
    // need one.
    void initTestCase()
    {
        registersesstypedialog();
        registerinvitemdialog();
    }
    void sessionTypeAddedAndChosen();
    void sessionTypeNeedsDescription();
    void invoiceItemAddedAndChosen();
    void invoiceItemRefusesMissingType();
    void invoiceItemSaveNewAndCancel();
};

void tst_lookupdialogs::sessionTypeAddedAndChosen()
{
    test::StudioData data;
    data.sessionType(QStringLiteral("Tracking"));
    ScopedScriptedPrompter prompter;
    frmsessions form;
    form.show();
    form.workset().addsession(true);
    form.showdetails();
    // A failing QVERIFY inside the lambda would return only from the lambda, so the findings are
    // kept in this flag and checked after showmenu. It covers the window title and the 75
    // character limit as well as the two hidden boxes.
    bool hiddenFields = false;
    test::whenopen<frmsesstype>([&](frmsesstype *dialog) {
        hiddenFields = !dialog->sortbox()->isVisible() && !dialog->iconbox()->isVisible()
                       && dialog->windowTitle() == QLatin1String("Lookup Details") && dialog->txtLookup()->maxLength() == 75;
        typeInto(dialog->txtLookup(), QStringLiteral("Mastering"));
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    });
    ScopedMenuChooser chooser(chooseFirst);
    form.detailspage()->typecombo()->showmenu();
    QVERIFY(hiddenFields);
    QCOMPARE(form.detailspage()->typecombo()->currentText(), QStringLiteral("Mastering"));
    // The session itself is never saved in this test, so the stored row comes from adding the type
    // alone.
    QCOMPARE(data.count(QStringLiteral("sess_type"), QStringLiteral("sestyp_dsc = ?"), {QStringLiteral("Mastering")}), 1);
    QVERIFY(prompter.asked().isEmpty());
}

void tst_lookupdialogs::sessionTypeNeedsDescription()
{
    test::StudioData data;
    ScopedScriptedPrompter prompter;
    frmsessions form;
    form.show();
    form.workset().addsession(true);
    form.showdetails();
    bool stayed = false;
    test::whenopen<frmsesstype>([&](frmsesstype *dialog) {
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        // Must be read between the two clicks: the refused OK has to leave the dialog open, while
        // Cancel closes it.
        stayed = dialog->isVisible();
        QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
    });
    ScopedMenuChooser chooser(chooseFirst);
    form.detailspage()->typecombo()->showmenu();
    QVERIFY(stayed);
    // value(0) gives an empty entry when nothing was asked, so a missing prompt fails the
    // comparison instead of reading past the end.
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Please enter a Lookup value."));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Required Field"));
    QCOMPARE(data.count(QStringLiteral("sess_type")), 0);
    // The count of 0 above looks at the store only. This check makes sure that no blank row stays
    // buffered in the form's data session, where a later save could still write it.
    QVERIFY(!form.datasession()->cursor(QStringLiteral("sess_type"))->hasPending());
}

namespace {

// The initialisers run in the order of declaration: data has to come first, and band and type
// before the session that uses their keys. Members are destroyed in reverse, so the form goes
// before the context scope and the data. The details pointer belongs to the form.
struct TimePage {
    test::StudioData data;
    qint64 band = data.client(QStringLiteral("The Band"));
    qint64 type = data.sessionType(QStringLiteral("Tracking"));
    qint64 charge = data.add(QStringLiteral("item_type"), {{QStringLiteral("itmtyp_dsc"), QStringLiteral("Charge")}});
    qint64 payment = data.add(QStringLiteral("item_type"), {{QStringLiteral("itmtyp_dsc"), QStringLiteral("Payment")}});
    qint64 session = data.session(band, type, QDate(2015, 3, 2), QStringLiteral("07:30"), QStringLiteral("PM"));
    std::unique_ptr<ContextScope> scope = std::make_unique<ContextScope>();
    std::unique_ptr<frmsessions> form;
    TimeDetailsPage *details = nullptr;

    TimePage()
    {
        // Declared before the form is built, because the form is to open on this session.
        scope->declare(QStringLiteral("piSession"), session);
        form = std::make_unique<frmsessions>();
        form->show();
        form->pages()->setactivepage(form->timepage());
        QTest::mouseClick(form->timepage()->listpage()->findChild<QPushButton *>(QStringLiteral("cmdAdd")), Qt::LeftButton);
        details = form->timepage()->detailspage();
    }
};

} // namespace

void tst_lookupdialogs::invoiceItemAddedAndChosen()
{
    TimePage t;
    ScopedScriptedPrompter prompter;
    QString title;
    test::whenopen<frminvitem>([&](frminvitem *dialog) {
        title = dialog->windowTitle();
        typeInto(dialog->descriptionbox(), QStringLiteral("Studio hour"));
        // findText gives -1 for an unknown caption, which would leave the combo without a choice.
        // The prompt check further down would then fail and show the refusal's text.
        dialog->typecombo()->setCurrentIndex(dialog->typecombo()->findText(QStringLiteral("Charge")));
        typeInto(dialog->pricebox(), QStringLiteral("50.00"));
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    });
    ScopedMenuChooser chooser(chooseFirst);
    t.details->itemcombo()->showmenu();
    QCOMPARE(title, QStringLiteral("Invoice Item Details"));
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    // Matching on the key of Charge shows that the caption picked in the dialog was stored as the
    // right foreign key.
    QCOMPARE(t.data.count(QStringLiteral("inv_item"), QStringLiteral("item_dsc = ? AND itemtyp_fk = ?"),
                          {QStringLiteral("Studio hour"), t.charge}),
             1);
    QCOMPARE(t.details->itemcombo()->currentText(), QStringLiteral("Studio hour"));
    // The item types are needed only while the dialog is up, and the form's data session must not
    // keep their table open afterwards.
    QVERIFY(!t.form->datasession()->isOpen(QStringLiteral("item_type")));
}

void tst_lookupdialogs::invoiceItemRefusesMissingType()
{
    TimePage t;
    ScopedScriptedPrompter prompter;
    bool stayed = false;
    test::whenopen<frminvitem>([&](frminvitem *dialog) {
        // Only the type is left out, yet the expected prompt names both fields, as one message
        // covers either omission.
        typeInto(dialog->descriptionbox(), QStringLiteral("No type"));
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        stayed = dialog->isVisible();
        QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
    });
    ScopedMenuChooser chooser(chooseFirst);
    t.details->itemcombo()->showmenu();
    QVERIFY(stayed);
    QCOMPARE(prompter.asked().value(0).text, QStringLiteral("Please enter a Description and choose an Item Type."));
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Required Field/s"));
    QCOMPARE(t.data.count(QStringLiteral("inv_item")), 0);
    QVERIFY(!t.form->datasession()->cursor(QStringLiteral("inv_item"))->hasPending());
}

void tst_lookupdialogs::invoiceItemSaveNewAndCancel()
{
    TimePage t;
    ScopedScriptedPrompter prompter;
    test::whenopen<frminvitem>([&](frminvitem *dialog) {
        typeInto(dialog->descriptionbox(), QStringLiteral("Studio hour"));
        dialog->typecombo()->setCurrentIndex(dialog->typecombo()->findText(QStringLiteral("Charge")));
        QTest::mouseClick(dialog->cmdSaveNew(), Qt::LeftButton);
        // A fresh row for the next item; Cancel drops only that one.
        QVERIFY(dialog->descriptionbox()->text().isEmpty());
        typeInto(dialog->descriptionbox(), QStringLiteral("Deposit"));
        QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
    });
    ScopedMenuChooser chooser(chooseFirst);
    t.details->itemcombo()->showmenu();
    // Two items were typed but only the first was saved, so the total is 1; the next check shows
    // that it is Studio hour and not Deposit.
    QCOMPARE(t.data.count(QStringLiteral("inv_item")), 1);
    QCOMPARE(t.data.count(QStringLiteral("inv_item"), QStringLiteral("item_dsc = ?"), {QStringLiteral("Studio hour")}), 1);
    QVERIFY(!t.form->datasession()->cursor(QStringLiteral("inv_item"))->hasPending());
}

QTEST_MAIN(tst_lookupdialogs)
#include "tst_lookupdialogs.moc"
