/*
 * Drives the track sheet form the way a user does, with key presses, clicks and close calls, and
 * checks what reached the database and what the user was asked. A test typically seeds a Studio,
 * installs a scripted prompter and then opens a Sheet on the seeded session; locals are destroyed
 * in reverse, so the form goes before the prompter and the data. Answers have to be queued before
 * the action that raises the question. Counts and selects on the Studio's data look at stored
 * rows, while the form's cursors also hold pending ones, and many checks rest on that difference.
 * Concurrent users are played by a second DataSession, sometimes with its own TrackSheetSet.
 */
#include "support/workinglayouts.h"
#include "schedfixture.h"
#include "screenhelper.h"

#include "support/printedpdf.h"

#include "data/cursor/cursor.h"
#include "framework/base/cbobw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cntnav.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "output/engine/shippedlayouts.h"
#include "scheduling/projects/projectscreens.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/statebutton.h"
#include "scheduling/tracksheets/frmtrksheet.h"
#include "scheduling/tracksheets/trackpages.h"
#include "scheduling/tracksheets/tracknumbercombo.h"
#include "scheduling/tracksheets/tracksheetset.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace bw;

namespace {

// These are compared for equality with the recorded question, so a change of wording in the form
// has to be made here as well.
const QString kRequired = QStringLiteral("Please enter a value for all Mandatory (highlighted) fields.");
const QString kSaveChanges = QStringLiteral("Do you want to save changes?");

// Members are initialised in the order they are declared: data comes first, and band and tracking
// come before session, which needs both keys. Moving a member changes that order.
struct Studio {
    test::StudioData data;
    qint64 band = data.client(QStringLiteral("The Band"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    qint64 tracking = data.sessionType(QStringLiteral("Tracking"));
    qint64 session = data.session(band, tracking, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"));
    Studio()
    {
        test::installLayouts(data.folder());
    }
    // session_fk is inserted last, so it replaces one passed in values. The returned key is what
    // line() expects as its header.
    qint64 header(const QVariantMap &values = {})
    {
        QVariantMap all = values;
        all.insert(QStringLiteral("session_fk"), session);
        return data.add(QStringLiteral("ts_hdr"), all);
    }
    // Microphone, preamp and converter get fixed text because they are mandatory on the form; a
    // seeded line can then be edited and saved again without the required fields message.
    qint64 line(qint64 header, int track, const QString &instrument, const QString &notes = QString())
    {
        return data.add(QStringLiteral("ts_det"), {{QStringLiteral("tshdr_fk"), header},
                                                   {QStringLiteral("trk_seq"), track},
                                                   {QStringLiteral("inst_nme"), instrument},
                                                   {QStringLiteral("micdi_nme"), QStringLiteral("SM57")},
                                                   {QStringLiteral("micpre_nme"), QStringLiteral("API 512")},
                                                   {QStringLiteral("adc_nme"), QStringLiteral("Lynx")},
                                                   {QStringLiteral("trk_txt"), notes}});
    }
};

// The sheet as the sessions screen opens it.
struct Sheet {
    // Declared before form so that it outlives it: the form is destroyed while the context values
    // are still in scope.
    ContextScope scope;
    std::unique_ptr<frmtrksheet> form;
    explicit Sheet(qint64 session)
    {
        // The form's constructor takes no arguments, so the session reaches it through the
        // context. Both values have to be declared before the form is made.
        scope.declare(cv::plModal, true);
        scope.declare(cv::piSession, session);
        form = std::make_unique<frmtrksheet>();
        form->show();
    }
};

// Replaces the content of a box, since the typed text goes over the selection. With empty text no
// key is pressed and the old content stays, so a caller that wants a field emptied has to do it
// another way.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    // Letters no key of the test keyboard has come as one edit.
    bool ascii = true;
    // One letter of 128 or above sends the whole text through insert(). In "Zoë Müller" the ë is
    // 235, so the name is inserted at once; insert() replaces the selection just as typing does.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
    // Tab takes the focus out of the box as a user would, so handling tied to leaving the field
    // runs before the caller goes on.
    QTest::keyClick(box, Qt::Key_Tab);
}

// Searches all levels below page, so the form itself can be passed as well as one of its pages.
// The result is null when no button has that object name, and a click needs a real widget.
QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QLatin1String(name));
}

// Fills the current line's mandatory boxes as the user types them.
void fillline(frmtrksheet &form, const QString &instrument)
{
    // A line must already have been added, as the boxes edit the current one. The value "x" used
    // for the other three just has to be non-blank.
    typeInto(form.instrumentbox(), instrument);
    for (const char *name : {"txtMicDi", "txtPreamp", "txtConverter"})
        typeInto(form.findChild<QLineEdit *>(QLatin1String(name)), QStringLiteral("x"));
}

// Another user deletes the (only) session through his own tables.
bool deleteSessionElsewhere()
{
    // A data session of its own keeps this deletion apart from the buffers of the form under test,
    // which learns of it only when it next goes to the database.
    DataSession other;
    if (!usetable(other, QStringLiteral("session")))
        return false;
    setbuff(other, 5, QStringLiteral("session"));
    Cursor *c = other.cursor(QStringLiteral("session"));
    // The first row is the right one because Studio stores a single session. A test that seeds a
    // second session could not rely on this.
    c->goTop();
    return c->deleteRow() && dalmupdate(other, false, false, QStringLiteral("session"));
}

// Counts stored headers for the Studio's session; a header that is still pending in a form does
// not show up here.
qint64 headers(Studio &s) { return s.data.count(QStringLiteral("ts_hdr"), QStringLiteral("session_fk = ?"), {s.session}); }

} // namespace

