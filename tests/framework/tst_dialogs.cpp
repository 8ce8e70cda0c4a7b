/*
 * Checks message boxes, passing notices and the file and printer dialogs without a person at the
 * screen. WidgetPrompter is tested in steps: buildBox turns a Message into a QMessageBox that is
 * inspected without being run, answerOf maps a button code to an Answer, and ask runs a box until
 * its time is up or a planned click ends it. Notices are looked up through the shared
 * TransientNotice::current(), so each notice test closes what it showed before it ends. For the
 * file and printer dialogs, a scoped scripted chooser is created first and then answers the calls
 * from its queue.
 */
#include "framework/dialogs/filechooser.h"
#include "framework/dialogs/printerchooser.h"
#include "framework/dialogs/scriptedfilechooser.h"
#include "framework/dialogs/scriptedprinterchooser.h"
#include "framework/dialogs/transientnotice.h"
#include "framework/dialogs/widgetprompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace bw;

// Qt Test keeps table columns in QVariant, so both enums have to be known as metatypes before
// addColumn and QFETCH use them. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(bw::Icon)
Q_DECLARE_METATYPE(bw::Buttons)

class tst_dialogs : public QObject {
    Q_OBJECT
private slots:
    void messageBox_data();
    void messageBox();
    void answers_data();
    void answers();
    void noticeClosesAtNextInput_data();
    void noticeClosesAtNextInput();
    void newNoticeReplacesOld();
    void widgetPrompterNotice();
    void boxClosesByItself_data();
    void boxClosesByItself();
    void fileDialogs();
    void printerDialog();
};

// In each row the default button is the first of its set, for example Abort for
// Abort/Retry/Ignore. The Qt enums travel as int, so a mismatch is reported with its numbers.
void tst_dialogs::messageBox_data()
{
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("boxIcon");
    QTest::addColumn<int>("standardButtons");
    QTest::addColumn<int>("defaultButton");
    QTest::newRow("stop, OK") << Icon::Stop << Buttons::Ok << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("exclamation, OK/Cancel") << Icon::Exclamation << Buttons::OkCancel << int(QMessageBox::Warning)
                                            << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Ok);
    QTest::newRow("question, Yes/No") << Icon::Question << Buttons::YesNo << int(QMessageBox::Question)
                                      << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes);
    QTest::newRow("information, Abort/Retry/Ignore") << Icon::Information << Buttons::AbortRetryIgnore << int(QMessageBox::Information)
                                                     << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore) << int(QMessageBox::Abort);
    QTest::newRow("no icon, Yes/No/Cancel") << Icon::None << Buttons::YesNoCancel << int(QMessageBox::NoIcon)
                                            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Yes);
    QTest::newRow("Retry/Cancel") << Icon::Stop << Buttons::RetryCancel << int(QMessageBox::Critical)
                                  << int(QMessageBox::Retry | QMessageBox::Cancel) << int(QMessageBox::Retry);
}

void tst_dialogs::messageBox()
{
    QFETCH(Icon, icon);
    QFETCH(Buttons, buttons);
    QFETCH(int, boxIcon);
    QFETCH(int, standardButtons);
    QFETCH(int, defaultButton);
    // The text breaks its line with CR LF, while the box is expected to hold a single LF.
    const Message message{QStringLiteral("Error: 1 - x\r\nProgram: doform - Line: 3"), QStringLiteral("Error"), icon, buttons};
    // The caller owns the box that buildBox returns.
    std::unique_ptr<QMessageBox> box(WidgetPrompter::buildBox(message));
    QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
    QCOMPARE(box->text(), QStringLiteral("Error: 1 - x\nProgram: doform - Line: 3"));
    QCOMPARE(int(box->icon()), boxIcon);
    QCOMPARE(int(box->standardButtons()), standardButtons);
    // defaultButton() gives a widget, which standardButton() turns back into its enum value. A box
    // without a default button would give 0 and match no row.
    QCOMPARE(int(box->standardButton(box->defaultButton())), defaultButton);
}

