/*
 * Drives the countries screen and the studio information screen through their own widgets and grid
 * models, and compares what they show with what ends up in the store. A test first fills the
 * reference rows, then opens a screen, types or chooses as a user would, and reads the tables back
 * with plain selects. The scripted prompter supplies answers and records the questions, so a test
 * can tell both that a question came and that none did. The launcher's registrations and the
 * program-wide gccountry outlive a single test, so tests that set gccountry clear it at the end.
 */
#include "referencerows.h"

#include "clients/countries/countrydetailspage.h"
#include "clients/countries/countrylistpage.h"
#include "clients/countries/frmcountries.h"
#include "clients/referencescreens.h"
#include "clients/studioinfo/frmstudioinfo.h"

#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/databackend.h"
#include "framework/app/appvalues.h"
#include "framework/app/studiocountry.h"
#include "framework/base/cbobw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/controls/maskededit.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/shortcutmenu.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace bw;

namespace {
const QString kSaveChanges = QStringLiteral("Do you want to save changes?");

// Moves the screen's own countries cursor, so the details page opened afterwards shows that
// country. Codes are compared trimmed because a stored code may carry trailing blanks. A code that
// is not there gives false.
bool gotoCountry(frmcountries &screen, const QString &code)
{
    Cursor *c = screen.countryset().countries();
    for (int i = 0; i < c->count(); ++i)
        if (c->valueAt(i, c->fieldIndex("ctry_cde")).toString().trimmed() == code)
            return c->goIndex(i);
    return false;
}

// Types a format into the grid's cell of the line of `kind`, as the cell
// editor hands it over.
bool typeFormat(frmcountries &screen, int kind, const QString &format)
{
    // The line is found by the description shown in column 0, so the test does not depend on the
    // order of the kinds. The format goes into column 1.
    gengrid *grid = screen.detailspage()->formatgrid();
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, 0).data().toString() != screen.countryset().kinddescription(kind))
            continue;
        const QModelIndex cell = grid->model()->index(row, 1);
        // A direct setData call does not pass through the view, which is what normally honours the
        // editable flag. The flag is therefore tested first, and a read-only cell gives false.
        return grid->model()->flags(cell).testFlag(Qt::ItemIsEditable) && grid->model()->setData(cell, format);
    }
    return false;
}

qint64 studioRows(Store &store)
{
    // QList::value gives a default when the index is out of range, so a result without rows reads
    // as 0.
    return store.select("SELECT count(*) FROM studio_info_rows").rows.value(0).value(0).toLongLong();
}

// As the launcher opens it: a window that goes when closed.
frmstudioinfo *openStudio()
{
    // The window has no parent and deletes itself on closing. Callers hold it in a QPointer, which
    // turns null at that moment, and must not delete it themselves.
    auto *screen = new frmstudioinfo;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    return screen;
}

// Chooses the country of `code` in the combo as the user does.
void choose(cbobw *combo, const QString &code)
{
    for (int i = 0; i < combo->count(); ++i) {
        // The combo tells its value only for the current entry, so each entry is made current in
        // turn until the code matches.
        combo->setCurrentIndex(i);
        if (combo->value().toString().trimmed() == code) {
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex.
            // Emitting it by hand, once and after the right entry is current, is what makes the
            // screen react.
            emit combo->activated(i);
            return;
        }
    }
    QFAIL(qPrintable("no country " + code));
}
} // namespace

// The countries screen and the studio information screen, off screen on a
// studio's store.
class tst_referencescreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    // Registration is done once, before any test. The launcher finds screens by name, and
    // manageCountries needs "frmcountries" to be known there.
    void initTestCase() { registerreferencescreens(); }
    void registered();
    void countryList();
    void leavingDetailsAsksOnce_data();
    void leavingDetailsAsksOnce();
    void addFromList();
    void studioOnEmptyTable();
    void studioCountryFollowsChoice();
    void studioMandatoryFields();
    void manageCountries();
};

void tst_referencescreens::registered()
{
    QVERIFY(Launcher::instance().isRegistered("frmcountries"));
    QVERIFY(Launcher::instance().isRegistered("frmstudioinfo"));
}