// Qt Test calls each private slot as a test and pairs it with the slot of the same name ending in
// _data. A test with data runs once for each row, and since Studio is a local, the setup is
// repeated each time.
class tst_frmtrksheet : public QObject {
    Q_OBJECT
private slots:
    void nextTrackNumber_data();
    void nextTrackNumber();
    void pendingLineCounts();
    void typedNumbersAndDuplicates();
    void saveNewWithEmptyField_data();
    void saveNewWithEmptyField();
    void headerStoredWithFirstLine();
    void untouchedSheetStoresNothing();
    void closingAsksForChangedHeader_data();
    void closingAsksForChangedHeader();
    void storeRefusesSecondHeader();
    void newHeaderAdoptsStoredOne();
    void headerConflictIsAsked();
    void sessionDeletedWhileOpen();
    void closingAfterSessionDeleted_data();
    void closingAfterSessionDeleted();
    void navigatorAsksBeforeMoving();
    void headerListsHoldTheirValues();
    void printedSheet();
    void longSheetRepeatsHeading();
    void trackSheetButtonOfSessions();
};

void tst_frmtrksheet::nextTrackNumber_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("next");
    QTest::newRow("new sheet") << QList<int>{} << 1;
    // The gap tells the rules apart: the first free number would be 3 and the line count plus one
    // would be 4, but the highest number plus one is 6.
    QTest::newRow("after 1, 2 and 5") << QList<int>{1, 2, 5} << 6;
    // Here the line stored last has number 2, so a rule that looked at the last line would give 3
    // instead of 6.
    QTest::newRow("entered out of order") << QList<int>{5, 1, 2} << 6;
}

void tst_frmtrksheet::nextTrackNumber()
{
    QFETCH(QList<int>, stored);
    QFETCH(int, next);
    Studio s;
    // With no stored numbers not even a header is added, so that row covers a session whose sheet
    // has never been saved.
    if (!stored.isEmpty()) {
        const qint64 header = s.header();
        for (int track : stored)
            s.line(header, track, QStringLiteral("Kick"));
    }
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    QTest::mouseClick(button(sheet.form->listpage(), "cmdAdd"), Qt::LeftButton);
    QCOMPARE(sheet.form->pages()->currentWidget(), sheet.form->detailspage());
    // The number has to be in both places: shown in the combo and set in the pending row.
    QCOMPARE(sheet.form->trackcombo()->currentText(), QString::number(next));
    QCOMPARE(sheet.form->sheet().lines()->value(QStringLiteral("trk_seq")).toInt(), next);
    QVERIFY(prompter.asked().isEmpty());
}

