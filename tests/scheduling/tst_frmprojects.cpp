/*
 * Checks the projects screen of a client: its list, details and sessions pages, the printed lists
 * and the way other screens call it. Callers and screen talk through named context values. A test
 * declares them in a ContextScope, pnArtist for the client, piProject for the project and
 * plAddProject for adding, and only then builds the form, which starts out according to them.
 * After a save the screen answers in piProject and plChangesMade, so the scope must outlive the
 * form's work. Results are also read back from the tables, apart from what the form displays.
 */
#include "support/workinglayouts.h"
#include "schedfixture.h"
#include "screenhelper.h"

#include "support/printedpdf.h"

#include "data/cursor/cursor.h"
#include "framework/base/cbobw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"
#include "framework/controls/cntdate.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/cboaed.h"
#include "framework/lookup/frmlookup.h"
#include "framework/lookup/shortcutmenu.h"
#include "output/engine/shippedlayouts.h"
#include "scheduling/projects/frmprojects.h"
#include "scheduling/projects/projectpages.h"
#include "scheduling/projects/projectscreens.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/projectcombo.h"
#include "scheduling/screens/schedulingscreens.h"
#include "scheduling/screens/sessiondetailspage.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace bw;

namespace {

// Compared as a whole with the message on the screen, so the wording has to be changed in both
// places together.
const QString kRequired = QStringLiteral("Please enter a value for all Mandatory (highlighted) fields.");

// data comes first because the keys after it are made by calls on it. The constructor body runs
// once all members exist and puts the print layouts into the folder that belongs to this data.
struct Studio {
    test::StudioData data;
    qint64 band = data.client(QStringLiteral("The Band"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    qint64 other = data.client(QStringLiteral("Other Act"));
    qint64 tracking = data.sessionType(QStringLiteral("Tracking"));
    // The key is given as 1 and not drawn, because project() and several tests store 1 as the
    // project's type directly.
    qint64 album = data.add(QStringLiteral("projtype"),
                            {{QStringLiteral("projtyp_pk"), 1}, {QStringLiteral("pjxtyp_dsc"), QStringLiteral("Album")}});
    Studio()
    {
        test::installLayouts(data.folder());
    }
    // The entries of more are inserted after the standard ones, and inserting into a QVariantMap
    // replaces an equal key. A caller can therefore add a field such as end_dte or override one of
    // the four set here.
    qint64 project(qint64 client, const QString &name, const QDate &start, const QVariantMap &more = {})
    {
        QVariantMap values{{QStringLiteral("artist_fk"), client},
                           {QStringLiteral("projtyp_fk"), 1},
                           {QStringLiteral("proj_nme"), name},
                           {QStringLiteral("start_dte"), start}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        return data.add(QStringLiteral("project"), values);
    }
    // Books for the band whatever client the project belongs to, so it suits only the band's
    // projects. The hours come as text and go through Decimal, which keeps "3.5" a decimal value
    // all the way without a detour over double.
    qint64 session(qint64 project, const QDate &date, const QString &time, const QString &ampm, const QString &hours,
                   const QString &description = QString())
    {
        return data.session(band, tracking, date, time, ampm,
                            {{QStringLiteral("project_fk"), project},
                             {QStringLiteral("sess_qty"), QVariant::fromValue(Decimal::fromString(hours))},
                             {QStringLiteral("sess_dsc"), description}});
    }
};

// What the sessions screen's plus sign hands over: add a project of the
// client, the new key back in piProject.
struct Adding {
    // As a member, the scope keeps its values declared for as long as the Adding object lives.
    // Create it before the form, which looks for the values when it is built, and keep it until
    // the answer has been read.
    ContextScope scope;
    explicit Adding(qint64 client)
    {
        scope.declare(cv::pnArtist, double(client));
        scope.declare(cv::plAddProject, true);
        // Declared without a value, it reads as 0 until a save puts the new key there. The tests
        // rely on that to tell "nothing added" from a key.
        scope.declare(cv::piProject);
        scope.declare(cv::plChangesMade, false);
    }
};

// Selecting everything first makes the keys replace the old text. The closing Tab takes the focus
// out of the box, so whatever the box does on being left has happened before the test goes on.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Looks only below the given page, so a button of the same name on another page is not picked up.
// A name that is not found gives null, which the callers hand straight to mouseClick, so it has to
// be spelled exactly.
QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QLatin1String(name));
}

// The listed sessions as "date|time|hours|description" lines.
QStringList listed(frmprojects &form)
{
    QStringList rows;
    const Cursor *s = form.projectset().sessions();
    gengrid *grid = form.sessiongrid();
    // Rows are counted on the cursor but read from the grid, so both must be in the same order.
    // The total is a row of the cursor as well and therefore comes out as the last line. Cells are
    // trimmed to keep padding out of the comparison.
    for (int i = 0; i < s->count(); ++i) {
        QStringList cells;
        for (int c = 0; c < grid->columncount(); ++c)
            cells << grid->model()->index(i, c).data().toString().trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class tst_frmprojects : public QObject {
    Q_OBJECT
private slots:
    void sessionsWithTotal_data();
    void sessionsWithTotal();
    void totalIsEstimateNotTimeEntries();
    void clientsProjectsOnly();
    void addModeReturnsKey();
    void addModeClosedReturnsNothing();
    void mandatoryFields_data();
    void mandatoryFields();
    void clientCannotBeChanged();
    void startsOnProject();
    void typedDetailsAreStored();
    void newTypeKeyFromKeyTable();
    void deleteRefusedWhileSessionsUseIt();
    void sessionDoubleClick();
    void printsClientsList();
    void printsProjectSessions();
    void addProjectPictureOfSessions();
    void manageMenuOfSessions();
    void clientsPageContract();
};

void tst_frmprojects::sessionsWithTotal_data()
{
    QTest::addColumn<QStringList>("hours");
    QTest::addColumn<QStringList>("expected");
    // The last line adds up the hours: 2 + 3.5 + 4 = 9.50, with date and time left empty. A
    // project without sessions has no lines at all, not even a total of zero.
    QTest::newRow("three sessions") << QStringList{"2", "3.5", "4"}
                                    << QStringList{"03/02/2026|10:00AM|2.00|Take 1", "03/03/2026|10:00AM|3.50|Take 2",
                                                   "03/04/2026|10:00AM|4.00|Take 3", "||9.50|TOTAL PROJECT HOURS"};
    QTest::newRow("no sessions") << QStringList{} << QStringList{};
}

void tst_frmprojects::sessionsWithTotal()
{
    QFETCH(QStringList, hours);
    QFETCH(QStringList, expected);
    Studio s;
    // For three sessions the loop below books 4 March first and 2 March last, while "Take 1" stays
    // tied to the earliest date. Any listing in the order of keys would come out reversed.
    const qint64 project = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1));
    // Booked out of order: the list follows the sessions' start.
    for (int i = int(hours.size()) - 1; i >= 0; --i)
        s.session(project, QDate(2026, 3, 2 + i), QStringLiteral("10:00"), QStringLiteral("AM"), hours[i],
                  QStringLiteral("Take %1").arg(i + 1));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::pnArtist, double(s.band));
    frmprojects form;
    form.show();
    QVERIFY(form.pages()->setactivepage(form.sessionspage()));
    QCOMPARE(listed(form), expected);
    QVERIFY(prompter.asked().isEmpty());
}

void tst_frmprojects::totalIsEstimateNotTimeEntries()
{
    Studio s;
    const qint64 project = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1));
    const qint64 session = s.session(project, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"), "2");
    // Ten hours were worked, from 10:00 to 20:00, against an estimate of 2. The total must stay at
    // 2.00, so a sum over the time entries would be noticed at once.
    s.data.entry(session, QDateTime(QDate(2026, 3, 2), QTime(10, 0)), QDateTime(QDate(2026, 3, 2), QTime(20, 0)));
    ContextScope scope;
    scope.declare(cv::piProject, project);
    frmprojects form;
    form.pages()->setactivepage(form.sessionspage());
    QCOMPARE(form.projectset().totalhours().toString(2), QStringLiteral("2.00"));
    QCOMPARE(listed(form).last(), QStringLiteral("||2.00|TOTAL PROJECT HOURS"));
}

