// The record navigator over a real table: moves, flags, button states with
// and without an active order, hooks and tool tips.

#include "tst_screenfixture.h"

#include "framework/base/frmbw.h"
#include "framework/base/pgbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/buttons/cntnav.h"

using namespace bw;
using bw::test::filltable;

namespace {

// "FP NL": First/Previous and Next/Last, upper case when enabled.
QString states(const cntnav &nav)
{
    // Lower case is 32 above upper case in ASCII, so a disabled First turns 'F' (70) into 'f'
    // (102). On the first of three rows the whole string is "fp NL".
    auto letter = [](const cmdbase *b, char c) { return QChar::fromLatin1(b->isEnabled() ? c : char(c + 32)); };
    return QString() + letter(nav.cmdFirst(), 'F') + letter(nav.cmdprevious(), 'P') + QLatin1Char(' ')
        + letter(nav.cmdnext(), 'N') + letter(nav.cmdlast(), 'L');
}

// Builds a form with one page that holds a text box and a navigator, both on the countries table.
// A ScreenDatabase must exist before it, because the constructor already opens and fills the
// table.
struct Screen {
    explicit Screen(int rows, const QString &order = QString())
    {
        QList<QVariantMap> list;
        // sort_seq runs against the order in which the rows are stored. With three rows, Country
        // 0, 1 and 2 get 3, 2 and 1, so an order on SORT_SEQ shows Country 2 first and Country 0
        // last.
        for (int i = 0; i < rows; ++i)
            list.append({{"ctry_cde", QStringLiteral("C%1").arg(i)}, {"country", QStringLiteral("Country %1").arg(i)},
                         {"sort_seq", rows - i}});
        form.opentables(QStringLiteral("countries"));
        cursor = filltable(*form.datasession(), QStringLiteral("countries"), list);
        if (!order.isEmpty())
            cursor->setOrder(order);
        // filltable went to the top before any order was set. Going there again puts the cursor on
        // the first row of the chosen order, which is Country 2 under SORT_SEQ.
        cursor->goTop();
        frame = new pgfbw(&form);
        page = frame->addpage(QStringLiteral("Details"));
        page->setCalias(QStringLiteral("countries"));
        name = new txtbw(page);
        name->setControlsource(QStringLiteral("countries.country"));
        nav = new cntnav(page);
        nav->setCcursor(QStringLiteral("countries"));
        // Some tests read the text box and the button states before any move, so the page has to
        // show the current row by now.
        page->refresh();
    }
    frmbw form;
    Cursor *cursor = nullptr;
    pgfbw *frame = nullptr;
    pgbw *page = nullptr;
    txtbw *name = nullptr;
    cntnav *nav = nullptr;
};

} // namespace

// Tests that need a table declare the ScreenDatabase before the Screen. Locals are destroyed in
// reverse, so the form goes before the database closes its sessions and store.
class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    void arrowsLookEnabledOnlyWhenEnabled();
    void naturalorder_data();
    void naturalorder();
    void lastthenprevious();
    void emptytable();
    void indexorderneedsonemorepress();
    void beforeskiprefuses();
    void withoutcursordoesnothing();
    void tooltips();
};

// The numbers are the directions navigate takes: 1 first, 2 previous, 3 next, 4 last. They run
// from left to right over three rows that start on Country 0.
void TestNavigator::naturalorder_data()
{
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("name");
    QTest::newRow("opened on the first row") << QList<int>{} << "fp NL" << "Country 0";
    QTest::newRow("next") << QList<int>{3} << "FP NL" << "Country 1";
    // Without an order, Next and Last go off as soon as the last row is reached. No extra press is
    // needed, unlike under an index.
    QTest::newRow("third row") << QList<int>{3, 3} << "FP nl" << "Country 2";
    QTest::newRow("past the end") << QList<int>{3, 3, 3} << "FP nl" << "Country 2";
    QTest::newRow("first") << QList<int>{4, 1} << "fp NL" << "Country 0";
    QTest::newRow("previous from first") << QList<int>{2} << "fp NL" << "Country 0";
}

// Calls navigate directly, so a move is tried even when its button is disabled. That is how the
// third Next in "past the end" gets through and must leave Country 2 current.
void TestNavigator::naturalorder()
{
    QFETCH(QList<int>, moves);
    test::ScreenDatabase db;
    Screen s(3);
    for (const int move : moves)
        s.nav->navigate(move);
    QTEST(states(*s.nav), "states");
    QTEST(s.name->text(), "name");
}

void TestNavigator::lastthenprevious()
{
    test::ScreenDatabase db;
    Screen s(3);
    s.nav->navigate(cntnav::Last);
    QVERIFY(s.nav->llastrec());
    QCOMPARE(states(*s.nav), QStringLiteral("FP nl"));
    s.nav->navigate(cntnav::Previous);
    QVERIFY(!s.nav->llastrec());
    // Next has to be enabled again here, since click() on a disabled button does nothing and the
    // text below would stay on Country 1.
    QCOMPARE(states(*s.nav), QStringLiteral("FP NL"));
    // Through the buttons, which hand the direction on in pnNav.
    s.nav->cmdnext()->click();
    QCOMPARE(s.name->text(), QStringLiteral("Country 2"));
}

// With no rows each direction must leave all four buttons disabled and the last-record flag set,
// including First and Previous.
void TestNavigator::emptytable()
{
    test::ScreenDatabase db;
    Screen s(0);
    for (const int move : {1, 2, 3, 4}) {
        s.nav->navigate(move);
        QCOMPARE(states(*s.nav), QStringLiteral("fp nl"));
        QVERIFY(s.nav->llastrec());
    }
}