void tst_frmtrksheet::pendingLineCounts()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    TrackSheetSet &set = sheet.form->sheet();
    // Goes to the set directly because the first line stays empty here, and the form's Save/New
    // would refuse to leave it. The second call must still see number 1, although that row exists
    // only in the buffer.
    QVERIFY(set.addline());
    QCOMPARE(set.lines()->value(QStringLiteral("trk_seq")).toInt(), 1);
    // Not saved, and still counted.
    QVERIFY(set.addline());
    QCOMPARE(set.lines()->value(QStringLiteral("trk_seq")).toInt(), 2);
    QCOMPARE(s.data.count(QStringLiteral("ts_det")), 0);
}

void tst_frmtrksheet::typedNumbersAndDuplicates()
{
    Studio s;
    const qint64 header = s.header();
    s.line(header, 3, QStringLiteral("Kick"));
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    // 129 lies one above the combo's 128 entries, and 3 is already taken by the seeded line. Both
    // must be saved without a question, as the list is a help for picking and not a limit, and
    // numbers may repeat.
    for (const QString &typed : {QStringLiteral("129"), QStringLiteral("3")}) {
        QVERIFY(form.addline());
        QLineEdit *edit = form.trackcombo()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        fillline(form, QStringLiteral("Snare ") + typed);
        QTest::mouseClick(button(form.detailspage(), "cmdSave"), Qt::LeftButton);
        // For an empty list value(0) yields a default entry, so the failure message can be built
        // without first checking that something was asked.
        QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    }
    QCOMPARE(s.data.count(QStringLiteral("ts_det"), QStringLiteral("trk_seq = 129")), 1);
    // One is the seeded Kick and the other the Snare typed in the second pass.
    QCOMPARE(s.data.count(QStringLiteral("ts_det"), QStringLiteral("trk_seq = 3")), 2);
    // Four digits do not go in.
    QVERIFY(form.addline());
    QLineEdit *edit = form.trackcombo()->lineEdit();
    edit->selectAll();
    // The keys arrive one by one, so the first three are taken and the 4 is dropped.
    QTest::keyClicks(edit, QStringLiteral("1234"));
    QCOMPARE(edit->text(), QStringLiteral("123"));
}

void tst_frmtrksheet::saveNewWithEmptyField_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::newRow("empty") << QString();
    // Blanks have to count as empty, otherwise a line could be stored with nothing to read in a
    // mandatory field.
    QTest::newRow("only blanks") << QStringLiteral("   ");
}

void tst_frmtrksheet::saveNewWithEmptyField()
{
    QFETCH(QString, instrument);
    Studio s;
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    QVERIFY(form.addline());
    // All four boxes are filled first so that the instrument is the one field that can cause the
    // refusal.
    fillline(form, QStringLiteral("Kick"));
    // The value is set in the cursor because typeInto() with empty text would leave "Kick" in the
    // box. The refresh then brings the boxes into line with the cursor before the click.
    form.sheet().lines()->setValue(QStringLiteral("inst_nme"), instrument);
    form.refresh();
    QTest::mouseClick(button(form.detailspage(), "cmdSaveNew"), Qt::LeftButton);
    QCOMPARE(prompter.asked().value(0).text, kRequired);
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Required Fields"));
    // No line was added, the one typed is still pending.
    QCOMPARE(form.sheet().lines()->count(), 1);
    // A row that is still new has not been stored, so the user can complete it and save again.
    QVERIFY(form.sheet().lines()->isNewRow());
    QCOMPARE(form.sheet().lines()->value(QStringLiteral("micdi_nme")).toString().trimmed(), QStringLiteral("x"));
    QCOMPARE(s.data.count(QStringLiteral("ts_det")), 0);
}