void tst_frmprojects::clientsProjectsOnly()
{
    Studio s;
    s.project(s.band, QStringLiteral("Later"), QDate(2026, 5, 1));
    s.project(s.other, QStringLiteral("Theirs"), QDate(2026, 4, 1));
    s.project(s.band, QStringLiteral("Earlier"), QDate(2026, 2, 1));
    ContextScope scope;
    // Given a client but no project, the screen opens on its list page and shows that client's two
    // projects; the third belongs to the other client and must be missing.
    scope.declare(cv::pnArtist, double(s.band));
    frmprojects form;
    QCOMPARE(form.projectset().projects()->count(), 2);
    QCOMPARE(form.pages()->currentWidget(), form.listpage());
    QVERIFY(form.pages()->isTabEnabled(0));
}

void tst_frmprojects::addModeReturnsKey()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    Adding adding(s.band);
    frmprojects form;
    form.show();
    QCOMPARE(form.pages()->currentWidget(), form.detailspage());
    // While adding, the list page is locked, so the user cannot leave the unfinished project for
    // another one.
    QVERIFY(!form.pages()->isTabEnabled(0));
    QCOMPARE(form.clientcombo()->currentText(), QStringLiteral("The Band"));
    typeInto(form.namebox(), QStringLiteral("Live Album"));
    // Type and date are set in the cursor directly, since the test is about saving and not about
    // those two controls. The name does go through its box, and all three have to end up in the
    // same new row.
    Cursor *p = form.projectset().projects();
    p->setValue(QStringLiteral("projtyp_fk"), 1);
    p->setValue(QStringLiteral("start_dte"), QDate(2026, 6, 1));
    QTest::mouseClick(button(form.detailspage(), "cmdSave"), Qt::LeftButton);
    // If the screen did ask or report something, its text becomes the failure message, which tells
    // why the save did not go through.
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    const qint64 key = context::get(cv::piProject);
    QVERIFY(key > 0);
    QVERIFY(context::get(cv::plChangesMade));
    // Looks for the row by the key handed back, the client and the name together. The client was
    // never entered on the screen, so it can only have come from pnArtist.
    QCOMPARE(s.data.count(QStringLiteral("project"), QStringLiteral("project_pk = ? AND artist_fk = ? AND proj_nme = ?"),
                          {key, s.band, QStringLiteral("Live Album")}),
             1);
}

