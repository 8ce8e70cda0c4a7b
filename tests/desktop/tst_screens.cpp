#include "desktopfixture.h"
#include "visiblecontrols.h"

#include <QTabWidget>
#include <QtTest>

using namespace bw;
using namespace bw::test;

// Every screen the launcher can open, in a real child window of the main
// window: at its designed size, maximised and at the smallest size it
// allows, with the main window maximised and at its default size.
// On every page of the screen each visible control must be in view and
// reachable.
class tst_screens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyScreenFits_data();
    void everyScreenFits();
};

void tst_screens::initTestCase()
{
    components::registerScreens();
    QVERIFY(!Launcher::instance().registeredScreens().isEmpty());
}

void tst_screens::everyScreenFits_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("mainMaximised");
    QTest::addColumn<QString>("state");
    const QStringList screens = Launcher::instance().registeredScreens();
    for (const QString &screen : screens) {
        for (bool mainMaximised : {true, false}) {
            for (const char *state : {"designed", "maximised", "minimum"}) {
                const QString row = QStringLiteral("%1, main window %2, %3")
                                        .arg(screen, mainMaximised ? QStringLiteral("maximised") : QStringLiteral("at its default size"),
                                             QLatin1String(state));
                QTest::newRow(qPrintable(row)) << screen << mainMaximised << QString::fromLatin1(state);
            }
        }
    }
}

namespace {

QStringList faultsOnEveryPage(QMdiSubWindow *sub)
{
    QStringList faults = faultsOf(sub);
    const QList<QTabWidget *> frames = sub->findChildren<QTabWidget *>();
    for (QTabWidget *frame : frames) {
        if (!frame->isVisible())
            continue;
        const int start = frame->currentIndex();
        for (int i = 0; i < frame->count(); ++i) {
            if (i == start || !frame->isTabEnabled(i))
                continue;
            frame->setCurrentIndex(i);
            DesktopProgram::settle(100);
            for (const QString &fault : faultsOf(sub))
                faults << QStringLiteral("page \"%1\": %2").arg(frame->tabText(i), fault);
        }
        frame->setCurrentIndex(start);
    }
    return faults;
}

} // namespace

void tst_screens::everyScreenFits()
{
    QFETCH(QString, screen);
    QFETCH(bool, mainMaximised);
    QFETCH(QString, state);
    DesktopProgram program;
    QVERIFY(program.ok());
    frmmain *main = program.main();
    if (!mainMaximised) {
        main->showNormal();
        DesktopProgram::settle();
        main->resize(frmmain::DefaultSize);
        DesktopProgram::settle(500);
        QVERIFY(!main->isMaximized());
    }
    QWidget *opened = doform(screen);
    QVERIFY2(opened, qPrintable(program.prompter().asked().value(0).text));
    auto *sub = qobject_cast<QMdiSubWindow *>(Launcher::windowOf(opened));
    QVERIFY(sub);
    DesktopProgram::settle(500);
    if (state == QLatin1String("designed")) {
        QCOMPARE(opened->size(), opened->minimumSize());
    } else if (state == QLatin1String("maximised")) {
        sub->showMaximized();
        DesktopProgram::settle(500);
        QVERIFY(sub->isMaximized());
    } else {
        sub->resize(sub->minimumSizeHint());
        DesktopProgram::settle(500);
    }
    const QStringList faults = faultsOnEveryPage(sub);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(program.prompter().asked().isEmpty(), qPrintable(program.prompter().asked().value(0).text));
}

QTEST_MAIN(tst_screens)
#include "tst_screens.moc"