void tst_frmtrksheet::headerStoredWithFirstLine()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    QVERIFY(form.sheet().headerIsNew());
    typeInto(form.engineerbox(), QStringLiteral("Alex"));
    // Typing in the header changes the buffered row alone. Adding the first line is what stores
    // it, since a line needs the header's key for tshdr_fk, and the count goes from 0 to 1.
    QCOMPARE(headers(s), 0);
    QTest::mouseClick(button(form.listpage(), "cmdAdd"), Qt::LeftButton);
    QCOMPARE(headers(s), 1);
    fillline(form, QStringLiteral("Kick"));
    // Changed after the header was stored, so the click on Save/New has to send an update of the
    // header along with the new line.
    typeInto(form.clockbox(), QStringLiteral("Internal"));
    QTest::mouseClick(button(form.detailspage(), "cmdSaveNew"), Qt::LeftButton);
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    // Save/New stored the header's change with the line, and began the next.
    const QueryResult h = s.data.store().select(
        QStringLiteral("SELECT eng_nme, clock_dsc FROM ts_hdr WHERE session_fk = ?"), {s.session});
    QCOMPARE(h.rows.value(0).value(0).toString().trimmed(), QStringLiteral("Alex"));
    QCOMPARE(h.rows.value(0).value(1).toString().trimmed(), QStringLiteral("Internal"));
    QCOMPARE(s.data.count(QStringLiteral("ts_det"), QStringLiteral("trk_seq = 1 AND inst_nme = ?"), {QStringLiteral("Kick")}), 1);
    QCOMPARE(form.trackcombo()->currentText(), QStringLiteral("2"));
}

void tst_frmtrksheet::untouchedSheetStoresNothing()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    {
        Sheet sheet(s.session);
        sheet.form->close();
    }
    QCOMPARE(headers(s), 0);
    QVERIFY(prompter.asked().isEmpty());
}

void tst_frmtrksheet::closingAsksForChangedHeader_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("yes");
    QTest::newRow("new sheet, Yes") << false << true;
    QTest::newRow("new sheet, No") << false << false;
    QTest::newRow("stored sheet, Yes") << true << true;
    QTest::newRow("stored sheet, No") << true << false;
}

void tst_frmtrksheet::closingAsksForChangedHeader()
{
    QFETCH(bool, stored);
    QFETCH(bool, yes);
    Studio s;
    if (stored)
        s.header({{QStringLiteral("eng_nme"), QStringLiteral("Old")}});
    ScopedScriptedPrompter prompter;
    {
        Sheet sheet(s.session);
        typeInto(sheet.form->engineerbox(), QStringLiteral("Zoë Müller"));
        // Index 3 is the entry "48000 Hz", which the last check looks for. The combo is set in
        // code, so this also covers a change that did not come from the keyboard.
        sheet.form->sampleratecombo()->setCurrentIndex(3);
        prompter.queue(yes ? Answer::Yes : Answer::No);
        // close() returns true for both answers: No drops the changes but does not keep the screen
        // open.
        QVERIFY(sheet.form->close());
    }
    // Two fields were changed and still a single question is asked. This check also makes the
    // index in the next one valid.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text, kSaveChanges);
    const QueryResult h = s.data.store().select(
        QStringLiteral("SELECT eng_nme, samp_cde FROM ts_hdr WHERE session_fk = ?"), {s.session});
    // Refusing to save a sheet that was never stored must leave no row at all, not an empty
    // header.
    if (!stored && !yes) {
        QCOMPARE(h.rows.size(), 0);
        return;
    }
    QCOMPARE(h.rows.size(), 1);
    QCOMPARE(h.rows[0].value(0).toString().trimmed(), yes ? QStringLiteral("Zoë Müller") : QStringLiteral("Old"));
    // The seeded header sets no sample rate, so after No the column is still empty.
    QCOMPARE(h.rows[0].value(1).toString().trimmed(), yes ? QStringLiteral("48000 Hz") : QString());
}

void tst_frmtrksheet::storeRefusesSecondHeader()
{
    // Not only the screen: the database itself keeps one header a session.
    Studio s;
    QVERIFY(s.header() > 0);
    ScopedScriptedPrompter prompter;
    // Works on the table without the form or TrackSheetSet, so the refusal cannot come from a
    // check in either of them.
    DataSession ds;
    QVERIFY(usetable(ds, QStringLiteral("ts_hdr")));
    setbuff(ds, 5, QStringLiteral("ts_hdr"));
    Cursor *c = ds.cursor(QStringLiteral("ts_hdr"));
    QVERIFY(c->append());
    c->setValue(QStringLiteral("session_fk"), s.session);
    // The status has to be Integrity and not just some failure, because it tells a second header
    // apart from other errors.
    QCOMPARE(c->commit(false, false).status, CommitStatus::Integrity);
    QCOMPARE(headers(s), 1);
}