void tst_frmprojects::addModeClosedReturnsNothing()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    // Lives outside the block below, so the context values can still be read once the form is
    // closed and destroyed.
    Adding adding(s.band);
    {
        frmprojects form;
        form.show();
        typeInto(form.namebox(), QStringLiteral("Never Saved"));
        form.close();
    }
    QCOMPARE(context::get(cv::piProject), qint64(0));
    QVERIFY(!context::get(cv::plChangesMade));
    QCOMPARE(s.data.count(QStringLiteral("project")), 0);
    // The typed name is dropped without a question: closing while adding counts as cancelling.
    QVERIFY(prompter.asked().isEmpty());
}

// Each row spoils one field and leaves the others valid, so the refusal can only be due to that
// field. A name made of blanks counts as no name, key 0 as no type and a null date as no start.
void tst_frmprojects::mandatoryFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QDate>("start");
    QTest::newRow("no name") << QString() << qint64(1) << QDate(2026, 6, 1);
    QTest::newRow("blanks for a name") << QStringLiteral("    ") << qint64(1) << QDate(2026, 6, 1);
    QTest::newRow("no type") << QStringLiteral("Live") << qint64(0) << QDate(2026, 6, 1);
    QTest::newRow("no start") << QStringLiteral("Live") << qint64(1) << QDate();
}

