// Every registered screen worked from the keyboard: Tab reaches each
// visible, enabled control a user types into or presses, each control Tab
// stops at tells a screen reader what it is (its caption: the label whose
// buddy it is, a button's text), and Tab goes through a page as it reads.
//
// The reading order: the form laid out at the size it opens with, top to
// bottom, and left to right along a row (two controls whose heights
// overlap by at least half the lower one share a row). A control inside a
// container (a group box, a frame, a navigator, a page) counts by its
// container's place; inside the container the same rule holds. A form
// whose order differs lists its <tabstops> in that order. A page frame is
// listed only last if at all, and a control above it is never followed by
// one on its pages: Qt then moves the pages' controls ahead of the frame's
// tabs (the order the form makes its controls in, its layout's, keeps
// them right).

#include "../scheduling/schedfixture.h"
#include "../scheduling/screenhelper.h"
#include "lookupdialogsources.h"

#include "framework/base/xfrm.h"
#include "framework/launcher/launcher.h"
#include "output/designer/frmreportdesigner.h"
#include "output/email/frmemail.h"
#include "output/email/frmemailsettings.h"
#include "shell/app/components.h"
#include "shell/help/frmreleasenotes.h"
#include "shell/maint/frmdbcmaint.h"
#include "shell/maint/frmreindex.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace bw;

namespace {

QString describe(const QWidget *w)
{
    QString text = QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->text().isEmpty())
        text += QStringLiteral(" (") + button->text() + u')';
    return text;
}

// A part of a control made of parts (the edit of a combo or spin box, the
// viewport and scroll bars of a grid, the scroll buttons of a tab bar):
// the control itself is what a user meets.
bool insideAControl(const QWidget *w, const QWidget *screen)
{
    for (const QWidget *p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTabBar *>(p)
            || qobject_cast<const QTextEdit *>(p) || qobject_cast<const QPlainTextEdit *>(p))
            return true;
    return false;
}

// A control Tab need not stop at: one a user cannot change (a read-only
// box shows a value the screen keeps), or a part of a control whose focus
// goes to another of its parts (the arrow of a date control, opened from
// its box with F4).
bool passedByTab(const QWidget *w, const QWidget *screen, const QList<QWidget *> &chain)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w); edit && edit->isReadOnly())
        return true;
    if (const auto *edit = qobject_cast<const QTextEdit *>(w); edit && edit->isReadOnly())
        return true;
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w); edit && edit->isReadOnly())
        return true;
    for (const QWidget *p = w->parentWidget(); p && p != screen; p = p->parentWidget()) {
        const QWidget *target = p;
        while (target->focusProxy())
            target = target->focusProxy();
        if (target != p && target != w && chain.contains(const_cast<QWidget *>(target)))
            return true;
    }
    return false;
}

bool inputControl(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w)
        || (qobject_cast<const QAbstractSlider *>(w) && !qobject_cast<const QScrollBar *>(w));
}

// The widgets Tab stops at inside `screen`, in their order: what
// QWidget::focusNextPrevChild walks.
QList<QWidget *> tabChain(QWidget *screen)
{
    QList<QWidget *> chain;
    QWidget *w = screen;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == screen)
            break;
        if (screen->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && w->isVisibleTo(screen) && w->isEnabled() && !w->focusProxy())
            chain.append(w);
    }
    return chain;
}

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QWidget *proxied(QWidget *w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

// What fails on the page now shown: "control: why".
QStringList faultsShown(QWidget *screen)
{
    QStringList faults;
    const QList<QWidget *> chain = tabChain(screen);
    for (QWidget *w : chain)
        if (accessibleName(w).isEmpty())
            faults << describe(w) + QStringLiteral(": no accessible name (set the buddy of its label)");
    const QList<QWidget *> all = screen->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!inputControl(w) || !w->isVisibleTo(screen) || !w->isEnabled() || insideAControl(w, screen)
            || passedByTab(w, screen, chain))
            continue;
        if (qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            continue; // the child window's own title buttons
        const QWidget *target = proxied(w);
        bool reached = chain.contains(target);
        for (QWidget *stop : chain)
            reached = reached || w->isAncestorOf(stop);
        if (!reached)
            faults << describe(w) + QStringLiteral(": not reached by Tab");
    }
    return faults;
}