void tst_frmtrksheet::newHeaderAdoptsStoredOne()
{
    // Both copies opened the new sheet; the other stored its header and a
    // line first. This copy's header is refused, and it takes the stored
    // one with what was typed here.
    Studio s;
    ScopedScriptedPrompter prompter;
    // The form must open before the other copy saves. Opened later it would read the stored
    // header, and there would be no refusal to recover from.
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    typeInto(form.clockbox(), QStringLiteral("Word clock"));
    DataSession otherDs;
    TrackSheetSet other(otherDs);
    QVERIFY(other.open(s.session));
    other.header()->setValue(QStringLiteral("eng_nme"), QStringLiteral("Alex"));
    QVERIFY(other.addline());
    // All four mandatory fields are filled so that the other copy's line can be saved.
    for (const char *field : {"inst_nme", "micdi_nme", "micpre_nme", "adc_nme"})
        other.lines()->setValue(QLatin1String(field), QStringLiteral("Kick"));
    QVERIFY(other.saveline({}));

    // Adding a line makes the form store its own header. That insert is refused, the form takes
    // over the stored header, and the user is asked nothing.
    QTest::mouseClick(button(form.listpage(), "cmdAdd"), Qt::LeftButton);
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    QCOMPARE(headers(s), 1);
    QCOMPARE(form.sheet().headerKey(), other.headerKey());
    // The engineer was left alone here, so the other copy's value comes in; the clock was typed
    // here, so it is kept. The database holds the same mix afterwards.
    QCOMPARE(form.engineerbox()->text(), QStringLiteral("Alex"));
    QCOMPARE(form.clockbox()->text(), QStringLiteral("Word clock"));
    // The other copy's line has number 1 and counts after the takeover, so the new line gets 2.
    // The grid shows both, one stored and one pending.
    QCOMPARE(form.sheet().lines()->value(QStringLiteral("trk_seq")).toInt(), 2);
    QCOMPARE(form.trackgrid()->model()->rowCount(), 2);
    const QueryResult h = s.data.store().select(
        QStringLiteral("SELECT eng_nme, clock_dsc FROM ts_hdr WHERE session_fk = ?"), {s.session});
    QCOMPARE(h.rows.value(0).value(0).toString().trimmed(), QStringLiteral("Alex"));
    QCOMPARE(h.rows.value(0).value(1).toString().trimmed(), QStringLiteral("Word clock"));
}

void tst_frmtrksheet::headerConflictIsAsked()
{
    // Another copy changed the stored header's engineer; this copy changes
    // it too: asked, and on Cancel the other's stays and nothing else is lost.
    Studio s;
    s.header({{QStringLiteral("eng_nme"), QStringLiteral("Old")}});
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    DataSession otherDs;
    TrackSheetSet other(otherDs);
    // The other copy reads and saves after the form has loaded "Old", so the form's later save is
    // based on a value that is no longer stored.
    QVERIFY(other.open(s.session));
    other.header()->setValue(QStringLiteral("eng_nme"), QStringLiteral("Theirs"));
    QVERIFY(other.saveheader());
    typeInto(form.engineerbox(), QStringLiteral("Mine"));
    // OK means overwrite, so the row ends up as "Mine" and dosave() reports success.
    prompter.queue(Answer::Ok);
    QVERIFY(form.dosave());
    QCOMPARE(prompter.asked().value(0).text,
             QStringLiteral("Another user also changed this record. Do you want to overwrite their changes (OK), or "
                            "cancel your own changes (Cancel)?"));
    const QueryResult h =
        s.data.store().select(QStringLiteral("SELECT eng_nme FROM ts_hdr WHERE session_fk = ?"), {s.session});
    QCOMPARE(h.rows.value(0).value(0).toString().trimmed(), QStringLiteral("Mine"));
}