void tst_referencescreens::countryList()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    QVERIFY(test::storeReference(backend.store()));
    frmcountries screen;
    QVERIFY(screen.loaded());
    QCOMPARE(screen.windowTitle(), QStringLiteral("Countries"));
    QCOMPARE(screen.pages()->tabText(0), QStringLiteral("Countries"));
    QCOMPARE(screen.pages()->tabText(1), QStringLiteral("Country Details"));
    gengrid *grid = screen.listpage()->grid();
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ISO Code"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Country Name"));
    // In sort order; the list is not typed into.
    QCOMPARE(grid->model()->rowCount(), 3);
    // US comes first and France last, which is not the order of the codes; sorting by code would
    // put CA on top.
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("US"));
    QCOMPARE(grid->model()->index(2, 1).data().toString(), QStringLiteral("France"));
    QVERIFY(!grid->model()->flags(grid->model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
    QVERIFY(gotoCountry(screen, "CA"));
    screen.showdetails();
    QCOMPARE(screen.pages()->currentWidget(), screen.detailspage());
    QCOMPARE(screen.detailspage()->codebox()->text(), QStringLiteral("CA"));
    gengrid *formats = screen.detailspage()->formatgrid();
    QCOMPARE(formats->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Description"));
    QCOMPARE(formats->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    // One line for each kind of format. Row 1 is the postal code, kind 2, which the tests below
    // also rely on.
    QCOMPARE(formats->model()->rowCount(), 3);
    QCOMPARE(formats->model()->index(1, 0).data().toString(), QStringLiteral("Zip/Postal Code"));
    QCOMPARE(formats->model()->index(1, 1).data().toString(), QStringLiteral("!A9A 9A9"));
    QVERIFY(!formats->model()->flags(formats->model()->index(1, 0)).testFlag(Qt::ItemIsEditable));
    QVERIFY(formats->model()->flags(formats->model()->index(1, 1)).testFlag(Qt::ItemIsEditable));
    QVERIFY(prompter.asked().isEmpty());
}

// The four cases cross what was changed with the answer given. The format and the name live in
// different tables, ctry_cfg and countries, and a change to both must still bring a single
// question.
void tst_referencescreens::leavingDetailsAsksOnce_data()
{
    QTest::addColumn<bool>("withName");   // the name changed as well
    QTest::addColumn<bool>("yes");        // the answer
    QTest::newRow("format only, saved") << false << true;
    QTest::newRow("format only, dropped") << false << false;
    QTest::newRow("format and name, saved") << true << true;
    QTest::newRow("format and name, dropped") << true << false;
}

void tst_referencescreens::leavingDetailsAsksOnce()
{
    QFETCH(bool, withName);
    QFETCH(bool, yes);
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    QVERIFY(test::storeReference(backend.store()));
    frmcountries screen;
    QVERIFY(gotoCountry(screen, "US"));
    screen.showdetails();
    QVERIFY(typeFormat(screen, 2, "99999-9999"));
    // The name is set on the cursor rather than typed, which leaves the country's own row changed
    // beside the changed format line.
    if (withName)
        QVERIFY(screen.countryset().countries()->setValue("country", "United States of America"));
    // The answer has to be queued before the page is switched, because the question comes up
    // inside setactivepage.
    prompter.queue(yes ? Answer::Yes : Answer::No);
    // Both answers let the user leave; No drops the changes but does not hold the page.
    QVERIFY(screen.pages()->setactivepage(screen.listpage()));
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text, kSaveChanges);
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("Save Changes"));
    // Nothing is left pending either way: Yes has stored the changes and No has taken them back.
    QVERIFY(!screen.countryset().haschanges());
    // The two checks form a pair. After Yes the store holds "US:2=99999-9999" and no longer
    // "US:2=99999"; after No it is the reverse, so a second line for the same kind would be
    // caught.
    QCOMPARE(test::storedLines(backend.store()).contains("US:2=99999-9999"), yes);
    QCOMPARE(test::storedLines(backend.store()).contains("US:2=99999"), !yes);
    const QString name = backend.store().select("SELECT country FROM countries WHERE ctry_cde = 'US'").rows[0][0].toString();
    // The new name is expected only when it was changed and the answer was Yes; the other three
    // cases keep "United States".
    QCOMPARE(name, withName && yes ? QStringLiteral("United States of America") : QStringLiteral("United States"));
    // Back on the details: what is stored.
    screen.showdetails();
    QCOMPARE(screen.detailspage()->formatgrid()->model()->index(1, 1).data().toString(),
             yes ? QStringLiteral("99999-9999") : QStringLiteral("99999"));
    // Still one question in all: opening the details again must not ask a second time.
    QCOMPARE(prompter.asked().size(), 1);
}

void tst_referencescreens::addFromList()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    QVERIFY(test::storeReference(backend.store()));
    frmcountries screen;
    // Adding from the list moves to the details page by itself, without a call to showdetails.
    screen.listpage()->donew();
    QCOMPARE(screen.pages()->currentWidget(), screen.detailspage());
    // The new country has its three format lines before a code is typed, so formats can be entered
    // before the first save.
    QCOMPARE(screen.detailspage()->formatgrid()->model()->rowCount(), 3);
    // Typed in lower case on purpose: the stored lines below must come out under "IE".
    QTest::keyClicks(screen.detailspage()->codebox(), "ie");
    QTest::keyClicks(screen.detailspage()->namebox(), "Ireland");
    QVERIFY(typeFormat(screen, 1, "(99) 999 9999"));
    QVERIFY(screen.detailspage()->dosave());
    QVERIFY(prompter.asked().isEmpty());
    // The kinds left untouched are stored too, with an empty format, so a saved country has a line
    // for each kind.
    QCOMPARE(test::storedLines(backend.store()).filter("IE:"), (QStringList{"IE:1=(99) 999 9999", "IE:2=", "IE:3="}));
    // The list shows the fourth country straight after the save, without the screen being opened
    // again.
    QCOMPARE(screen.listpage()->grid()->model()->rowCount(), 4);
    // Leaving now asks nothing.
    QVERIFY(screen.pages()->setactivepage(screen.listpage()));
    QVERIFY(prompter.asked().isEmpty());
}

