#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"

#include <QTest>

using namespace bw;

class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    void queuedAnswersThenDefault();
    void scopedPrompterRestoresPrevious();
    void callStackBlocksInnermostFirst();
    void guardedRetriesUntilIgnored();
    void scopedFailureHandlerRestoresPrevious();
};

void TestPrompt::queuedAnswersThenDefault()
{
    ScopedScriptedPrompter p;
    p.queue({Answer::No, Answer::Ignore});
    QCOMPARE(prompt::messagebox("a", "t", Icon::Question, Buttons::YesNo), Answer::No);
    QCOMPARE(prompt::messagebox("b", "t", Icon::None, Buttons::AbortRetryIgnore), Answer::Ignore);
    // The two queued answers are used up by now, so the prompter falls back to Yes for a YesNo
    // box. The question is still recorded, which makes three.
    QCOMPARE(prompt::messagebox("c", "t", Icon::None, Buttons::YesNo), Answer::Yes);
    QCOMPARE(p.asked().size(), 3);
    QCOMPARE(p.asked().at(0).icon, Icon::Question);
}

void TestPrompt::scopedPrompterRestoresPrevious()
{
    ScopedScriptedPrompter outer;
    {
        ScopedScriptedPrompter inner;
        prompt::notice("inner");
        QCOMPARE(inner.notices(), QStringList{"inner"});
    }
    prompt::notice("outer");
    // Only "outer" may appear: the inner notice must not have reached this prompter.
    QCOMPARE(outer.notices(), QStringList{"outer"});
}

static QString nested()
{
    // The macro enters this function on the call stack. Its name and the text of this very line
    // are expected in the output below, so changing either breaks that test.
    BW_SCOPE();
    return callStackText();
}

void TestPrompt::callStackBlocksInnermostFirst()
{
    BW_SCOPE();
    const QStringList lines = nested().split("\r\n");
    QCOMPARE(lines.at(0), QStringLiteral("           Level: 2"));
    QCOMPARE(lines.at(2), QStringLiteral("    Mod/Obj Name: nested"));
    QCOMPARE(lines.at(3), QStringLiteral("Mod/Obj Src File: tst_prompt.cpp"));
    QCOMPARE(lines.at(5), QStringLiteral("            Code: BW_SCOPE();"));
    QCOMPARE(lines.at(6), QString());
    QCOMPARE(lines.at(7), QStringLiteral("           Level: 1"));
    // Each block ends with an empty line, giving 2 x 7 = 14 lines. The final line break adds one
    // empty piece when split, hence 15.
    QCOMPARE(lines.size(), 15); // two blocks of seven lines, then the end
}

void TestPrompt::guardedRetriesUntilIgnored()
{
    int calls = 0;
    int reports = 0;
    failure::install([&](const Failure &f) {
        ++reports;
        // Reports 1 and 2 answer Retry and the third answers Ignore, so the work runs three times
        // before guarded gives up and returns false.
        return f.number == err::RecordInUse && reports < 3 ? Resolution::Retry : Resolution::Ignore;
    });
    const bool ok = failure::guarded([&](Failure &f) {
        ++calls;
        f.number = err::RecordInUse;
        return false;
    });
    // The handler refers to local counters and must be removed before they go out of scope.
    failure::install(nullptr);
    QVERIFY(!ok);
    QCOMPARE(calls, 3);
}

void TestPrompt::scopedFailureHandlerRestoresPrevious()
{
    QList<int> outer, inner;
    {
        ScopedFailureHandler first([&](const Failure &f) {
            outer << f.number;
            return Resolution::Ignore;
        });
        {
            ScopedFailureHandler second([&](const Failure &f) {
                inner << f.number;
                // Answers differently from the outer handler, so the returned resolution shows
                // which of the two was asked.
                return Resolution::Retry;
            });
            QCOMPARE(failure::report(Failure{err::RecordInUse, {}, {}, {}, 0}), Resolution::Retry);
        }
        QCOMPARE(failure::report(Failure{err::FileInUse, {}, {}, {}, 0}), Resolution::Ignore);
    }
    QCOMPARE(inner, QList<int>{err::RecordInUse});
    QCOMPARE(outer, QList<int>{err::FileInUse});
    // No handler was installed before the outer one, so restoring the previous state means having
    // none.
    QVERIFY(!failure::installed());
}

QTEST_GUILESS_MAIN(TestPrompt)
#include "tst_prompt.moc"
