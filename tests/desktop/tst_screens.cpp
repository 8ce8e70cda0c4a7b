#include "desktopfixture.h"
#include "visiblecontrols.h"

#include "framework/context/contextvalues.h"

#include <QApplication>
#include <QGlyphRun>
#include <QTimer>
#include <QLineEdit>
#include <QRawFont>
#include <QTabWidget>
#include <QTextLayout>
#include <QtTest>

using namespace bw;
using namespace bw::test;

// Every screen the launcher can open, in a real child window of the main
// window: at its designed size, maximised and at the smallest size it
// allows, with the main window maximised and at its default size, and as a
// modal dialog.
// On every page of the screen each visible control must be in view and
// reachable.
class tst_screens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyScreenFits_data();
    void everyScreenFits();
    void clientScriptsHaveGlyphs_data();
    void clientScriptsHaveGlyphs();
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
            for (const char *state : {"designed", "maximised", "minimum", "dialog"}) {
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
    if (!mainMaximised)
        QVERIFY(program.showMainAtDefaultSize());
    if (state == QLatin1String("dialog")) {
        // Opened as a modal dialog, as a screen opens another; looked at
        // and closed from inside its own event loop.
        QStringList faults;
        bool seen = false;
        QTimer::singleShot(800, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            seen = true;
            faults = faultsOfDialog(dialog);
            QCOMPARE(dialog->size(), dialog->minimumSize());
            dialog->close();
        });
        ContextScope scope;
        scope.declare(QStringLiteral("plModal"), true);
        doform(screen);
        QVERIFY(seen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(program.prompter().asked().isEmpty(), qPrintable(program.prompter().asked().value(0).text));
        return;
    }
    QWidget *opened = doform(screen);
    QVERIFY2(opened, qPrintable(program.prompter().asked().value(0).text));
    if (opened->isWindow()) {
        // A screen that is always a window of its own (About): it fits as a
        // dialog does, whatever the main window's state.
        DesktopProgram::settle(500);
        const QStringList faults = faultsOfDialog(opened);
        opened->close();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        return;
    }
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

void tst_screens::clientScriptsHaveGlyphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Japanese") << QStringLiteral("録音スタジオ 東京 ひらがな");
    QTest::newRow("Chinese") << QStringLiteral("录音室 北京");
    QTest::newRow("Korean") << QStringLiteral("녹음 스튜디오");
    QTest::newRow("Cyrillic") << QStringLiteral("Студия звукозаписи");
    QTest::newRow("Greek") << QStringLiteral("Στούντιο ηχογράφησης");
    QTest::newRow("Arabic") << QStringLiteral("استوديو تسجيل");
    QTest::newRow("Hebrew") << QStringLiteral("אולפן הקלטות");
    QTest::newRow("Devanagari") << QStringLiteral("रिकॉर्डिंग स्टूडियो");
    QTest::newRow("Thai") << QStringLiteral("ห้องอัดเสียง");
}

void tst_screens::clientScriptsHaveGlyphs()
{
    // A client's name in any of these scripts shows as letters in the
    // screens, not as empty boxes: every glyph the text is drawn with, in
    // the font a field of the screen uses, exists in some installed font.
    QFETCH(QString, text);
    DesktopProgram program;
    QVERIFY(program.ok());
    QWidget *screen = doform(QStringLiteral("frmsessions"));
    QVERIFY(screen);
    const QList<QLineEdit *> fields = screen->findChildren<QLineEdit *>();
    QVERIFY(!fields.isEmpty());
    QTextLayout layout(text, fields.first()->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun &run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        for (quint32 glyph : glyphs)
            QVERIFY2(glyph != 0, qPrintable(QStringLiteral("no glyph in %1").arg(run.rawFont().familyName())));
    }
}

QTEST_MAIN(tst_screens)
#include "tst_screens.moc"