void tst_frmtrksheet::sessionDeletedWhileOpen()
{
    Studio s;
    const qint64 header = s.header();
    s.line(header, 1, QStringLiteral("Kick"));
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    QVERIFY(deleteSessionElsewhere());
    typeInto(form.engineerbox(), QStringLiteral("Alex"));
    // Adding the line still succeeds, since the form works on the header it has already loaded.
    // The loss of the session shows when the line is saved.
    QVERIFY(form.addline());
    // The new line cannot be stored; what was typed stays.
    fillline(form, QStringLiteral("Snare"));
    QVERIFY(!form.saveline());
    QCOMPARE(prompter.asked().value(0).text,
             QStringLiteral("Another user has deleted this session, so its track sheet could not be saved. What you "
                            "typed is kept until you close the screen."));
    QCOMPARE(form.instrumentbox()->text(), QStringLiteral("Snare"));
    QCOMPARE(form.engineerbox()->text(), QStringLiteral("Alex"));
    // Both counts are zero: the seeded header and its Kick line went with the session, and neither
    // the Snare line nor the changed header was written back.
    QCOMPARE(s.data.count(QStringLiteral("ts_det")), 0);
    QCOMPARE(s.data.count(QStringLiteral("ts_hdr")), 0);
}

void tst_frmtrksheet::closingAfterSessionDeleted_data()
{
    QTest::addColumn<bool>("savedFirst"); // the user tried to save the header before closing
    QTest::addColumn<QList<bool>>("answers"); // Yes or No to each close
    QTest::newRow("Yes closes") << false << QList<bool>{true};
    // Two closes are made: the first returns false and leaves the screen open, the second returns
    // true.
    QTest::newRow("No keeps it open, then Yes") << false << QList<bool>{false, true};
    QTest::newRow("after a failed save") << true << QList<bool>{true};
}

// Once the session is gone nothing saves the header: closing says so and
// lets the user drop what he typed, or keep the screen open with it.
void tst_frmtrksheet::closingAfterSessionDeleted()
{
    QFETCH(bool, savedFirst);
    QFETCH(QList<bool>, answers);
    const QString gone = QStringLiteral("Another user has deleted this session, so its track sheet cannot be saved. "
                                        "Close the screen and drop what you typed?");
    Studio s;
    s.header({{QStringLiteral("eng_nme"), QStringLiteral("Old")}});
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    QVERIFY(deleteSessionElsewhere());
    typeInto(form.engineerbox(), QStringLiteral("Alex"));
    // The failed save gives one message of its own. It is cleared so that entry i of the record
    // belongs to close number i in the loop below.
    if (savedFirst) {
        QVERIFY(!form.dosave());
        QCOMPARE(prompter.asked().size(), 1);
        prompter.clear();
    }
    for (int i = 0; i < answers.size(); ++i) {
        prompter.queue(answers[i] ? Answer::Yes : Answer::No);
        // The result of close() mirrors the answer: Yes drops the typed text and closes, No
        // refuses the close. The question must come again on the next try, so the record grows by
        // one each time.
        QCOMPARE(form.close(), answers[i]);
        QCOMPARE(prompter.asked().size(), i + 1);
        QCOMPARE(prompter.asked()[i].text, gone);
        if (!answers[i])
            QCOMPARE(form.engineerbox()->text(), QStringLiteral("Alex"));
    }
    QVERIFY(!form.isVisible());
    QCOMPARE(s.data.count(QStringLiteral("ts_hdr"), QStringLiteral("eng_nme = ?"), {QStringLiteral("Alex")}), 0);
}

void tst_frmtrksheet::navigatorAsksBeforeMoving()
{
    Studio s;
    const qint64 header = s.header();
    s.line(header, 1, QStringLiteral("Kick"));
    s.line(header, 2, QStringLiteral("Snare"));
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    form.showdetails();
    // The details page starts on the line with track 1, which makes Snare the target of Next.
    QCOMPARE(form.instrumentbox()->text(), QStringLiteral("Kick"));
    typeInto(form.instrumentbox(), QStringLiteral("Kick In"));
    prompter.queue(Answer::Yes);
    // The question comes before the move. Yes stores "Kick In" while its line is still current,
    // and after that the boxes show Snare.
    form.navigator()->navigate(cntnav::Next);
    QCOMPARE(prompter.asked().value(0).text, kSaveChanges);
    QCOMPARE(form.instrumentbox()->text(), QStringLiteral("Snare"));
    QCOMPARE(s.data.count(QStringLiteral("ts_det"), QStringLiteral("inst_nme = ?"), {QStringLiteral("Kick In")}), 1);
}