// The widgets that hold `w`, nearest first (across windows too: a
// control may sit in a window of its own on the form).
QList<QWidget *> holders(QWidget *w)
{
    QList<QWidget *> list;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        list.append(p);
    return list;
}

// The widget among `w` and its holders whose parent is `container`.
QWidget *childHolding(QWidget *container, QWidget *w)
{
    while (w->parentWidget() != container)
        w = w->parentWidget();
    return w;
}

// Whether `a` comes before `b` when the form is read (see above): both are
// placed by the children of their nearest common container that hold
// them; a control that holds another comes before it.
bool readsBefore(QWidget *a, QWidget *b)
{
    const QList<QWidget *> aHolders = holders(a);
    const QList<QWidget *> bHolders = holders(b);
    if (bHolders.contains(a))
        return true;
    if (aHolders.contains(b))
        return false;
    const auto common = std::find_if(aHolders.cbegin(), aHolders.cend(),
                                     [&](QWidget *p) { return bHolders.contains(p); });
    if (common == aHolders.cend())
        return false;
    const QRect ra = childHolding(*common, a)->geometry();
    const QRect rb = childHolding(*common, b)->geometry();
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
    const bool oneRow = overlap * 2 >= std::min(ra.height(), rb.height());
    if (!oneRow)
        return ra.top() < rb.top();
    return ra.left() < rb.left();
}

// The stops that order is checked on: what a user meets (a page frame's
// tabs among them, above its pages), not the parts of a control.
QList<QWidget *> orderedStops(QWidget *screen)
{
    QList<QWidget *> stops;
    for (QWidget *w : tabChain(screen))
        if (!insideAControl(w, screen))
            stops.append(w);
    return stops;
}

// "a before b" for each step of Tab that goes back in the reading order.
// The chain is a ring: it is read from the stop that comes first.
QStringList orderFaultsShown(QWidget *screen)
{
    QList<QWidget *> stops = orderedStops(screen);
    if (stops.size() < 2)
        return {};
    const auto first = std::min_element(stops.begin(), stops.end(), readsBefore);
    std::rotate(stops.begin(), first, stops.end());
    QStringList faults;
    for (qsizetype i = 1; i < stops.size(); ++i)
        if (readsBefore(stops[i], stops[i - 1]))
            faults << QStringLiteral("Tab goes from %1 to %2, which comes before it in the layout")
                          .arg(describe(stops[i - 1]), describe(stops[i]));
    return faults;
}

// The page shown: the current tab of each visible page frame.
QString pageShown(QWidget *screen)
{
    QStringList pages;
    for (QTabWidget *frame : screen->findChildren<QTabWidget *>())
        if (frame->isVisibleTo(screen) && frame->currentIndex() >= 0)
            pages << QStringLiteral("page \"%1\"").arg(frame->tabText(frame->currentIndex()));
    return pages.isEmpty() ? QString() : pages.join(QStringLiteral(", ")) + QStringLiteral(": ");
}

// Everything that fails on the page shown, named by its page.
QStringList allFaultsShown(QWidget *screen)
{
    const QString page = pageShown(screen);
    QStringList faults;
    for (const QString &fault : faultsShown(screen) + orderFaultsShown(screen))
        faults << page + fault;
    return faults;
}

