/*
 * Checks how a stored SCREENPOS text becomes a window placement and how a window's position gets
 * back into the settings. The parsing step is tested alone as a table against a fixed 1024 by 768
 * screen, while the other tests work on a QMainWindow and a brindle.ini in a temporary working
 * folder. SaveSettings depends on three process-wide values in app (settings object, section name,
 * file name), so the tests that save set them first.
 */
#include "shell/mainwindow/screenpos.h"

#include "framework/app/appvalues.h"
#include "framework/settings/inimgr.h"

#include "tempworkdir.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QtTest>

using namespace bw;
using bw::test::TempWorkDir;

class tst_screenpos : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void restoreAndSave_data();
    void restoreAndSave();
    void saveNeedsSectionAndFile();
    void saveCreatesSettingsObject();
};

// The stored order is height, width, left, top, whereas QRect takes left, top, width, height:
// "400,600,10,20" becomes QRect(10, 20, 600, 400).
void tst_screenpos::parse_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QRect>("frame");
    QTest::newRow("maximised") << "0,0,0,0" << true << QRect();
    QTest::newRow("empty") << "" << true << QRect();
    QTest::newRow("stored") << "400,600,10,20" << false << QRect(10, 20, 600, 400);
    QTest::newRow("taller than the screen is cut") << "900,600,10,20" << false << QRect(10, 20, 600, 768);
    QTest::newRow("wider than the screen is cut") << "400,5000,0,0" << false << QRect(0, 0, 1024, 400);
    QTest::newRow("equal to the screen opens maximised") << "768,1024,5,5" << true << QRect();
    // Both sides are cut first, 2000 to 768 and 3000 to 1024, and the result then equals the
    // screen, which counts as maximised.
    QTest::newRow("larger in both: cut to the screen, maximised") << "2000,3000,5,5" << true << QRect();
    QTest::newRow("off the screen taken as stored") << "300,400,-2000,3000" << false << QRect(-2000, 3000, 400, 300);
    QTest::newRow("missing parts count as 0") << "300,400" << false << QRect(0, 0, 400, 300);
    QTest::newRow("extra parts ignored") << "300,400,1,2,9" << false << QRect(1, 2, 400, 300);
    QTest::newRow("no width: maximised") << "300,0,1,2" << true << QRect();
    QTest::newRow("garbage") << "abc,,x" << true << QRect();
}

void tst_screenpos::parse()
{
    QFETCH(QString, value);
    QFETCH(bool, maximised);
    QFETCH(QRect, frame);
    const Placement p = ScreenPos::parse(value, QSize(1024, 768));
    QCOMPARE(p.maximised, maximised);
    // For a maximised placement the frame carries no expectation; the QRect() in those rows is a
    // filler.
    if (!maximised)
        QCOMPARE(p.frame, frame);
}

void tst_screenpos::restoreAndSave_data()
{
    // The window is placed on the real screen, so the limits come from it instead of a fixed size.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    QTest::newRow("maximised gives 0,0,0,0") << "0,0,0,0" << "0,0,0,0";
    QTest::newRow("position kept") << "300,400,10,20" << "300,400,10,20";
    QTest::newRow("screen size opens maximised")
        << QStringLiteral("%1,%2,0,0").arg(screen.height()).arg(screen.width()) << "0,0,0,0";
    // On a screen 768 high, "1268,300,0,0" must come back as "768,300,0,0".
    QTest::newRow("larger than the screen is cut")
        << QStringLiteral("%1,300,0,0").arg(screen.height() + 500)
        << QStringLiteral("%1,300,0,0").arg(screen.height());
}

void tst_screenpos::restoreAndSave()
{
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    TempWorkDir dir;
    dir.write(QStringLiteral("brindle.ini"), "[BRINDLE]\r\nSCREENPOS=" + stored.toUtf8() + "\r\n");
    IniMgr ini(QStringLiteral("brindle.ini"));
    app::setOini(&ini);
    app::setPcsec(QStringLiteral("BRINDLE"));
    app::setPcinifile(dir.filePath(QStringLiteral("BRINDLE.INI")));
    QMainWindow window;
    ScreenPos pos(&window);
    window.show();
    // Showing a window is asynchronous; its geometry is set and read back once it is really on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    pos.apply();
    QCOMPARE(ScreenPos::valueOf(&window), saved);
    QVERIFY(pos.SaveSettings());
    QCOMPARE(ini.GetValue(QStringLiteral("BRINDLE"), QStringLiteral("SCREENPOS")), saved);
    // ini is a local object, so the process-wide pointer is dropped before it goes away.
    app::setOini(nullptr);
}

void tst_screenpos::saveNeedsSectionAndFile()
{
    TempWorkDir dir;
    IniMgr ini(QStringLiteral("brindle.ini"));
    app::setOini(&ini);
    QMainWindow window;
    ScreenPos pos(&window);
    app::setPcsec(QString());
    app::setPcinifile(dir.filePath(QStringLiteral("BRINDLE.INI")));
    QVERIFY(!pos.SaveSettings());
    app::setPcsec(QStringLiteral("BRINDLE"));
    app::setPcinifile(QString());
    QVERIFY(!pos.SaveSettings());
    // Neither refused save may add a SCREENPOS line, so the bare section header is all there is.
    QCOMPARE(dir.read(QStringLiteral("brindle.ini")), QByteArray("[BRINDLE]\r\n"));
    app::setOini(nullptr);
}

void tst_screenpos::saveCreatesSettingsObject()
{
    TempWorkDir dir;
    dir.write(QStringLiteral("brindle.ini"), "[BRINDLE]\r\n");
    app::setOini(nullptr);
    app::setPcsec(QStringLiteral("BRINDLE"));
    // The upper-case name must lead to the existing brindle.ini, even where file names are
    // case-sensitive; the last check reads the lower-case file.
    app::setPcinifile(dir.filePath(QStringLiteral("BRINDLE.INI")));
    QMainWindow window;
    window.setWindowState(Qt::WindowMaximized);
    ScreenPos pos(&window);
    QVERIFY(pos.SaveSettings());
    QCOMPARE(dir.read(QStringLiteral("brindle.ini")), QByteArray("[BRINDLE]\r\nSCREENPOS=0,0,0,0\r\n"));
}

QTEST_MAIN(tst_screenpos)
#include "tst_screenpos.moc"