void tst_frmtrksheet::headerListsHoldTheirValues()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    QStringList rates, depths;
    for (int i = 0; i < form.sampleratecombo()->count(); ++i)
        rates << form.sampleratecombo()->itemText(i);
    for (int i = 0; i < form.bitdepthcombo()->count(); ++i)
        depths << form.bitdepthcombo()->itemText(i);
    QCOMPARE(rates, TrackSheetSet::samplerates());
    QCOMPARE(depths, (QStringList{"16-bit", "24-bit", "32-bit (float)"}));
    QCOMPARE(form.trackcombo()->count(), 128);
    // The combo's index is one below the track number here, so 128 sits at index 127.
    QCOMPARE(form.trackcombo()->itemText(127), QStringLiteral("128"));
    // The header stores the text of the chosen entry and not its index, so rewording an entry
    // changes what new headers hold.
    form.bitdepthcombo()->setCurrentIndex(2);
    QCOMPARE(form.sheet().header()->value(QStringLiteral("bitdep_cde")).toString(), QStringLiteral("32-bit (float)"));
}

void tst_frmtrksheet::printedSheet()
{
    Studio s;
    // The project type has to exist before the project that refers to it. If it cannot be added
    // the project key becomes 0 and the check below stops the test.
    const qint64 project = s.data.add(QStringLiteral("projtype"), {{QStringLiteral("projtyp_pk"), 1},
                                                                   {QStringLiteral("pjxtyp_dsc"), QStringLiteral("Album")}})
                               ? s.data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), s.band},
                                                                        {QStringLiteral("projtyp_fk"), 1},
                                                                        {QStringLiteral("proj_nme"), QStringLiteral("First Record")}})
                               : 0;
    QVERIFY(project > 0);
    {
        // The seeded session has no project, so it is linked here. The block ends before the form
        // opens, so this data session is gone and the form reads the finished row.
        DataSession ds;
        QVERIFY(usetable(ds, QStringLiteral("session")));
        setbuff(ds, 5, QStringLiteral("session"));
        Cursor *c = ds.cursor(QStringLiteral("session"));
        c->goTop();
        c->setValue(QStringLiteral("project_fk"), project);
        QVERIFY(dalmupdate(ds, false, false, QStringLiteral("session")));
    }
    const qint64 header = s.header({{QStringLiteral("eng_nme"), QStringLiteral("Zoë Müller")},
                                    {QStringLiteral("clock_dsc"), QStringLiteral("Word clock")},
                                    {QStringLiteral("samp_cde"), QStringLiteral("96000 Hz")},
                                    {QStringLiteral("bitdep_cde"), QStringLiteral("24-bit")}});
    // Stored as 12, 2, 7, while the print has to come out as 2, 7, 12. Comparing the position of
    // the names in the text further down proves the order.
    s.line(header, 12, QStringLiteral("Ярослав bass"));
    s.line(header, 2, QStringLiteral("Snare"), QStringLiteral("Bottom mic"));
    s.line(header, 7, QStringLiteral("Vocal"));
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    frmtrksheet &form = *sheet.form;
    // A line typed and not saved is left out.
    QVERIFY(form.addline());
    fillline(form, QStringLiteral("Pending"));
    // The click happens inside the callback, and its printed output comes back as text. Empty text
    // means nothing was printed, in which case the first message asked is shown as the reason.
    const QString text = test::printedPdfText([&] { QTest::mouseClick(button(&form, "cmdPrint"), Qt::LeftButton); });
    QVERIFY2(!text.isEmpty(), qPrintable(prompter.asked().value(0).text));
    // The session date 2026-03-02 must print as 03/02/2026, and the time and its AM mark, stored
    // apart, as "10:00 AM". A total of 3 shows that the pending line is not counted either.
    for (const char *expected : {"Track Sheet", "03/02/2026", "10:00 AM", "The Band", "First Record", "Tracking",
                                 "Zoë Müller", "Word clock", "96000 Hz", "24-bit", "Ярослав bass", "Bottom mic", "Tracks on this sheet: 3"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!text.contains(QStringLiteral("Pending")));
    QVERIFY(text.indexOf(QStringLiteral("Snare")) < text.indexOf(QStringLiteral("Vocal")));
    QVERIFY(text.indexOf(QStringLiteral("Vocal")) < text.indexOf(QStringLiteral("Ярослав")));
    // The print's working cursor must be closed again, so that it does not stay behind in the
    // form's data session.
    QVERIFY(!form.datasession()->isOpen(QStringLiteral("tmpPrint")));
}