void tst_frmprojects::mandatoryFields()
{
    QFETCH(QString, name);
    QFETCH(qint64, type);
    QFETCH(QDate, start);
    Studio s;
    ScopedScriptedPrompter prompter;
    Adding adding(s.band);
    frmprojects form;
    form.show();
    Cursor *p = form.projectset().projects();
    p->setValue(QStringLiteral("proj_nme"), name);
    p->setValue(QStringLiteral("projtyp_fk"), type);
    p->setValue(QStringLiteral("start_dte"), start);
    // The values were put into the cursor behind the controls' backs; the refresh brings the
    // controls into line before the save is tried.
    form.refresh();
    QVERIFY(!form.detailspage()->dosave());
    QCOMPARE(prompter.asked().value(0).text, kRequired);
    QCOMPARE(prompter.asked().value(0).title, QStringLiteral("Required Fields"));
    // A refused save must leave no trace: the key handed back is still 0 and the table is still
    // empty.
    QCOMPARE(context::get(cv::piProject), qint64(0));
    QCOMPARE(s.data.count(QStringLiteral("project")), 0);
    // What was typed is still there to be completed.
    QVERIFY(p->isNewRow());
    // Trimmed on both sides, since the stored name may carry padding and one of the test names
    // consists of blanks alone.
    QCOMPARE(p->value(QStringLiteral("proj_nme")).toString().trimmed(), name.trimmed());
}

void tst_frmprojects::clientCannotBeChanged()
{
    Studio s;
    const qint64 project = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    // Only the project is handed over here, so the client shown has to be found through the
    // project itself.
    scope.declare(cv::piProject, project);
    frmprojects form;
    form.show();
    QCOMPARE(form.pages()->currentWidget(), form.detailspage());
    QVERIFY(!form.clientcombo()->isEnabled());
    QVERIFY(!form.clientcombo()->lmanage());
    QCOMPARE(form.clientcombo()->currentText(), QStringLiteral("The Band"));
    // Asks for the menu in code, which a disabled combo does not prevent by itself. The call must
    // do nothing: no question appears and the client stays the same.
    form.clientcombo()->showmenu();
    QVERIFY(prompter.asked().isEmpty());
    QCOMPARE(form.projectset().projects()->value(QStringLiteral("artist_fk")).toLongLong(), s.band);
}

void tst_frmprojects::startsOnProject()
{
    Studio s;
    s.project(s.band, QStringLiteral("One"), QDate(2026, 3, 1));
    // The later of the two projects is asked for, so a screen that simply stopped at the first row
    // would show "One" and fail.
    const qint64 two = s.project(s.band, QStringLiteral("Two"), QDate(2026, 4, 1));
    ContextScope scope;
    scope.declare(cv::pnArtist, double(s.band));
    scope.declare(cv::piProject, two);
    frmprojects form;
    form.show();
    QCOMPARE(form.pages()->currentWidget(), form.detailspage());
    // With a client given as well, the other projects remain within reach and the list page stays
    // open, unlike when adding.
    QVERIFY(form.pages()->isTabEnabled(0));
    QCOMPARE(form.namebox()->text(), QStringLiteral("Two"));
}

