/*
 * Checks named values that live in nested scopes: a ContextScope declares names, the free
 * functions in context read and set them, and the declarations end with the scope object. Reads go
 * to the innermost declaration of a name, so every test depends on the lifetimes of its scopes.
 * The same names are reached both as plain text and through the typed constants in cv.
 */
#include "framework/context/contextvalues.h"

#include <QtTest>

using namespace bw;

class tst_context : public QObject {
    Q_OBJECT
private slots:
    void absentReadsEmpty_data();
    void absentReadsEmpty();
    void scopedDeclaration();
    void calleeSetsForCaller();
    void declaredNamesReadTheirType();
};

void tst_context::absentReadsEmpty_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("pl") << "plNothing";
    QTest::newRow("pi") << "piNothing";
    QTest::newRow("pc") << "pcNothing";
}

void tst_context::absentReadsEmpty()
{
    // The readers don't go by the name: each undeclared name is read in all four types and gives
    // that type's empty value.
    QFETCH(QString, name);
    QVERIFY(!context::isDeclared(name));
    QCOMPARE(context::flag(name), false);
    QCOMPARE(context::key(name), 0);
    QCOMPARE(context::number(name), 0.0);
    QCOMPARE(context::text(name), QString());
}

void tst_context::scopedDeclaration()
{
    {
        ContextScope outer;
        outer.declare(QStringLiteral("plModal"), true).declare(QStringLiteral("piSession"), 7);
        QVERIFY(context::flag(QStringLiteral("PLMODAL"))); // names ignore case
        QCOMPARE(context::key(QStringLiteral("piSession")), 7);
        {
            ContextScope inner;
            inner.declare(QStringLiteral("piSession"), 9);
            QCOMPARE(context::key(QStringLiteral("piSession")), 9);
            QVERIFY(context::flag(QStringLiteral("plModal")));
        }
        // The inner declaration ended: the outer one shows again.
        QCOMPARE(context::key(QStringLiteral("piSession")), 7);
    }
    QVERIFY(!context::isDeclared(QStringLiteral("piSession")));
    QVERIFY(!context::flag(QStringLiteral("plModal")));
}

void tst_context::calleeSetsForCaller()
{
    ContextScope caller;
    caller.declare(QStringLiteral("plChangesMade"), false);
    // The lambda declares no scope of its own, so the set has to land in the caller's declaration
    // and outlive the call.
    auto callee = [] { context::set(QStringLiteral("plChangesMade"), true); };
    callee();
    QVERIFY(context::flag(QStringLiteral("plChangesMade")));
}

void tst_context::declaredNamesReadTheirType()
{
    // A declared name and its spelled-out text are one value.
    ContextScope scope;
    // The third declare passes no value, so piArtist counts as declared and still reads 0.
    scope.declare(cv::piSession, 42).declare(cv::pcSubject, QStringLiteral("Invoice")).declare(cv::piArtist);
    QCOMPARE(context::get(cv::piSession), 42);
    QCOMPARE(context::key(QStringLiteral("PISESSION")), 42);
    QCOMPARE(context::get(cv::pcSubject), QStringLiteral("Invoice"));
    QVERIFY(context::isDeclared(cv::piArtist));
    QCOMPARE(context::get(cv::piArtist), 0);
    QVERIFY(!context::get(cv::plModal));
    context::set(cv::piArtist, 7);
    QCOMPARE(context::key(QStringLiteral("piArtist")), 7);
    // Only a date or a date-time reads as a date; text is no date.
    scope.declare(cv::pdSessionDate, QStringLiteral("2026-12-24"));
    QVERIFY(!context::get(cv::pdSessionDate).isValid());
    context::set(cv::pdSessionDate, QDateTime(QDate(2026, 12, 24), QTime(10, 0)));
    // The time of 10:00 is dropped: only the day part comes back.
    QCOMPARE(context::get(cv::pdSessionDate), QDate(2026, 12, 24));
}

QTEST_GUILESS_MAIN(tst_context)
#include "tst_context.moc"
