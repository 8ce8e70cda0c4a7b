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
    auto callee = [] { context::set(QStringLiteral("plChangesMade"), true); };
    callee();
    QVERIFY(context::flag(QStringLiteral("plChangesMade")));
}

QTEST_GUILESS_MAIN(tst_context)
#include "tst_context.moc"