void tst_frmprojects::typedDetailsAreStored()
{
    // Personnel and notes in several scripts, typed into the boxes.
    Studio s;
    const qint64 project = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piProject, project);
    scope.declare(cv::plChangesMade, false);
    frmprojects form;
    form.show();
    // Accented Latin, Cyrillic and Japanese letters together with line breaks do not fit into any
    // single-byte character set, so a conversion to one on the way to the table would lose some of
    // them.
    const QString personnel = QStringLiteral("Antonín Dvořák – viola\nЯрослав Петров – drums\n日本語 ボーカル");
    auto *box = form.findChild<QPlainTextEdit *>(QStringLiteral("edtPersonnel"));
    QVERIFY(box);
    box->setFocus();
    box->setPlainText(personnel);
    // Typed as a keyboard with these letters types them.
    form.namebox()->setFocus();
    form.namebox()->selectAll();
    form.namebox()->insert(QStringLiteral("Première"));
    QVERIFY(form.detailspage()->dosave());
    QVERIFY(context::get(cv::plChangesMade));
    // Read with a query of its own and not from the form's cursor, which would also show text that
    // never reached the table. Only the name is trimmed; the personnel text has to come back
    // exactly as entered.
    const QueryResult r = s.data.store().select(
        QStringLiteral("SELECT proj_nme, pers_txt FROM project WHERE project_pk = ?"), {project});
    QCOMPARE(r.rows.value(0).value(0).toString().trimmed(), QStringLiteral("Première"));
    QCOMPARE(r.rows.value(0).value(1).toString(), personnel);
    QVERIFY(prompter.asked().isEmpty());
}

void tst_frmprojects::newTypeKeyFromKeyTable()
{
    // A type added in place takes the next key of the key table, not one
    // the table would give: projtype's keys are drawn with newid.
    Studio s;
    ScopedScriptedPrompter prompter;
    Adding adding(s.band);
    frmprojects form;
    form.show();
    // The handler has to be in place before showmenu, which opens the dialog and waits for it.
    // Clicking OK there ends the dialog and lets showmenu return.
    test::whenopen<frmlookup>([](frmlookup *dialog) {
        typeInto(dialog->txtLookup(), QStringLiteral("Single"));
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    });
    // Picks the first entry of whatever menu comes up, or 0 for an empty one, for as long as this
    // object lives.
    ScopedMenuChooser chooser([](const QList<MenuEntry> &entries) { return entries.isEmpty() ? 0 : entries.first().choice; });
    form.typecombo()->showmenu();
    QCOMPARE(form.typecombo()->currentText(), QStringLiteral("Single"));
    const QueryResult r =
        s.data.store().select(QStringLiteral("SELECT projtyp_pk FROM projtype WHERE pjxtyp_dsc = ?"), {QStringLiteral("Single")});
    QCOMPARE(r.rows.size(), 1);
    const qint64 key = r.rows[0].value(0).toLongLong();
    QVERIFY(key > 0);
    // The key table has to name the key just used as its last one. Its entry goes by the table
    // name in capitals, hence "PROJTYPE" here and projtype in the query before.
    const QueryResult last =
        s.data.store().select(QStringLiteral("SELECT ilastkey FROM tblnextkeys WHERE ctable = ?"), {QStringLiteral("PROJTYPE")});
    QCOMPARE(last.rows.value(0).value(0).toLongLong(), key);
    // The new type is not only listed but also entered in the project being added.
    QCOMPARE(form.projectset().projects()->value(QStringLiteral("projtyp_fk")).toLongLong(), key);
    QVERIFY(prompter.asked().isEmpty());
}

void tst_frmprojects::deleteRefusedWhileSessionsUseIt()
{
    Studio s;
    const qint64 used = s.project(s.band, QStringLiteral("Used"), QDate(2026, 3, 1));
    const qint64 free = s.project(s.band, QStringLiteral("Free"), QDate(2026, 4, 1));
    s.session(used, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"), "2");
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::pnArtist, double(s.band));
    scope.declare(cv::plChangesMade, false);
    frmprojects form;
    form.show();
    // The delete button acts on the current row, so the cursor is moved to the wanted project
    // first.
    QVERIFY(form.projectset().gotoproject(used));
    prompter.queue(Answer::Yes);
    QTest::mouseClick(button(form.listpage(), "cmdDelete"), Qt::LeftButton);
    // Index 0 is the question that was answered with Yes; the refusal follows as index 1.
    QCOMPARE(prompter.asked().value(1).text,
             QStringLiteral("This operation could not be completed due to Database Integrity constraints."));
    QCOMPARE(s.data.count(QStringLiteral("project"), QStringLiteral("project_pk = ?"), {used}), 1);
    // Nothing was deleted, so a caller must not be told to read its data again. The same flag has
    // to turn true after the second project, which has no sessions, is really gone.
    QVERIFY(!context::get(cv::plChangesMade));
    QVERIFY(form.projectset().gotoproject(free));
    prompter.queue(Answer::Yes);
    QTest::mouseClick(button(form.listpage(), "cmdDelete"), Qt::LeftButton);
    QCOMPARE(s.data.count(QStringLiteral("project"), QStringLiteral("project_pk = ?"), {free}), 0);
    QVERIFY(context::get(cv::plChangesMade));
    QCOMPARE(form.projectset().projects()->count(), 1);
}