// Under an index the navigator learns that it stands on an end only when a further press finds no
// row. From Country 2 two presses of Next reach Country 0 with all buttons still enabled, and the
// third stays there and turns Next and Last off. Previous behaves likewise at the top.
void TestNavigator::indexorderneedsonemorepress()
{
    test::ScreenDatabase db;
    Screen s(3, QStringLiteral("SORT_SEQ"));
    QCOMPARE(s.name->text(), QStringLiteral("Country 2"));
    QCOMPARE(states(*s.nav), QStringLiteral("FP NL"));
    s.nav->navigate(cntnav::Next);
    s.nav->navigate(cntnav::Next);
    QCOMPARE(s.name->text(), QStringLiteral("Country 0"));
    QCOMPARE(states(*s.nav), QStringLiteral("FP NL"));
    s.nav->navigate(cntnav::Next);
    QCOMPARE(s.name->text(), QStringLiteral("Country 0"));
    QCOMPARE(states(*s.nav), QStringLiteral("FP nl"));
    s.nav->navigate(cntnav::First);
    s.nav->navigate(cntnav::Next);
    s.nav->navigate(cntnav::Previous);
    QCOMPARE(states(*s.nav), QStringLiteral("FP NL"));
    s.nav->navigate(cntnav::Previous);
    QCOMPARE(s.name->text(), QStringLiteral("Country 2"));
    QCOMPARE(states(*s.nav), QStringLiteral("fp NL"));
}

void TestNavigator::beforeskiprefuses()
{
    test::ScreenDatabase db;
    Screen s(3);
    int after = 0;
    // The slot answers through the pointer, and false must stop both the move and afterskip. The
    // connection is kept so that it can be removed before the second slot, which writes the same
    // flag, is added.
    const auto refuse = connect(s.nav, &cntnav::beforeskip, this, [](bool *proceed) { *proceed = false; });
    connect(s.nav, &cntnav::afterskip, this, [&after] { ++after; });
    s.nav->navigate(cntnav::Next);
    QCOMPARE(s.cursor->recno(), 1);
    QCOMPARE(after, 0);
    disconnect(refuse);
    connect(s.nav, &cntnav::beforeskip, this, [&s](bool *proceed) { *proceed = s.page->checkforchanges(); });
    // An unsaved edit makes checkforchanges ask. The answer is queued before the move because the
    // question comes up inside navigate. No lets the move go on to record 2, and nothing may stay
    // pending.
    s.cursor->setValue(QStringLiteral("country"), QStringLiteral("Changed"));
    db.prompter().queue(Answer::No);
    s.nav->navigate(cntnav::Next);
    QCOMPARE(db.prompter().asked().size(), 1);
    QCOMPARE(s.cursor->recno(), 2);
    QCOMPARE(after, 1);
    QVERIFY(!s.cursor->hasPending());
}

// The navigator is pointed at a cursor that is not open while the page keeps its own. Last must
// then neither move the countries cursor nor set the flag.
void TestNavigator::withoutcursordoesnothing()
{
    test::ScreenDatabase db;
    Screen s(3);
    s.nav->setCcursor(QStringLiteral("nosuch"));
    QVERIFY(!s.nav->checkcursor());
    s.nav->navigate(cntnav::Last);
    QCOMPARE(s.cursor->recno(), 1);
    QVERIFY(!s.nav->llastrec());
}

void TestNavigator::tooltips()
{
    cntnav nav;
    QCOMPARE(nav.cmdFirst()->toolTip(), QStringLiteral("Move to the first record"));
    // The entity takes the place of the default word "record" in buttons that already exist, so
    // setting it has to rewrite their tips.
    nav.setCentity(QStringLiteral("session"));
    QCOMPARE(nav.cmdprevious()->toolTip(), QStringLiteral("Move to the previous session"));
    QCOMPARE(nav.cmdnext()->toolTip(), QStringLiteral("Move to the next session"));
    QCOMPARE(nav.cmdlast()->toolTip(), QStringLiteral("Move to the last session"));
}

namespace {
// True when some pixel of the button's picture, as drawn in that state, is
// plainly coloured rather than grey.
bool colouredpicture(const cmdbase *button, QIcon::Mode mode)
{
    const QImage image = button->icon().pixmap(button->iconSize(), mode).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey has saturation 0, and mostly transparent edge pixels are passed over. RGB
            // 200,100,100 has a saturation of about 127 and counts as coloured, while 200,110,110
            // with about 114 does not.
            if (c.alpha() > 128 && c.hsvSaturation() > 120)
                return true;
        }
    // An empty image ends here too, so a missing icon would pass as grey. The caller therefore
    // checks for a null icon and for colour in the normal state first.
    return false;
}
} // namespace

void TestNavigator::arrowsLookEnabledOnlyWhenEnabled()
{
    test::ScreenDatabase db;
    Screen s(3);
    s.form.show();
    s.nav->navigate(2);
    QCOMPARE(states(*s.nav), QStringLiteral("fp NL"));
    // Both pictures of each button are drawn whatever its present state, so the enabled Next is
    // also checked for its grey look.
    for (const cmdbase *b : {s.nav->cmdFirst(), s.nav->cmdprevious(), s.nav->cmdnext(), s.nav->cmdlast()}) {
        QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        QVERIFY2(colouredpicture(b, QIcon::Normal), qPrintable(b->objectName()));
        QVERIFY2(!colouredpicture(b, QIcon::Disabled), qPrintable(b->objectName()));
    }
}

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