void tst_referencescreens::studioOnEmptyTable()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    QVERIFY(test::storeReference(backend.store()));
    QPointer<frmstudioinfo> screen = openStudio();
    QVERIFY(screen->loaded());
    QCOMPARE(screen->windowTitle(), QStringLiteral("Studio Info"));
    // With no studio stored yet, the screen starts on a new row that exists only in its cursor.
    QVERIFY(screen->studioset().studio()->isNewRow());
    QCOMPARE(screen->countrycombo()->count(), 3);
    QCOMPARE(screen->countrycombo()->itemText(0), QStringLiteral("United States"));
    QTest::keyClicks(screen->namebox(), "Typed");
    screen->cmdCancel()->click();
    // A window with WA_DeleteOnClose is deleted later from the event loop, so the check has to
    // keep processing events until the pointer turns null.
    QTRY_VERIFY(!screen);
    // Cancel drops the new row together with the typed name: nothing reaches the table and no
    // question is asked.
    QCOMPARE(studioRows(backend.store()), qint64(0));
    QVERIFY(prompter.asked().isEmpty());
}

void tst_referencescreens::studioCountryFollowsChoice()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    QVERIFY(test::storeReference(backend.store()));
    const TableDef *def = backend.store().schema().table("studio_info");
    // The list gets one slot for each field and is filled by field index, so it stays right if
    // fields are added or moved. Slots not named here stay null.
    QVariantList values(def->fields.size());
    values[def->fieldIndex("studio_nme")] = QStringLiteral("Brindle Sound");
    values[def->fieldIndex("cont_nme")] = QStringLiteral("Sam");
    values[def->fieldIndex("ctry_cde")] = QStringLiteral("US");
    values[def->fieldIndex("phone_num")] = QStringLiteral("5551234567");
    QVERIFY(test::storeRows(backend.store(), "studio_info", {values}));
    // Set before the screen opens, so that the later change to CA is a real change from the
    // studio's stored country.
    app::setGccountry("US");
    QPointer<frmstudioinfo> screen = openStudio();
    // The box shows the number with the format's literals, while value() gives just the ten digits
    // as they are stored.
    QCOMPARE(screen->phonebox()->text(), QStringLiteral("(555) 123-4567"));
    QCOMPARE(screen->phonebox()->value(), QStringLiteral("5551234567"));
    // Makes sure there is a mask at all; without this, comparing it with the mask after the change
    // could be a match of two empty strings.
    QVERIFY(!screen->statebox()->inputMask().isEmpty());
    const QString stateMask = screen->statebox()->inputMask();
    // The spy is set up after the screen has opened, so it counts only what the choice of a
    // country sends.
    QSignalSpy told(&StudioCountry::instance(), &StudioCountry::changed);
    choose(screen->countrycombo(), "CA");
    // At once, before any save.
    QCOMPARE(app::gccountry(), QStringLiteral("CA"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0][0].toString(), QStringLiteral("CA"));
    // Home puts the cursor at the first position of the mask, so the keys that follow fill it from
    // the start.
    QTest::keyClick(screen->postcodebox(), Qt::Key_Home);
    QTest::keyClicks(screen->postcodebox(), "k1a0b1");
    // The Canadian format "!A9A 9A9" is at work: the letters turn to upper case and the blank is
    // put in without being typed.
    QCOMPARE(screen->postcodebox()->text(), QStringLiteral("K1A 0B1"));
    // The state box has the same mask for CA as it had for US, so the change of country must
    // neither clear nor alter it.
    QCOMPARE(screen->statebox()->inputMask(), stateMask);
    // France has no formats: typed freely.
    choose(screen->countrycombo(), "FR");
    QCOMPARE(app::gccountry(), QStringLiteral("FR"));
    QVERIFY(screen->phonebox()->inputMask().isEmpty());
    QVERIFY(screen->postcodebox()->inputMask().isEmpty());
    screen->cmdCancel()->click();
    QTRY_VERIFY(!screen);
    // The stored country is as it was; gccountry keeps the choice.
    QCOMPARE(backend.store().select("SELECT ctry_cde FROM studio_info").rows[0][0].toString(), QStringLiteral("US"));
    QCOMPARE(app::gccountry(), QStringLiteral("FR"));
    // gccountry belongs to the program and not to the screen, so the choice of FR would carry over
    // into the next test.
    app::setGccountry(QString());
}