void tst_frmtrksheet::longSheetRepeatsHeading()
{
    Studio s;
    const qint64 header = s.header({{QStringLiteral("eng_nme"), QStringLiteral("Alex")}});
    // Runs downwards: i = 1 stores track 300 and i = 300 stores track 1, so the printed order
    // cannot simply be the order of entry.
    for (int i = 1; i <= 300; ++i)
        s.line(header, 301 - i, QStringLiteral("Instrument %1").arg(301 - i));
    ScopedScriptedPrompter prompter;
    Sheet sheet(s.session);
    const QString text = test::printedPdfText([&] { sheet.form->doprint(); });
    QVERIFY2(!text.isEmpty(), qPrintable(prompter.asked().value(0).text));
    // A form feed separates the pages in the extracted text. With at least four of them the
    // repeated heading is also tested on pages in the middle.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
    // Every page carries the heading, the session and the column captions.
    for (const QString &page : pages) {
        if (page.trimmed().isEmpty())
            continue;
        QVERIFY(page.contains(QStringLiteral("Track Sheet")));
        QVERIFY(page.contains(QStringLiteral("The Band")));
        QVERIFY(page.contains(QStringLiteral("A/D Converter")));
    }
    QVERIFY(text.contains(QStringLiteral("Tracks on this sheet: 300")));
    // The track number is matched together with its instrument, and the word boundaries keep "1
    // Instrument 1" from matching inside lines such as 10, 100 or 101.
    QVERIFY(text.indexOf(QRegularExpression(QStringLiteral("\\b1\\s+Instrument 1\\b")))
            < text.indexOf(QRegularExpression(QStringLiteral("\\b300\\s+Instrument 300\\b"))));
}

void tst_frmtrksheet::trackSheetButtonOfSessions()
{
    // The sessions screen stores a new session first and opens its sheet.
    Studio s;
    registerprojectscreens();
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::plModal, true);
    // These values start the screen on a new session with its artist and date given. The type and
    // time are set in the work cursor below, and the refresh shows them.
    scope.declare(cv::plAddSession, true);
    scope.declare(cv::piArtist, s.band);
    scope.declare(cv::pdSessionDate, QDate(2026, 4, 1));
    frmsessions sessions;
    sessions.show();
    Cursor *w = sessions.workset().work();
    w->setValue(QStringLiteral("sesstyp_fk"), s.tracking);
    w->setValue(QStringLiteral("sess_tme"), QStringLiteral("11:00"));
    sessions.refresh();
    qint64 opened = 0;
    QString title;
    // The handler must be in place before the click, because the sheet opens while the click is
    // being handled. It copies what the checks need and closes the form, which is not there to be
    // asked afterwards.
    test::whenopen<frmtrksheet>([&](frmtrksheet *form) {
        opened = form->sheet().session();
        title = form->windowTitle();
        form->closeform();
    });
    QTest::mouseClick(sessions.detailspage()->tracksheetbutton(), Qt::LeftButton);
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    // A key above zero that equals the sessions screen's current key shows that the session was
    // stored before its sheet opened.
    QVERIFY(opened > 0);
    QCOMPARE(opened, sessions.workset().currentKey());
    QCOMPARE(title, QStringLiteral("Session Track Sheet"));
}

// Supplies main() with an application object and runs the class. As the Q_OBJECT class is defined
// in a .cpp file, the generated .moc has to be included after it.
QTEST_MAIN(tst_frmtrksheet)
#include "tst_frmtrksheet.moc"