void tst_dialogs::answers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << int(QMessageBox::Ok) << int(Answer::Ok);
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << int(Answer::Cancel);
    QTest::newRow("abort") << int(QMessageBox::Abort) << int(Answer::Abort);
    QTest::newRow("retry") << int(QMessageBox::Retry) << int(Answer::Retry);
    QTest::newRow("ignore") << int(QMessageBox::Ignore) << int(Answer::Ignore);
    QTest::newRow("yes") << int(QMessageBox::Yes) << int(Answer::Yes);
    QTest::newRow("no") << int(QMessageBox::No) << int(Answer::No);
    // 0 is QMessageBox::NoButton, which stands for a box that ended without any of its buttons. It
    // counts as Cancel.
    QTest::newRow("closed otherwise") << 0 << int(Answer::Cancel);
}

void tst_dialogs::answers()
{
    QFETCH(int, button);
    QFETCH(int, answer);
    QCOMPARE(int(WidgetPrompter::answerOf(button)), answer);
}

void tst_dialogs::noticeClosesAtNextInput_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("key press") << true;
    QTest::newRow("mouse click") << false;
}

void tst_dialogs::noticeClosesAtNextInput()
{
    QFETCH(bool, byKey);
    QLineEdit field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // The QPointer turns null when the notice is deleted, which lets the test tell closing from
    // deletion.
    QPointer<TransientNotice> notice = TransientNotice::display(QStringLiteral("Invalid path or file name..."));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("Invalid path or file name..."));
    QCOMPARE(TransientNotice::current(), notice.data());
    // Moving the mouse does not close it.
    QTest::mouseMove(&field, QPoint(5, 5));
    QVERIFY(notice && notice->isVisible());
    if (byKey)
        QTest::keyClick(&field, Qt::Key_A);
    else
        QTest::mouseClick(&field, Qt::LeftButton);
    // The notice stops being the current one as soon as the input has been handled. Its deletion
    // may need another turn of the event loop, so that is only waited for.
    QVERIFY(!TransientNotice::current());
    QTRY_VERIFY(!notice);
    // The input still reaches its target.
    if (byKey)
        QCOMPARE(field.text(), QStringLiteral("a"));
}

void tst_dialogs::newNoticeReplacesOld()
{
    QPointer<TransientNotice> first = TransientNotice::display(QStringLiteral("one"));
    QPointer<TransientNotice> second = TransientNotice::display(QStringLiteral("two"));
    // Showing the second notice is enough to get rid of the first, with no input in between.
    QTRY_VERIFY(!first);
    QCOMPARE(TransientNotice::current(), second.data());
    // The key goes to the notice itself here, not to another widget, and closes it just the same.
    QTest::keyClick(second.data(), Qt::Key_Escape);
    QTRY_VERIFY(!second);
    // Work that announced itself takes its notice away when it is done.
    WidgetPrompter prompter;
    prompter.notice(QStringLiteral("Checking for default values"));
    // Taken before clearnotice(), because afterwards current() is null and the deletion could no
    // longer be followed.
    QPointer<TransientNotice> shown = TransientNotice::current();
    QVERIFY(shown);
    prompter.clearnotice();
    QVERIFY(!TransientNotice::current());
    QTRY_VERIFY(!shown);
}

void tst_dialogs::widgetPrompterNotice()
{
    WidgetPrompter prompter;
    prompter.notice(QStringLiteral("External program could not start."));
    // The prompter keeps no separate notice: what it shows is found through
    // TransientNotice::current().
    QVERIFY(TransientNotice::current());
    QCOMPARE(TransientNotice::current()->text(), QStringLiteral("External program could not start."));
    QTest::keyClick(TransientNotice::current(), Qt::Key_Space);
    QVERIFY(!TransientNotice::current());
}

void tst_dialogs::boxClosesByItself_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << Buttons::Ok << int(Answer::Ok);
    // Yes is the default of a Yes/No box, so running out of time counts as agreement. Callers that
    // set a time on such a question have to accept that.
    QTest::newRow("Yes/No") << Buttons::YesNo << int(Answer::Yes);
}