void tst_frmprojects::sessionDoubleClick()
{
    Studio s;
    const qint64 project = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1));
    const qint64 session = s.session(project, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"), "2");
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piProject, project);
    frmprojects form;
    form.show();
    form.pages()->setactivepage(form.sessionspage());
    // Starts at -1, which is no key, and is set back to it when the context is not as expected.
    // The one comparison below thus covers the key and all three flags.
    qint64 opened = -1;
    int calls = 0;
    // Takes the place of the sessions screen: the function runs where the screen would have
    // opened. It first checks what it is handed, modal, not adding and nothing changed yet, and
    // then behaves like a screen in which the user saved a change.
    test::standin(QStringLiteral("frmsessions"), [&] {
        ++calls;
        opened = context::flag(QStringLiteral("plModal")) && !context::flag(QStringLiteral("plAddSession"))
                         && !context::flag(QStringLiteral("plChangesMade"))
                     ? context::key(QStringLiteral("piSession"))
                     : -1;
        // The session now lasts longer; the list is read again.
        DataSession other;
        // Works in a data session of its own, as another screen would, so the form's cursors
        // cannot learn of the change except by reading again.
        QVERIFY(usetable(other, QStringLiteral("session")));
        setbuff(other, 5, QStringLiteral("session"));
        Cursor *c = other.cursor(QStringLiteral("session"));
        c->setOrder(QStringLiteral("SESSION_PK"));
        QVERIFY(c->seek(session));
        c->setValue(QStringLiteral("sess_qty"), QVariant::fromValue(Decimal::fromInt(5)));
        QVERIFY(dalmupdate(other, false, false, QStringLiteral("session")));
        // This is the sign on which the projects screen reads its list again; the total then goes
        // from 2.00 to 5.00.
        context::set(QStringLiteral("plChangesMade"), true);
    });
    // Opening works on the current row, so the cursor is first moved off the total and on to the
    // only session.
    Cursor *c = form.projectset().sessions();
    c->goTop();
    form.opensession();
    QCOMPARE(opened, session);
    QCOMPARE(listed(form).last(), QStringLiteral("||5.00|TOTAL PROJECT HOURS"));
    // The total row opens nothing.
    c->goBottom();
    // Makes sure that the cursor really stands on the total, as otherwise the unchanged number of
    // calls would prove nothing.
    QVERIFY(form.projectset().ontotal());
    form.opensession();
    QCOMPARE(calls, 1);
}

