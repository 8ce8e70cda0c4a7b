// Every registered screen worked from the keyboard: Tab reaches each
// visible, enabled control a user types into or presses, and each control
// Tab stops at tells a screen reader what it is (its caption: the label
// whose buddy it is, a button's text).

#include "../scheduling/schedfixture.h"
#include "../scheduling/screenhelper.h"
#include "lookupdialogsources.h"

#include "framework/base/xfrm.h"
#include "framework/launcher/launcher.h"
#include "shell/app/components.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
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
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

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

QStringList faultsOnEveryPage(QWidget *screen)
{
    QStringList faults = faultsShown(screen);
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
            for (const QString &fault : faultsShown(screen))
                faults << QStringLiteral("page \"%1\": %2").arg(frame->tabText(i), fault);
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
    void faultsAreFound();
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

QTEST_MAIN(tst_tabchain)
#include "tst_tabchain.moc"
