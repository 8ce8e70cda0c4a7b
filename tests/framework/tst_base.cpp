// Display modes on every kind of control, applied on refresh; anchoring
// and minimum size of forms.

#include "framework/base/cbobw.h"
#include "framework/base/displaymode.h"
#include "framework/base/edtbw.h"
#include "framework/base/frmbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/controls/cboampm.h"
#include "framework/controls/txttime.h"
#include "framework/lookup/cboaed.h"
#include "framework/app/appvalues.h"
#include "framework/toolbar/xtbr.h"

#include "data/session/datasession.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

using namespace bw;

namespace {

// The test tables store a kind as an int and makecontrol takes it back as the enum, so the number
// also appears in the row names: "kind2 D" is a TimeBox in mode D. The first three kinds share one
// table of expected looks, the last three another.
enum Kind { TextBox, EditBox, TimeBox, Combo, LookupCombo, AmPm };

// The form passed in becomes the parent and so owns the control; callers don't delete it. The
// switch has no default, which lets a compiler warn when a kind is added to the enum without a
// case here.
QWidget *makecontrol(Kind kind, QWidget *form)
{
    switch (kind) {
    case TextBox:
        return new txtbw(form);
    case EditBox:
        return new edtbw(form);
    case TimeBox:
        return new txttime(form);
    case Combo:
        return new cbobw(form);
    case LookupCombo:
        return new cboaed(form);
    case AmPm:
        return new cboampm(form);
    }
    return nullptr;
}

// Asks the Qt base class, so one check serves the single-line and the multi-line controls. A
// widget that matches neither cast reports false, which is why the combo rows expect false even in
// modes R and H, where the combo is disabled instead.
bool readonly(const QWidget *w)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->isReadOnly();
    return false;
}

// A QPlainTextEdit draws its text in a viewport, a child widget with a cursor of its own, so the
// pointer seen over the text has to be read there and not from the edit itself.
Qt::CursorShape pointer(const QWidget *w)
{
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->viewport()->cursor().shape();
    return w->cursor().shape();
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestBase : public QObject {
    Q_OBJECT
private slots:
    void looks_data();
    void looks();
    void emptymodeleavesthelookalone_data();
    void emptymodeleavesthelookalone();
    void directlyhiddencontrolcomesback();
    void combofindskey_data();
    void combofindskey();
    void buttonmodes_data();
    void buttonmodes();
    void formkeepsdesignedsizeasminimum();
    void childwindowrefreshesthetoolbar();
};

namespace {
// Takes the place of the application's toolbar and counts refresh requests instead of carrying
// them out, so a test can see that one was made.
class CountingToolbar : public xtbr {
public:
    CountingToolbar() : xtbr(QStringLiteral("Main")) {}
    void refreshtoolbar() override { ++refreshes; }
    int refreshes = 0;
};
} // namespace

// Builds 48 rows: three text kinds and three combo kinds, each in eight modes. The arrow column
// says whether the pointer is the arrow; where it is false, the actual shape is left open.
void TestBase::looks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("arrow");
    QTest::addColumn<bool>("intab");
    QTest::addColumn<bool>("readonly");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");

    const QColor white(255, 255, 255), light(192, 192, 192), dark(128, 128, 128), black(0, 0, 0);
    struct TextRow {
        const char *mode;
        QColor back, text;
        bool arrow, intab, ro, enabled, visible;
    };
    // For text controls R and H lock the text but leave the control enabled; D is the one mode
    // that disables it. S keeps the control editable and in the tab order although it is drawn
    // white on dark.
    const QList<TextRow> textRows = {
        {"O", white, black, false, true, false, true, true},
        {"M", white, black, false, true, false, true, true},
        {"S", dark, white, true, true, false, true, true},
        {"R", light, black, true, false, true, true, true},
        {"H", light, black, true, false, true, true, false},
        {"D", dark, light, true, false, false, false, true},
        {"E", white, black, false, true, false, true, true},
        {"Q", white, black, false, true, false, true, true},
    };
    for (const Kind kind : {TextBox, EditBox, TimeBox}) {
        for (const TextRow &r : textRows) {
            QTest::addRow("kind%d %s", int(kind), r.mode) << int(kind) << QString::fromLatin1(r.mode) << r.back
                                                         << r.text << r.arrow << r.intab << r.ro << r.enabled
                                                         << r.visible;
        }
    }
    // A combo's normal pointer is the arrow itself.
    const QList<TextRow> comboRows = {
        {"O", white, black, true, true, false, true, true},
        {"M", white, black, true, true, false, true, true},
        {"S", dark, white, true, true, false, false, true},
        {"R", light, black, true, false, false, false, true},
        {"H", light, black, true, false, false, false, false},
        {"D", white, black, true, true, false, true, true},
        {"E", white, black, true, true, false, true, true},
        {"x", white, black, true, true, false, true, true},
    };
    // The combo rows expect no read-only state: S, R and H disable the control instead. D gives a
    // combo the same look as O, and so does the unknown letter x.
    for (const Kind kind : {Combo, LookupCombo, AmPm}) {
        for (const TextRow &r : comboRows) {
            QTest::addRow("kind%d %s", int(kind), r.mode) << int(kind) << QString::fromLatin1(r.mode) << r.back
                                                         << r.text << r.arrow << r.intab << r.ro << r.enabled
                                                         << r.visible;
        }
    }
}