void tst_frmprojects::printsClientsList()
{
    Studio s;
    // Only this project has an end date and sessions, so 04/30/2026 and the hours 2 + 3.5 = 5.50
    // in the print can have come from it alone.
    const qint64 first = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1),
                                   {{QStringLiteral("end_dte"), QDate(2026, 4, 30)}});
    s.project(s.band, QStringLiteral("Second Record"), QDate(2026, 5, 1));
    s.project(s.other, QStringLiteral("Not Theirs"), QDate(2026, 1, 1));
    s.session(first, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"), "2");
    s.session(first, QDate(2026, 3, 3), QStringLiteral("10:00"), QStringLiteral("AM"), "3.5");
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::pnArtist, double(s.band));
    frmprojects form;
    const QString text = test::printedPdfText([&] { QTest::mouseClick(button(form.listpage(), "cmdPrintList"), Qt::LeftButton); });
    // No text means that nothing was printed; the failure message then shows what the screen
    // reported.
    QVERIFY2(!text.isEmpty(), qPrintable(prompter.asked().value(0).text));
    for (const char *expected : {"Project List", "First Record", "Second Record", "Album", "03/01/2026", "04/30/2026",
                                 "5.50", "Projects: 2; sessions: 2; estimated hours: 5.50"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    QVERIFY(!text.contains(QStringLiteral("Not Theirs")));
    // The projects have to be printed by their start, March before May.
    QVERIFY(text.indexOf(QStringLiteral("First Record")) < text.indexOf(QStringLiteral("Second Record")));
    // The cursor made for printing must be closed again, so that none is left in the form's data
    // session.
    QVERIFY(!form.datasession()->isOpen(QStringLiteral("tmpPrint")));
}

void tst_frmprojects::printsProjectSessions()
{
    Studio s;
    const qint64 project = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1));
    // The later session is booked first, so printing in the order of booking would put Vocals
    // before Drums. The two estimates add up to 4 + 2 = 6.00.
    s.session(project, QDate(2026, 3, 4), QStringLiteral("01:00"), QStringLiteral("PM"), "4", QStringLiteral("Vocals"));
    s.session(project, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"), "2", QStringLiteral("Drums"));
    const qint64 empty = s.project(s.band, QStringLiteral("Nothing Yet"), QDate(2026, 6, 1));
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piProject, project);
    frmprojects form;
    form.pages()->setactivepage(form.sessionspage());
    QString text = test::printedPdfText([&] { form.sessionspage()->doprint(); });
    QVERIFY2(!text.isEmpty(), qPrintable(prompter.asked().value(0).text));
    for (const char *expected : {"Project Sessions", "First Record", "The Band", "Album", "Drums", "Vocals", "01:00 PM",
                                 "Sessions: 2; estimated hours in total: 6.00"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    QVERIFY(text.indexOf(QStringLiteral("Drums")) < text.indexOf(QStringLiteral("Vocals")));
    // The same form moves on to a project without sessions. It must still print the project's
    // heading, with a sentence in place of the lines.
    QVERIFY(form.projectset().gotoproject(empty));
    text = test::printedPdfText([&] { form.sessionspage()->doprint(); });
    QVERIFY(text.contains(QStringLiteral("Nothing Yet")));
    QVERIFY(text.contains(QStringLiteral("No sessions are booked for this project.")));
}

void tst_frmprojects::addProjectPictureOfSessions()
{
    // The sessions screen's plus sign opens this screen adding a project of
    // the session's client; once saved, the session's combo shows it.
    Studio s;
    const qint64 session = s.data.session(s.band, s.tracking, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"));
    // This class has no common set-up that registers screens, so each test in which another screen
    // opens frmprojects by name does it first.
    registerprojectscreens();
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piSession, session);
    frmsessions sessions;
    sessions.show();
    bool adding = false;
    test::whenopen<frmprojects>([&](frmprojects *form) {
        // Checked before anything is typed, while the form is still as the sessions screen opened
        // it: adding, on the details page and with the session's client filled in.
        adding = form->addmode() && form->pages()->currentWidget() == form->detailspage()
                 && form->clientcombo()->currentText() == QLatin1String("The Band");
        typeInto(form->namebox(), QStringLiteral("Live Album"));
        Cursor *p = form->projectset().projects();
        p->setValue(QStringLiteral("projtyp_fk"), 1);
        p->setValue(QStringLiteral("start_dte"), QDate(2026, 3, 1));
        QTest::mouseClick(button(form->detailspage(), "cmdSave"), Qt::LeftButton);
        // Saving leaves the form open. Exit closes it, and only then does the click on the plus
        // sign return.
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdExit")), Qt::LeftButton);
    });
    QTest::mouseClick(sessions.detailspage()->addprojectbutton(), Qt::LeftButton);
    QVERIFY(adding);
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    QCOMPARE(sessions.detailspage()->projectcombo()->currentText(), QStringLiteral("Live Album"));
    // The combo's text alone could be right while the session pointed elsewhere, so the key in the
    // session's row is looked up among the projects too.
    const qint64 added = sessions.workset().work()->value(QStringLiteral("project_fk")).toLongLong();
    QCOMPARE(s.data.count(QStringLiteral("project"), QStringLiteral("project_pk = ? AND artist_fk = ?"), {added, s.band}), 1);
}

void tst_frmprojects::manageMenuOfSessions()
{
    // "Manage Projects" on the session's combo opens the client's projects
    // on the session's project.
    Studio s;
    // Starts before the session's own project, so a screen that opened on the first row would show
    // this name instead.
    s.project(s.band, QStringLiteral("Other Record"), QDate(2026, 1, 1));
    const qint64 project = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1));
    s.project(s.other, QStringLiteral("Not Theirs"), QDate(2026, 1, 1));
    const qint64 session = s.session(project, QDate(2026, 3, 2), QStringLiteral("10:00"), QStringLiteral("AM"), "2");
    registerprojectscreens();
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piSession, session);
    frmsessions sessions;
    sessions.show();
    QString shown;
    int listed = 0;
    // Name and count are copied into local variables because the form closes itself at the end of
    // the handler.
    test::whenopen<frmprojects>([&](frmprojects *form) {
        shown = form->namebox()->text();
        listed = form->projectset().projects()->count();
        form->closeform();
    });
    // Chooses only if "Manage Projects" is the single entry. With any other menu it returns 0, the
    // projects screen does not open and the comparisons below fail on an empty name.
    ScopedMenuChooser chooser([](const QList<MenuEntry> &entries) {
        return entries.size() == 1 && entries[0].caption == QLatin1String("Manage Projects") ? entries[0].choice : 0;
    });
    sessions.detailspage()->projectcombo()->showmenu();
    QCOMPARE(shown, QStringLiteral("First Record"));
    // Both projects of the band are listed, while that of the other client is left out.
    QCOMPARE(listed, 2);
    QVERIFY(prompter.asked().isEmpty());
}