void tst_referencescreens::studioMandatoryFields()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    QVERIFY(test::storeReference(backend.store()));
    app::setGccountry("US");
    QPointer<frmstudioinfo> screen = openStudio();
    QTest::keyClicks(screen->namebox(), "Brindle Sound");
    // Only the name is filled in, so the save is refused with one message. The screen stays open
    // and the table stays empty, which lets the test go on with the same window.
    QVERIFY(!screen->dosave());
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text, QStringLiteral("Please enter a value for all Mandatory (highlighted) fields."));
    QCOMPARE(prompter.asked()[0].title, QStringLiteral("Required Fields"));
    QVERIFY(screen);
    QCOMPARE(studioRows(backend.store()), qint64(0));
    // Choosing a country is part of filling the mandatory fields. It comes before the phone
    // number, so the format is in place when the digits are typed.
    choose(screen->countrycombo(), "US");
    QTest::keyClick(screen->phonebox(), Qt::Key_Home);
    QTest::keyClicks(screen->phonebox(), "5559876543");
    QTest::keyClicks(screen->contactbox(), "Sam");
    screen->cmdOK()->click();
    QTRY_VERIFY(!screen);
    // Still the one message from the refused save: the complete record is stored without a further
    // question.
    QCOMPARE(prompter.asked().size(), 1);
    const QueryResult r = backend.store().select("SELECT studio_nme, cont_nme, ctry_cde, phone_num FROM studio_info");
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows[0][0].toString().trimmed(), QStringLiteral("Brindle Sound"));
    QCOMPARE(r.rows[0][1].toString().trimmed(), QStringLiteral("Sam"));
    QCOMPARE(r.rows[0][2].toString().trimmed(), QStringLiteral("US"));
    // Stored without the format's literals.
    QCOMPARE(r.rows[0][3].toString().trimmed(), QStringLiteral("5559876543"));
    app::setGccountry(QString());
}

void tst_referencescreens::manageCountries()
{
    // The studio's country list: its one entry opens the countries screen
    // as a dialog, and the list shows what was stored there.
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    QVERIFY(test::storeReference(backend.store()));
    QPointer<frmstudioinfo> screen = openStudio();
    QCOMPARE(screen->countrycombo()->count(), 3);
    QStringList offered;
    // The chooser stands in for the user at the menu. It notes the captions offered and returns
    // the first entry's choice; value(0) gives a default entry if the menu were empty.
    ScopedMenuChooser chooser([&](const QList<MenuEntry> &entries) {
        for (const MenuEntry &e : entries)
            offered << e.caption;
        return entries.value(0).choice;
    });
    bool modal = false;
    // showmenu does not return until the countries dialog is closed, so the work inside the dialog
    // has to be queued beforehand. The timer fires once the dialog's event loop runs, when the
    // launcher already knows the screen.
    QTimer::singleShot(0, this, [&] {
        auto *countries = qobject_cast<frmcountries *>(Launcher::instance().screen("frmcountries"));
        QVERIFY(countries);
        // Noted inside the dialog and checked after it. The flag starts as false, so the check
        // also fails if this function never got that far.
        modal = countries->ismodal();
        countries->listpage()->donew();
        QTest::keyClicks(countries->detailspage()->codebox(), "IE");
        QTest::keyClicks(countries->detailspage()->namebox(), "Ireland");
        QVERIFY(countries->detailspage()->dosave());
        // Closing the dialog ends its event loop and lets showmenu return to the test.
        countries->closeform();
    });
    screen->countrycombo()->showmenu();
    QCOMPARE(offered, QStringList{QStringLiteral("Manage Countries")});
    QVERIFY(modal);
    // The combo has gone from 3 to 4 entries without reopening the studio screen, so the list is
    // read again after the dialog.
    QCOMPARE(screen->countrycombo()->count(), 4);
    QVERIFY(prompter.asked().isEmpty());
    screen->close();
}

// This main creates a QApplication, which the screens need because they are widgets.
QTEST_MAIN(tst_referencescreens)
#include "tst_referencescreens.moc"