void TestBase::looks()
{
    QFETCH(int, kind);
    QFETCH(QString, mode);
    frmbw form;
    auto *layout = new QVBoxLayout(&form);
    QWidget *control = makecontrol(Kind(kind), &form);
    layout->addWidget(control);
    form.show();
    // Start from another look, so that every property is really set; S
    // keeps the tab order and editability it finds.
    const bool keeps = mode == QLatin1String("S") || mode == QLatin1String("D");
    // Mode R on a txtbw, for example, starts from D, dark and disabled, so the second refresh has
    // to enable it again and turn the background to 192, 192, 192. D itself starts from O, because
    // going from D to D would prove nothing.
    control->setProperty("cobjmode", keeps ? QStringLiteral("O") : QStringLiteral("D"));
    // A mode takes effect at the refresh. Without this call the next property value would just
    // replace this one and the starting look would never be applied.
    form.refresh();
    control->setProperty("cobjmode", mode);
    form.refresh();

    QTEST(displaymode::background(control), "back");
    QTEST(displaymode::foreground(control), "text");
    QFETCH(bool, arrow);
    QCOMPARE(pointer(control) == Qt::ArrowCursor, arrow);
    QTEST(control->focusPolicy() == Qt::StrongFocus, "intab");
    QTEST(readonly(control), "readonly");
    QTEST(control->isEnabled(), "enabled");
    QTEST(control->isVisible(), "visible");
}

// An empty mode splits the controls in two: txttime and cboaed keep whatever look they have, the
// others are treated as if the mode were O.
void TestBase::emptymodeleavesthelookalone_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("leftalone");
    QTest::newRow("txtbw looks like O") << int(TextBox) << false;
    QTest::newRow("edtbw looks like O") << int(EditBox) << false;
    QTest::newRow("txttime left alone") << int(TimeBox) << true;
    QTest::newRow("cbobw looks like O") << int(Combo) << false;
    QTest::newRow("cboampm looks like O") << int(AmPm) << false;
    QTest::newRow("cboaed left alone") << int(LookupCombo) << true;
}

// One flag decides both checks. The control first takes the light background of mode R and is then
// hidden by hand. If the empty mode counts as O, the refresh makes it white and visible again; if
// it is left alone, it stays light and hidden.
void TestBase::emptymodeleavesthelookalone()
{
    QFETCH(int, kind);
    QFETCH(bool, leftalone);
    frmbw form;
    auto *layout = new QVBoxLayout(&form);
    QWidget *control = makecontrol(Kind(kind), &form);
    layout->addWidget(control);
    form.show();
    control->setProperty("cobjmode", QStringLiteral("R"));
    form.refresh();
    control->setProperty("cobjmode", QString());
    control->hide();
    form.refresh();
    QCOMPARE(displaymode::background(control) == QColor(192, 192, 192), leftalone);
    QCOMPARE(control->isVisible(), !leftalone);
}

// The mode, not the widget's own state, decides what a refresh leaves behind. The first half shows
// that D disables a text box but not a combo, and that O brings the text box back.
void TestBase::directlyhiddencontrolcomesback()
{
    frmbw form;
    auto *layout = new QVBoxLayout(&form);
    auto *text = new txtbw(&form);
    auto *combo = new cbobw(&form);
    layout->addWidget(text);
    layout->addWidget(combo);
    form.show();
    text->setCobjmode(QStringLiteral("D"));
    combo->setCobjmode(QStringLiteral("D"));
    form.refresh();
    QVERIFY(!text->isEnabled());
    QVERIFY2(combo->isEnabled(), "a combo in mode D looks like O");
    text->setCobjmode(QStringLiteral("O"));
    form.refresh();
    QVERIFY(text->isEnabled());

    // The mode is still O from the last refresh. The control must come back all the same, so a
    // refresh has to apply the mode even when it has not changed since the last one.
    text->hide();
    text->setDisabled(true);
    form.refresh();
    QVERIFY(text->isVisible());
    QVERIFY(text->isEnabled());
}

