/*
 * Makes a fresh working folder, fills it with a small set of linked rows, then prints one layout
 * after another to PDF and searches the resulting text. The rows come first because the prints
 * look for their names and amounts. A map ties a layout's file name to a function that prints it
 * and hands back the text, or an empty string when an expected phrase is missing. The closing loop
 * runs these functions for the shipped names and for the map's own keys. A scripted prompter takes
 * the user's place throughout, so a message raised on the way is recorded and can fail the test.
 */
#include "shell/app/commandline.h"
#include "shell/app/components.h"
#include "shell/app/shellrun.h"
#include "shell/error/errorcase.h"
#include "shell/error/errorlogtable.h"

#include "billing/invoice/frminvoice.h"
#include "billing/invoicelist/frminvoicelist.h"
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "output/engine/shippedlayouts.h"
#include "output/print/errorreport.h"
#include "output/print/outputhooks.h"
#include "scheduling/projects/frmprojects.h"
#include "scheduling/projects/projectpages.h"
#include "clients/clients/clientdetailspage.h"
#include "clients/clients/clientlistpage.h"
#include "clients/clients/clientsessionspage.h"
#include "clients/clients/frmclients.h"
#include "billing/receivables/frmrevenue.h"
#include "clients/contacts/frmcontacts.h"
#include "data/values/decimal.h"
#include "framework/launcher/actionhooks.h"
#include "framework/launcher/menucommands.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/tracksheets/frmtrksheet.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/sessionlistpage.h"

#include "printedpdf.h"
#include "tempworkdir.h"

#include <QDir>
#include <QSpinBox>
#include <QPrinter>
#include <QtTest>

#include <functional>
#include <map>

using namespace bw;
using bw::test::TempWorkDir;

// A working folder made the way a user's is made (the program's own first
// start on a new folder), and every layout the program ships printed from
// it, found where the program itself looks for it.
class tst_freshinstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyShippedLayoutPrints();
};

// Registration has to come before the test body, because doform() is given screen names such as
// frmsessions there and the casts expect the real classes back.
void tst_freshinstall::initTestCase()
{
    components::registerScreens();
}