QStringList faultsOnEveryPage(QWidget *screen)
{
    QStringList faults = allFaultsShown(screen);
    const QList<QTabWidget *> frames = screen->findChildren<QTabWidget *>();
    for (QTabWidget *frame : frames) {
        if (!frame->isVisibleTo(screen))
            continue;
        const int start = frame->currentIndex();
        for (int i = 0; i < frame->count(); ++i) {
            if (i == start || !frame->isTabEnabled(i))
                continue;
            frame->setCurrentIndex(i);
            QCoreApplication::processEvents();
            faults << allFaultsShown(screen);
        }
        frame->setCurrentIndex(start);
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace

class tst_tabchain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { components::registerScreens(); }
    void everyScreen_data();
    void everyScreen();
    void everyLookupDialog();
    void everyOtherWindow_data();
    void everyOtherWindow();
    void faultsAreFound();
    void orderFaultsAreFound();
    void pageTabsComeFirst();
    void readingOrder_data();
    void readingOrder();
};

void tst_tabchain::everyScreen_data()
{
    QTest::addColumn<QString>("screen");
    const QStringList names = Launcher::instance().registeredScreens();
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void tst_tabchain::everyScreen()
{
    QFETCH(QString, screen);
    test::StudioData data;
    QVERIFY(data.ready());
    ScopedScriptedPrompter prompter;
    Launcher &launcher = Launcher::instance();
    QWidget *form = launcher.doform(screen);
    QVERIFY2(form, qPrintable(screen));
    QCoreApplication::processEvents();
    const QStringList faults = faultsOnEveryPage(form);
    launcher.drop(screen);
    QVERIFY2(faults.isEmpty(), qPrintable(screen + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "))));
}

// The dialogs a combo's Add and Edit open over its table.
void tst_tabchain::everyLookupDialog()
{
    test::StudioData data;
    QVERIFY(data.ready());
    ScopedScriptedPrompter prompter;
    DataSession ds;
    for (const QString &name : Launcher::instance().lookupDialogs()) {
        QString error;
        const QStringList faults = test::lookInLookupDialog(ds, name, faultsOnEveryPage, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "))));
    }
}

using WindowMaker = std::function<std::unique_ptr<QWidget>(const QString &folder)>;
Q_DECLARE_METATYPE(WindowMaker)

// The windows a menu or a screen opens without the launcher.
void tst_tabchain::everyOtherWindow_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("frmdbcmaint") << WindowMaker([](const QString &) { return std::make_unique<frmdbcmaint>(); });
    QTest::newRow("frmreindex") << WindowMaker([](const QString &) {
        return std::make_unique<frmreindex>(QList<ReindexChoice>{{QStringLiteral("client")}, {QStringLiteral("sess")}});
    });
    QTest::newRow("frmreleasenotes") << WindowMaker([](const QString &folder) {
        return std::make_unique<frmreleasenotes>(folder + QStringLiteral("/release_notes.txt"));
    });
    QTest::newRow("frmemail") << WindowMaker([](const QString &) { return std::make_unique<output::frmemail>(); });
    QTest::newRow("frmemailsettings")
        << WindowMaker([](const QString &) { return std::make_unique<output::frmemailsettings>(); });
    QTest::newRow("frmreportdesigner") << WindowMaker([](const QString &folder) {
        return std::make_unique<output::frmreportdesigner>(folder + QStringLiteral("/custom"),
                                                          folder + QStringLiteral("/reports"));
    });
}

void tst_tabchain::everyOtherWindow()
{
    QFETCH(WindowMaker, make);
    test::StudioData data;
    QVERIFY(data.ready());
    ScopedScriptedPrompter prompter;
    QTemporaryDir dir;
    const std::unique_ptr<QWidget> window = make(dir.path());
    window->show();
    QCoreApplication::processEvents();
    const QStringList faults = faultsOnEveryPage(window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(":\n  ")
                                          + faults.join(QStringLiteral("\n  "))));
}

// A caption without its buddy and a control Tab skips are both told.
void tst_tabchain::faultsAreFound()
{
    QWidget form;
    auto *caption = new QLabel(QStringLiteral("Client:"), &form);
    auto *named = new QLineEdit(&form);
    named->setObjectName(QStringLiteral("txtNamed"));
    caption->setBuddy(named);
    auto *anonymous = new QLineEdit(&form);
    anonymous->setObjectName(QStringLiteral("txtAnonymous"));
    auto *skipped = new QCheckBox(QStringLiteral("Billable"), &form);
    skipped->setObjectName(QStringLiteral("chkSkipped"));
    skipped->setFocusPolicy(Qt::NoFocus);
    auto *button = new QPushButton(QStringLiteral("&Save"), &form);
    button->setObjectName(QStringLiteral("cmdSave"));
    auto *layout = new QVBoxLayout(&form);
    for (QWidget *w : std::initializer_list<QWidget *>{caption, named, anonymous, skipped, button})
        layout->addWidget(w);
    form.show();
    QCOMPARE(accessibleName(named), QStringLiteral("Client:"));
    QCOMPARE(accessibleName(button), QStringLiteral("Save"));
    QCOMPARE(faultsShown(&form),
             QStringList({QStringLiteral("QLineEdit \"txtAnonymous\": no accessible name (set the buddy of its label)"),
                          QStringLiteral("QCheckBox \"chkSkipped\" (Billable): not reached by Tab")}));
}

// Two rows; the second holds a group beside a notes box, so the group's
// controls come before the notes box, and the button under both comes
// last. A step back in that order names both of its controls.
void tst_tabchain::orderFaultsAreFound()
{
    QWidget form;
    auto *name = new QLineEdit(&form);
    name->setObjectName(QStringLiteral("txtName"));
    auto *phone = new QLineEdit(&form);
    phone->setObjectName(QStringLiteral("txtPhone"));
    auto *address = new QGroupBox(QStringLiteral("Address"), &form);
    auto *street = new QLineEdit(address);
    street->setObjectName(QStringLiteral("txtStreet"));
    auto *city = new QLineEdit(address);
    city->setObjectName(QStringLiteral("txtCity"));
    auto *inGroup = new QVBoxLayout(address);
    inGroup->addWidget(street);
    inGroup->addWidget(city);
    auto *notes = new QPlainTextEdit(&form);
    notes->setObjectName(QStringLiteral("edtNotes"));
    auto *save = new QPushButton(QStringLiteral("&Save"), &form);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto *grid = new QGridLayout(&form);
    grid->addWidget(name, 0, 0);
    grid->addWidget(phone, 0, 1);
    grid->addWidget(address, 1, 0);
    grid->addWidget(notes, 1, 1);
    grid->addWidget(save, 2, 1);
    form.resize(400, 300);
    form.show();
    QCoreApplication::processEvents();
    QCOMPARE(orderFaultsShown(&form), QStringList());

    QWidget::setTabOrder(phone, notes);
    QCOMPARE(orderFaultsShown(&form),
             QStringList({QStringLiteral("Tab goes from QPlainTextEdit \"edtNotes\" to QLineEdit \"txtStreet\", which "
                                         "comes before it in the layout")}));
    QWidget::setTabOrder(notes, street);
    QWidget::setTabOrder(city, notes);
    QCOMPARE(orderFaultsShown(&form), QStringList());
}

// A frame's tabs are read above its page: a tab order from a control
// above the frame straight to one on the page leaves them behind.
void tst_tabchain::pageTabsComeFirst()
{
    QWidget form;
    auto *header = new QLineEdit(&form);
    header->setObjectName(QStringLiteral("txtHeader"));
    auto *frame = new QTabWidget(&form);
    auto *page = new QWidget;
    auto *onPage = new QLineEdit(page);
    onPage->setObjectName(QStringLiteral("txtOnPage"));
    (new QVBoxLayout(page))->addWidget(onPage);
    frame->addTab(page, QStringLiteral("Details"));
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(header);
    layout->addWidget(frame);
    form.show();
    QCoreApplication::processEvents();
    QCOMPARE(orderFaultsShown(&form), QStringList());

    QWidget::setTabOrder(header, onPage);
    QCOMPARE(orderFaultsShown(&form),
             QStringList({QStringLiteral("Tab goes from QLineEdit \"txtOnPage\" to QTabBar \"qt_tabwidget_tabbar\", "
                                         "which comes before it in the layout")}));
}

// Along one row a control may sit a little lower than the one before it.
void tst_tabchain::readingOrder_data()
{
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    QTest::addColumn<bool>("before");
    QTest::newRow("one row, left first") << QRect(0, 0, 100, 24) << QRect(110, 0, 80, 30) << true;
    QTest::newRow("one row, right first") << QRect(110, 0, 100, 24) << QRect(0, 0, 100, 24) << false;
    QTest::newRow("a little lower, left") << QRect(110, 0, 100, 24) << QRect(0, 6, 100, 24) << false;
    QTest::newRow("a row lower, left") << QRect(110, 0, 100, 24) << QRect(0, 20, 100, 24) << true;
    QTest::newRow("beside a tall box") << QRect(0, 60, 100, 24) << QRect(110, 0, 200, 120) << true;
    QTest::newRow("under a tall box") << QRect(110, 0, 200, 120) << QRect(0, 130, 100, 24) << true;
}

void tst_tabchain::readingOrder()
{
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    QFETCH(bool, before);
    QWidget form;
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    a->setGeometry(first);
    b->setGeometry(second);
    QCOMPARE(readsBefore(a, b), before);
    QCOMPARE(readsBefore(b, a), !before);
}

QTEST_MAIN(tst_tabchain)
#include "tst_tabchain.moc"