void tst_frmprojects::clientsPageContract()
{
    // What the clients screen's Projects page hands over and reads back:
    // after a save plChangesMade is true, after a cancel it stays false.
    Studio s;
    const qint64 project = s.project(s.band, QStringLiteral("First Record"), QDate(2026, 3, 1));
    registerprojectscreens();
    ScopedScriptedPrompter prompter;
    // The cancelled round has to come first: it expects no project called "Renamed", and after the
    // saving round there is one. The scope is made inside the loop, so plChangesMade starts as
    // false each time.
    for (bool save : {false, true}) {
        ContextScope scope;
        scope.declare(cv::plModal, true);
        scope.declare(cv::piProject, project);
        scope.declare(cv::pnArtist, double(s.band));
        scope.declare(cv::plChangesMade, false);
        test::whenopen<frmprojects>([&](frmprojects *form) {
            typeInto(form->namebox(), QStringLiteral("Renamed"));
            // The two rounds differ in this step alone. Both type the new name and both close the
            // form, so flag and table can follow only from the save.
            if (save)
                QTest::mouseClick(button(form->detailspage(), "cmdSave"), Qt::LeftButton);
            form->closeform();
        });
        // plModal makes this call wait until the handler has closed the form, so the flag is final
        // when it is read in the next line.
        Launcher::instance().doform(QStringLiteral("frmprojects"));
        QCOMPARE(context::get(cv::plChangesMade), save);
        QCOMPARE(s.data.count(QStringLiteral("project"), QStringLiteral("proj_nme = ?"), {QStringLiteral("Renamed")}),
                 qint64(save ? 1 : 0));
    }
    QVERIFY(prompter.asked().isEmpty());
}

QTEST_MAIN(tst_frmprojects)
#include "tst_frmprojects.moc"