// The steps depend on their order: enter the folder, start the shell, add rows, print. A failing
// QVERIFY or QCOMPARE returns from the slot at once, so later steps can rely on earlier ones, for
// example on band being a usable key.
void tst_freshinstall::everyShippedLayoutPrints()
{
    // Declared first and so destroyed last: the data session, the shell and the prompter go before
    // the folder they worked in. The rpterr.frx entry also holds a reference to it.
    TempWorkDir dir;
    // In place before enterFolder() and start(), so that a question from either is recorded in
    // asked() instead of waiting for a user.
    ScopedScriptedPrompter prompter;
    const QString folder = dir.filePath(QStringLiteral("studio"));
    QString error;
    // The folder is entered before the shell is started. The check of the reports path below
    // confirms that appFolders() then points inside it.
    QVERIFY2(CommandLine::enterFolder(folder, &error), qPrintable(error));
    ShellRun run(ShellOptions{false});
    run.start();
    // A first start must ask nothing. value(0) gives a default message when the list is empty, so
    // the text argument can be evaluated on success too.
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
    // compares equal.
    QCOMPARE(QDir(appFolders().reptpath).canonicalPath(), QDir(folder + QStringLiteral("/reports")).canonicalPath());

    // Every shipped layout is in the new reports folder.
    const QStringList shipped = output::shippedlayouts::names();
    // Guards the next comparison: an empty list of names would match an empty reports folder.
    QVERIFY(shipped.size() >= 3);
    // The lists are compared in order, so names() has to be sorted as QDir::Name sorts. A missing
    // layout and an extra .frx file both fail here.
    QCOMPARE(QDir(appFolders().reptpath).entryList({QStringLiteral("*.frx")}, QDir::Files, QDir::Name), shipped);

    DataSession ds;
    // addrow() gives back the new row's key, which later rows store as a foreign key, so the
    // tables are filled from parent to child. A result of zero or less counts as failure. The
    // artist name and the person's name are both searched for in the prints.
    const qint64 band = addrow(ds, QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")},
                                                                {QStringLiteral("first_nme"), QStringLiteral("Ann")},
                                                                {QStringLiteral("last_nme"), QStringLiteral("Lee")}});
    QVERIFY(band > 0);
    const qint64 type = addrow(ds, QStringLiteral("sess_type"), {{QStringLiteral("sestyp_dsc"), QStringLiteral("Overdubs")}});
    QVERIFY(type > 0);
    // The time is kept in two columns, a twelve-hour text and an AM/PM code, so 07:30 with PM is
    // half past seven in the evening. The description is what the session list and the client's
    // sessions must show.
    const qint64 session = addrow(ds, QStringLiteral("session"),
                                     {{QStringLiteral("artist_fk"), band}, {QStringLiteral("sesstyp_fk"), type},
                                      {QStringLiteral("sess_dte"), QDate::currentDate().addDays(2)},
                                      {QStringLiteral("sess_tme"), QStringLiteral("07:30")},
                                      {QStringLiteral("ampm_cde"), QStringLiteral("PM")},
                                      {QStringLiteral("sess_dsc"), QStringLiteral("Backing vocals")}});
    QVERIFY(session > 0);
    // A project type as the projects screen adds one, and a project.
    const qint64 projtype = newid(ds, QStringLiteral("projtype"));
    QVERIFY(addrow(ds, QStringLiteral("projtype"), {{QStringLiteral("projtyp_pk"), projtype},
                                                       {QStringLiteral("pjxtyp_dsc"), QStringLiteral("Album")}})
            > 0);
    // The project belongs to the same artist as the session, since projlist.frx is printed with
    // that artist's key in scope.
    const qint64 project = addrow(ds, QStringLiteral("project"),
                                     {{QStringLiteral("artist_fk"), band}, {QStringLiteral("projtyp_fk"), projtype},
                                      {QStringLiteral("proj_nme"), QStringLiteral("Second Album")},
                                      {QStringLiteral("start_dte"), QDate::currentDate()}});
    QVERIFY(project > 0);
    // Header and detail make up one track sheet: the header points at the session, the detail at
    // the header. Finding the instrument name in tracksheet.frx shows that the print followed both
    // links down to the detail row.
    const qint64 header = addrow(ds, QStringLiteral("ts_hdr"), {{QStringLiteral("session_fk"), session},
                                                                   {QStringLiteral("eng_nme"), QStringLiteral("Alex")}});
    QVERIFY(addrow(ds, QStringLiteral("ts_det"), {{QStringLiteral("tshdr_fk"), header},
                                                      {QStringLiteral("trk_seq"), 1},
                                                      {QStringLiteral("inst_nme"), QStringLiteral("Tambourine")}})
            > 0);
    const qint64 method = addrow(ds, QStringLiteral("cont_type"), {{QStringLiteral("contyp_dsc"), QStringLiteral("Phone call")}});
    // The name is plain text here, not a key into artist, and no artist row carries it. Finding it
    // in the follow-up report therefore shows that the contact itself was printed.
    QVERIFY(addrow(ds, QStringLiteral("contacts"), {{QStringLiteral("cont_dte"), QDate::currentDate()},
                                                      {QStringLiteral("contyp_fk"), method},
                                                      {QStringLiteral("artist_nme"), QStringLiteral("Night Tram")},
                                                      {QStringLiteral("notes_txt"), QStringLiteral("Call back with a quote")},
                                                      {QStringLiteral("phone_num"), QStringLiteral("5550142")},
                                                      {QStringLiteral("follow_flg"), true}})
            > 0);
    // An unpaid invoice of an earlier session, for the receivables; the
    // invoice layout below gets a new invoice of its own.
    const qint64 earlier = addrow(ds, QStringLiteral("session"),
                                     {{QStringLiteral("artist_fk"), band}, {QStringLiteral("sesstyp_fk"), type},
                                      {QStringLiteral("sess_dte"), QDate::currentDate().addDays(-41)},
                                      {QStringLiteral("sess_tme"), QStringLiteral("10:00")},
                                      {QStringLiteral("ampm_cde"), QStringLiteral("AM")},
                                      {QStringLiteral("sess_dsc"), QStringLiteral("Mixing")}});
    QVERIFY(earlier > 0);
    // Decimal(12345, 2) is 12345 with two decimal places, 123.45. The balance equals the total, so
    // nothing has been paid, and both the unpaid and the revenue report are searched for 123.45.
    // The row holds no artist key: the invoice list can reach the artist's name only through the
    // session.
    QVERIFY(addrow(ds, QStringLiteral("inv_hdr"), {{QStringLiteral("inv_dte"), QDate::currentDate().addDays(-40)},
                                                     {QStringLiteral("session_fk"), earlier},
                                                     {QStringLiteral("invtot_amt"), QVariant::fromValue(Decimal(12345, 2))},
                                                     {QStringLiteral("invbal_amt"), QVariant::fromValue(Decimal(12345, 2))},
                                                     {QStringLiteral("invnet_amt"), QVariant::fromValue(Decimal(12345, 2))}})
            > 0);
    // The charge type (key 1) as the default rows give it, or as a user adds it.
    const bool types = !Store::shared()->select(QStringLiteral("SELECT itemtyp_pk FROM item_type WHERE itemtyp_pk = 1")).rows.isEmpty();
    // If the default rows hold key 1 it is used as it stands. Otherwise a row is added, and the
    // comparison below insists that it received key 1, as the first row of an empty table would.
    const qint64 charge = types ? 1 : addrow(ds, QStringLiteral("item_type"), {{QStringLiteral("itmtyp_dsc"), QStringLiteral("Charge")}});
    QCOMPARE(charge, 1);
    // The price of 40 is half of the invoice check: the invoice.frx entry sets a quantity of 2.5,
    // and 40 × 2.5 gives the 100.00 it searches for.
    const qint64 item = addrow(ds, QStringLiteral("inv_item"), {{QStringLiteral("item_dsc"), QStringLiteral("Studio hour")},
                                                                  {QStringLiteral("itemtyp_fk"), charge},
                                                                  {QStringLiteral("item_amt"), 40}});
    QVERIFY2(item > 0, qPrintable(prompter.asked().value(0).text));

    // How a user prints each layout, and a text the print must show.
    using Print = std::function<QString()>;
    // Empty text is the sign of failure the loop tests for. Searching for a title together with a
    // seeded value, as sessionlist.frx does, tells a layout that found its rows from one that
    // printed only its heading. Keys are captured by value and dir by reference, which holds
    // because the map does not outlive the function.
    const std::map<QString, Print> printers = {
        {QStringLiteral("sessionlist.frx"), [] {
             // qobject_cast gives null both for no screen and for a screen of another class. The
             // text then stays empty, and the entry fails in the loop instead of crashing here.
             auto *form = qobject_cast<frmsessions *>(doform(QStringLiteral("frmsessions")));
             const QString text = form ? test::printedPdfText([form] { form->listpage()->doprint(); }) : QString();
             // The screen is let go before the next entry runs, since sessiondetails.frx opens
             // frmsessions too and needs it opened with its own piSession in scope.
             Launcher::instance().drop(QStringLiteral("frmsessions"));
             return text.contains(QLatin1String("Backing vocals")) && text.contains(QLatin1String("Session List")) ? text : QString();
         }},
        {QStringLiteral("sessiondetails.frx"), [session] {
             // The scope must hold piSession before doform() opens the screen. It lasts until the
             // lambda returns, which is after the screen has been dropped.
             ContextScope scope;
             scope.declare(QStringLiteral("piSession"), session);
             auto *form = qobject_cast<frmsessions *>(doform(QStringLiteral("frmsessions")));
             const QString text = form ? test::printedPdfText([form] { form->detailspage()->doprint(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frmsessions"));
             return text.contains(QLatin1String("Session Details")) && text.contains(QLatin1String("Ann Lee")) ? text : QString();
         }},
        {QStringLiteral("projlist.frx"), [band] {
             ContextScope scope;
             // The artist key goes in as a double under pnArtist, while the client entries declare
             // an integer under piArtist. Keep name and type together when an entry is copied.
             scope.declare(QStringLiteral("pnArtist"), double(band));
             auto *form = qobject_cast<frmprojects *>(doform(QStringLiteral("frmprojects")));
             const QString text = form ? test::printedPdfText([form] { form->listpage()->doprint(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frmprojects"));
             return text.contains(QLatin1String("Project List")) && text.contains(QLatin1String("Second Album")) ? text : QString();
         }},
        {QStringLiteral("projsess.frx"), [project] {
             ContextScope scope;
             // The seeded sessions name no project, so this print is checked for the project's own
             // name and not for a session's description.
             scope.declare(QStringLiteral("piProject"), project);
             auto *form = qobject_cast<frmprojects *>(doform(QStringLiteral("frmprojects")));
             const QString text = form ? test::printedPdfText([form] { form->sessionspage()->doprint(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frmprojects"));
             return text.contains(QLatin1String("Project Sessions")) && text.contains(QLatin1String("Second Album")) ? text : QString();
         }},
        {QStringLiteral("tracksheet.frx"), [session] {
             ContextScope scope;
             scope.declare(QStringLiteral("piSession"), session);
             auto *form = qobject_cast<frmtrksheet *>(doform(QStringLiteral("frmtrksheet")));
             const QString text = form ? test::printedPdfText([form] { form->doprint(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frmtrksheet"));
             return text.contains(QLatin1String("Track Sheet")) && text.contains(QLatin1String("Tambourine")) ? text : QString();
         }},
        {QStringLiteral("clientlist.frx"), [] {
             auto *form = qobject_cast<frmclients *>(doform(QStringLiteral("frmclients")));
             const QString text = form ? test::printedPdfText([form] { form->listpage()->doprint(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frmclients"));
             return text.contains(QLatin1String("Client List")) && text.contains(QLatin1String("Ann Lee")) ? text : QString();
         }},
        {QStringLiteral("clientdetails.frx"), [band] {
             ContextScope scope;
             scope.declare(QStringLiteral("piArtist"), band);
             auto *form = qobject_cast<frmclients *>(doform(QStringLiteral("frmclients")));
             const QString text = form ? test::printedPdfText([form] { form->detailspage()->doprint(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frmclients"));
             return text.contains(QLatin1String("Client Details")) && text.contains(QLatin1String("The Band")) ? text : QString();
         }},
        {QStringLiteral("clientsess.frx"), [band] {
             ContextScope scope;
             scope.declare(QStringLiteral("piArtist"), band);
             auto *form = qobject_cast<frmclients *>(doform(QStringLiteral("frmclients")));
             QString text;
             if (form) {
                 // The page is activated before the print, outside the callable, so the activation
                 // is not part of what printedPdfText() runs.
                 form->sessionspage()->activate();
                 text = test::printedPdfText([form] { form->sessionspage()->doprint(); });
             }
             Launcher::instance().drop(QStringLiteral("frmclients"));
             return text.contains(QLatin1String("Client Sessions")) && text.contains(QLatin1String("Backing vocals")) ? text : QString();
         }},
        {QStringLiteral("contfollowup.frx"), [] {
             auto *form = qobject_cast<frmcontacts *>(doform(QStringLiteral("frmcontacts")));
             const QString text = form ? test::printedPdfText([form] { form->followup(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frmcontacts"));
             return text.contains(QLatin1String("Follow-Up Report")) && text.contains(QLatin1String("Night Tram")) ? text : QString();
         }},
        {QStringLiteral("agedunpaid.frx"), [] {
             // The report is run through its menu command and no screen is opened here, so there
             // is nothing to drop afterwards.
             const QString text = test::printedPdfText([] { actionhooks::run(menucommands::agedunpaid); });
             return text.contains(QLatin1String("Unpaid Invoices by Age")) && text.contains(QLatin1String("123.45")) ? text : QString();
         }},
        {QStringLiteral("revenuebymonth.frx"), [] {
             auto *form = qobject_cast<frmrevenue *>(doform(QStringLiteral("frmrevenue")));
             // The year is taken from the invoice's date, not from today. On 15 January, 40 days
             // back is 6 December, so the invoice belongs to the previous year and the current
             // year's report would not show 123.45.
             if (form)
                 form->yearbox()->setValue(QDate::currentDate().addDays(-40).year());
             const QString text = form ? test::printedPdfText([form] { form->preview(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frmrevenue"));
             return text.contains(QLatin1String("Revenue by Month")) && text.contains(QLatin1String("123.45")) ? text : QString();
         }},
        {QStringLiteral("invoice.frx"), [session, item] {
             ContextScope scope;
             scope.declare(QStringLiteral("piSession"), session);
             auto *form = qobject_cast<frminvoice *>(doform(QStringLiteral("frminvoice")));
             QString text;
             if (form) {
                 // The work set is filled directly, without going through the screen's fields. The
                 // && chain stops at the first step that is refused, which leaves the text empty
                 // and dopdf() uncalled. lines() is read again after the add, so the item and the
                 // quantity go to the last line.
                 InvoiceWorkSet &work = form->workset();
                 if (work.addline(work.lines()) && work.setitem(work.lines(), item)
                     && work.setquantity(work.lines(), QStringLiteral("2.5")))
                     text = test::printedPdfText([form] { form->dopdf(); });
             }
             Launcher::instance().drop(QStringLiteral("frminvoice"));
             return text.contains(QLatin1String("Balance Due")) && text.contains(QLatin1String("100.00")) ? text : QString();
         }},
        {QStringLiteral("invoicelist.frx"), [] {
             auto *form = qobject_cast<frminvoicelist *>(doform(QStringLiteral("frminvoicelist")));
             const QString text = form ? test::printedPdfText([form] { form->doprint(); }) : QString();
             Launcher::instance().drop(QStringLiteral("frminvoicelist"));
             return text.contains(QLatin1String("Invoices List")) && text.contains(QLatin1String("The Band")) ? text : QString();
         }},
        {QStringLiteral("rpterr.frx"), [&dir] {
             // A row as the error handler writes it, printed as it prints it.
             const QString table = errorlogtable::path();
             QString why;
             if (!errorlogtable::ensure(table, &why))
                 return why;
             // A negative row number means that nothing was appended, and printErrorReport() is
             // then skipped below. The message given here is the text later searched for in the
             // PDF.
             const int row = errorlogtable::append(
                 table, ErrorCase::now(Failure{1705, QStringLiteral("File access is denied"), QString(),
                                               QStringLiteral("frmsessions.dosave"), 12}),
                 &why);
             const QString pdf = dir.filePath(QStringLiteral("error.pdf"));
             // The hook answers in place of a printer choice: it turns the printer to PDF output
             // and returns true so that printing goes ahead. The path is captured by value, so the
             // hook does not depend on this lambda's locals.
             output::hooks().choosePrinter = [pdf](QPrinter &printer) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(pdf);
                 return true;
             };
             const bool printed = row >= 0 && output::printErrorReport(table, row);
             // Reset whatever the print returned, since a hook left in place could send later
             // prints into this same file.
             output::resetHooks();
             bool ok = false;
             // pdftotext writes to standard output when the output name is a dash, and -layout
             // keeps the words placed as on the page.
             const QString text = QString::fromUtf8(
                 test::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &ok));
             return printed && ok && text.contains(QLatin1String("File access is denied")) ? text : QString();
         }},
    };
    // Every shipped layout has its print here, and every print here finds
    // its layout.
    QStringList layouts = shipped;
    // Names already in the list are skipped, so a layout is printed once. A map key without a
    // shipped layout is added at the end and has to print all the same.
    for (const auto &printer : printers) {
        if (!layouts.contains(printer.first))
            layouts.append(printer.first);
    }
    for (const QString &layout : std::as_const(layouts)) {
        const auto printer = printers.find(layout);
        // On failure QVERIFY2 leaves the function, so printer->second below is reached only for a
        // real entry. A newly shipped layout stops here until the map has an entry for it.
        QVERIFY2(printer != printers.end(), qPrintable(QStringLiteral("No print of %1 in this test: add how a user prints it.").arg(layout)));
        // Earlier messages are discarded, so those quoted on failure belong to this layout.
        prompter.clear();
        const QString text = printer->second();
        // The first recorded message is quoted as the likely cause of an empty print. The line
        // after this one fails a print that gave its text but still asked something.
        QVERIFY2(!text.isEmpty(), qPrintable(layout + QStringLiteral(": ") + prompter.asked().value(0).text));
        QVERIFY2(prompter.asked().isEmpty(), qPrintable(layout + QStringLiteral(": ") + prompter.asked().value(0).text));
    }
    ds.closeAll();
}

QTEST_MAIN(tst_freshinstall)
#include "tst_freshinstall.moc"