// Keys match across types and padding: the text " 5" finds the number 5 at index 0, and the number
// 7 finds the text "7 " at index 1. Key 5 stands at indexes 0 and 2, and the first wins. An
// invalid QVariant matches the item whose key is invalid too. A key that is not in the list gives
// index -1 and empty text.
void TestBase::combofindskey_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::newRow("number as text, padded") << QVariant(QStringLiteral(" 5")) << 0 << "Five";
    QTest::newRow("padded text as number") << QVariant(7) << 1 << "Seven";
    QTest::newRow("first of equal keys") << QVariant(5LL) << 0 << "Five";
    QTest::newRow("blank meets blank") << QVariant() << 3 << "None";
    QTest::newRow("missing") << QVariant(99) << -1 << "";
}

void TestBase::combofindskey()
{
    QFETCH(QVariant, key);
    QFETCH(int, index);
    QFETCH(QString, shown);
    cbobw combo;
    combo.setrowsource([] {
        return QList<ComboItem>{{QStringLiteral("Five"), 5}, {QStringLiteral("Seven"), QStringLiteral("7 ")},
                                {QStringLiteral("Again five"), 5}, {QStringLiteral("None"), QVariant()}};
    });
    // The list is already filled here, with no refresh or requery in between, so setting the row
    // source loads it at once.
    QCOMPARE(combo.count(), 4);
    combo.setValue(key);
    QCOMPARE(combo.currentIndex(), index);
    QCOMPARE(combo.currentText(), shown);
    // Loading the list again has to find the same row by its key. For key 5 that is index 0 again,
    // not the second five at index 2.
    if (index >= 0) {
        combo.requery();
        QCOMPARE(combo.currentIndex(), index);
    }
}

// The last column is the mode read back after the refresh. Buttons know E, D and H; S, M, an empty
// mode and an unknown letter all end as E. A hidden button is expected to be disabled as well,
// unlike a hidden text box.
void TestBase::buttonmodes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("after");
    QTest::newRow("E") << "E" << true << true << "E";
    QTest::newRow("D") << "D" << false << true << "D";
    QTest::newRow("H") << "H" << false << false << "H";
    QTest::newRow("S") << "S" << true << true << "E";
    QTest::newRow("M") << "M" << true << true << "E";
    QTest::newRow("empty") << "" << true << true << "E";
    QTest::newRow("unknown") << "Z" << true << true << "E";
}

void TestBase::buttonmodes()
{
    QFETCH(QString, mode);
    frmbw form;
    auto *layout = new QVBoxLayout(&form);
    auto *save = new cmdbase(ButtonRole::Save, &form);
    layout->addWidget(save);
    form.show();
    save->setCobjmode(mode);
    form.refresh();
    QTEST(save->isEnabled(), "enabled");
    QTEST(save->isVisible(), "visible");
    QTEST(save->cobjmode(), "after");
}

void TestBase::formkeepsdesignedsizeasminimum()
{
    frmbw form;
    auto *layout = new QVBoxLayout(&form);
    auto *text = new txtbw(&form);
    auto *edit = new edtbw(&form);
    layout->addWidget(text);
    layout->addWidget(edit);
    // The size set before the first show counts as the designed size, and the form takes it as its
    // minimum. Resizing after the show would leave another minimum.
    form.resize(300, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.minimumSize(), QSize(300, 200));
    const int textHeight = text->height();
    const int textWidth = text->width();
    const int editHeight = edit->height();
    form.resize(600, 400);
    // The wait lets the layout settle at the new size before the heights are read. Of the extra
    // 200 pixels of height the single-line box takes none; the multi-line edit grows.
    QTRY_VERIFY(text->width() > textWidth);
    QCOMPARE(text->height(), textHeight);
    QVERIFY(edit->height() > editHeight);
}

void TestBase::childwindowrefreshesthetoolbar()
{
    CountingToolbar toolbar;
    app::setOtoolbar(&toolbar);
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto *one = new frmbw;
    // The second form is given the first one's data session and so shares it, while the first
    // reports that its session is its own.
    auto *two = new frmbw(nullptr, one->datasession());
    QVERIFY(!one->sharessession());
    QVERIFY(two->sharessession());
    QCOMPARE(two->datasession(), one->datasession());
    QMdiSubWindow *first = area.addSubWindow(one);
    QMdiSubWindow *second = area.addSubWindow(two);
    first->show();
    second->show();
    // Showing the windows may already have refreshed the toolbar, so the test compares with the
    // count at this point and not with zero. The second window was shown last, so the first is
    // activated first to make a real change.
    const int before = toolbar.refreshes;
    area.setActiveSubWindow(first);
    QTRY_VERIFY(toolbar.refreshes > before);
    const int again = toolbar.refreshes;
    area.setActiveSubWindow(second);
    QTRY_VERIFY(toolbar.refreshes > again);
    QVERIFY(!one->ismodal());
    // The toolbar is a local object, so the application must let go of its pointer before the
    // function returns.
    app::setOtoolbar(nullptr);
}

QTEST_MAIN(TestBase)
#include "tst_base.moc"