void tst_dialogs::boxClosesByItself()
{
    QFETCH(Buttons, buttons);
    QFETCH(int, answer);
    WidgetPrompter prompter;
    QElapsedTimer clock;
    // Started once and never restarted, so it covers both calls of ask. For the first, 5% of 300
    // ms is 15 ms, which puts the earliest end at 285 ms, just above the limit of 280. For the
    // second, a total below 60000 ms proves that the click and not the timer ended the box.
    clock.start();
    // Nobody answers: the box gives its default answer when its time is up.
    const Answer given = prompter.ask(Message{QStringLiteral("Indexes have been successfully rebuilt."),
                                              QStringLiteral("Indexes Rebuilt"), Icon::Information, buttons, 300});
    QCOMPARE(int(given), answer);
    // Not answered at once: it waited its time (a coarse timer may end up to 5% early).
    QVERIFY(clock.elapsed() >= 280);
    QVERIFY(!QApplication::activeModalWidget());

    // Answered before its time, it gives the user's answer.
    QTimer::singleShot(50, [] {
        // ask() does not return until its box is closed, so the click has to be planned
        // beforehand. The timer fires inside the box's own event loop, when the box is the active
        // modal widget.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // No is preferred because it is not the default: a result of Yes would reveal that the
        // click was ignored. The OK box offers no such choice.
        QAbstractButton *button = box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->button(QMessageBox::Ok);
        button->click();
    });
    // The time of 60000 ms is far longer than the 50 ms until the click, so the two cannot be
    // confused.
    const Answer clicked = prompter.ask(Message{QStringLiteral("Closes in a while"), QStringLiteral("Title"),
                                                Icon::Information, buttons, 60000});
    QCOMPARE(int(clicked), buttons == Buttons::YesNo ? int(Answer::No) : int(Answer::Ok));
    QVERIFY(clock.elapsed() < 60000);

    // Without a time the box waits for its answer.
    std::unique_ptr<QMessageBox> waiting(WidgetPrompter::buildBox(Message{QStringLiteral("Waits"), QString()}));
    // The Message leaves out its last member, the time, and then no timer is created at all. The
    // timer is found by its object name, so closeTimer must stay the same in buildBox.
    QVERIFY(!waiting->findChild<QTimer *>(QStringLiteral("closeTimer")));
    std::unique_ptr<QMessageBox> timed(WidgetPrompter::buildBox(Message{QStringLiteral("Closes"), QString(), Icon::None,
                                                                        Buttons::Ok, 20000}));
    auto *timer = timed->findChild<QTimer *>(QStringLiteral("closeTimer"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 20000);
}

void tst_dialogs::fileDialogs()
{
    // It has to exist before the first call to filedialog, since creating it is what installs it.
    ScopedScriptedFileChooser files;
    QVERIFY(filedialog::installed() == &files);
    // One answer for three calls: the first call uses it up, and the other two find the queue
    // empty.
    files.queue(QStringLiteral("/tmp/chosen.pdf"));
    QCOMPARE(filedialog::getsavefile(QStringLiteral("Save As"), QStringLiteral("/tmp/invoice.pdf"), QStringLiteral("PDF (*.pdf)")),
             QStringLiteral("/tmp/chosen.pdf"));
    // Empty queue: the default button, the suggested file for a save,
    // nothing for an open.
    QCOMPARE(filedialog::getsavefile(QStringLiteral("Save As"), QStringLiteral("/tmp/invoice.pdf"), QString()),
             QStringLiteral("/tmp/invoice.pdf"));
    QCOMPARE(filedialog::getopenfile(QStringLiteral("Open"), QStringLiteral("/tmp"), QString()), QString());
    // Requests are recorded in call order even when no answer was queued, so index 2 is the open
    // request.
    QCOMPARE(files.asked().size(), 3);
    QCOMPARE(files.asked().at(0).caption, QStringLiteral("Save As"));
    QCOMPARE(files.asked().at(0).filter, QStringLiteral("PDF (*.pdf)"));
    QVERIFY(files.asked().at(2).kind == FileRequest::Kind::Open);
}

void tst_dialogs::printerDialog()
{
    ScopedScriptedPrinterChooser printers;
    QPrinter printer;
    // Queues one refusal. The second call finds the queue empty and is accepted, so an empty queue
    // means yes here.
    printers.queue(false);
    QVERIFY(!printdialog::chooseprinter(printer, QStringLiteral("Print Invoice")));
    QVERIFY(printdialog::chooseprinter(printer));
    // A call without a caption is recorded too, as an empty string.
    QCOMPARE(printers.asked(), QStringList({"Print Invoice", ""}));
}

QTEST_MAIN(tst_dialogs)
#include "tst_dialogs.moc"
