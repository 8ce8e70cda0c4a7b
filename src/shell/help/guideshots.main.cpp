// Takes the pictures of the user guide from the program itself: a new
// working folder with a few bookings, every screen opened the way the user
// opens it, each grabbed into a PNG file. Run by scripts/guide-screenshots.sh.

#include "shell/app/commandline.h"
#include "shell/app/components.h"
#include "shell/app/shellrun.h"
#include "shell/help/frmabout.h"
#include "shell/maint/frmdbcmaint.h"
#include "shell/mainwindow/desktoparea.h"
#include "shell/mainwindow/frmmain.h"

#include "billing/invitem/frminvitem.h"
#include "clients/countries/frmcountries.h"
#include "clients/clients/frmclients.h"
#include "clients/contacts/frmcontacts.h"
#include "billing/invoice/frminvoice.h"
#include "clients/sesstype/frmsesstype.h"
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/app/appvalues.h"
#include "data/values/decimal.h"
#include "framework/base/pgfbw.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/frmlookup.h"
#include "output/designer/frmreportdesigner.h"
#include "output/email/frmemailsettings.h"
#include "output/engine/bandedreport.h"
#include "output/engine/layoutlocator.h"
#include "output/engine/reportbuilder.h"
#include "output/print/dataprintsession.h"
#include "output/print/reportpreview.h"
#include "scheduling/sessions/sessionprint.h"
#include "scheduling/projects/frmprojects.h"
#include "scheduling/projects/projectpages.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/tracksheets/frmtrksheet.h"
#include "data/cursor/cursor.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/sessiondetailspage.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace bw;

namespace {

// Set once in main, before the first save(). The path is made absolute there, so a later change of
// the current folder cannot redirect the pictures.
QString g_out;

// Runs the pending events and waits 150 ms more, so that layout and painting settle before the
// grab. An existing picture of the same name is overwritten. The result is false when the file
// cannot be written, and main folds it into the exit code.
bool save(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    QTest::qWait(150);
    const QString file = QDir(g_out).filePath(name + QStringLiteral(".png"));
    // A palette of 256 colours keeps the files small; screens have few.
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const bool ok = picture.save(file);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// The keys of the session types in their sort order, so that a position in the list stands for a
// type without knowing its key. The list is empty when the table has no rows.
QList<qint64> sessiontypes()
{
    QList<qint64> keys;
    const QueryResult r = Store::shared()->select(QStringLiteral("SELECT sesstyp_pk FROM sess_type ORDER BY sort_seq"), {});
    for (const auto &row : r.rows)
        keys << row.value(0).toLongLong();
    return keys;
}

// Fills the new working folder with sample data. The order matters: addrow() returns the key of
// the new row, and the rows that refer to it through an _fk field come after it.
void bookings(DataSession &ds)
{
    // This key is kept because each recorded stretch of hours below is booked on this item.
    const qint64 hour = addrow(ds, "inv_item", {{"item_dsc", "Studio time, per hour"}, {"itemtyp_fk", 1}, {"item_amt", 65}});
    addrow(ds, "inv_item", {{"item_dsc", "Deposit"}, {"itemtyp_fk", 2}, {"item_amt", 100}, {"lcredit", true}});
    addrow(ds, "inv_item", {{"item_dsc", "Hard drive"}, {"itemtyp_fk", 3}, {"item_amt", 89}});
    const QList<qint64> types = sessiontypes();
    // Wraps around when there are fewer types than the bookings ask for: with 3 types, index 3
    // becomes 3 % 3 = 0, the first one. Without any types the key is 0, which also avoids a
    // division by zero.
    auto type = [&types](int i) { return types.isEmpty() ? 0 : types.at(i % types.size()); };
    const qint64 harbour = addrow(ds, "artist", {{"artist_nme", "The Harbour Lights"}, {"first_nme", "Ada"}, {"last_nme", "Quinn"}});
    const qint64 mara = addrow(ds, "artist", {{"artist_nme", "Mara Ellis"}, {"first_nme", "Mara"}, {"last_nme", "Ellis"}});
    const qint64 choir = addrow(ds, "artist", {{"artist_nme", "Eastside Youth Choir"}});
    // From today on, so that the calendar's upcoming filter shows them.
    const QDate today = QDate::currentDate();
    // `day` counts from today, and `type` is a position for the lambda above, not a key.
    struct Booking { qint64 client; int day; const char *time; const char *ampm; int type; const char *what; };
    const Booking list[] = {{harbour, 0, "10:00", "AM", 0, "Drums and bass"},
                            {harbour, 1, "10:00", "AM", 0, "Guitars"},
                            {mara, 2, "02:00", "PM", 1, "Vocals for the EP"},
                            {choir, 3, "09:30", "AM", 0, "Spring concert pieces"},
                            {harbour, 6, "01:00", "PM", 2, "Mix of the single"},
                            {mara, 6, "06:00", "PM", 1, "Backing vocals"},
                            {mara, 7, "11:00", "AM", 3, "Master of the EP"},
                            {choir, 9, "04:00", "PM", 0, "Second take"}};
    for (const Booking &b : list) {
        const QDate day = today.addDays(b.day);
        // The key of the new session ties the two rows of hours below to it.
        const qint64 key = addrow(ds, "session", {{"artist_fk", b.client}, {"sesstyp_fk", type(b.type)},
                                               {"sess_dte", day}, {"sess_tme", b.time},
                                               {"ampm_cde", b.ampm}, {"sess_qty", 3}, {"sess_dsc", b.what},
                                               {"bill_flg", true}});
        // The hours as they will be recorded, so that the time page has rows.
        addrow(ds, "sess_time", {{"session_fk", key}, {"start_dte", QDateTime(day, QTime(10, 0))},
                              {"end_dte", QDateTime(day, QTime(12, 45))}, {"bill_flg", true}, {"invitem_fk", hour}});
        // The second stretch of the day. Each of the two lasts 2 hours 45 minutes, so every
        // booking in the list gets 5.5 hours.
        addrow(ds, "sess_time", {{"session_fk", key}, {"start_dte", QDateTime(day, QTime(13, 30))},
                              {"end_dte", QDateTime(day, QTime(16, 15))}, {"bill_flg", true}, {"invitem_fk", hour}});
    }
    addrow(ds, "inv_item", {{"item_dsc", "Studio time, per hour"}, {"itemtyp_fk", 1}, {"item_amt", 65}});
    // A client with its address, e-mail and a link, for the clients screen.
    addrow(ds, "artist", {{"artist_nme", "Velvet Static"}, {"first_nme", "Jo"}, {"last_nme", "Marsh"},
                       {"addr1_dsc", "12 Mill Lane"}, {"city_nme", "Austin"}, {"state_cde", "TX"},
                       {"zip_cde", "78701"}, {"ctry_cde", "US"}, {"phone_num", "5125550142"},
                       {"email_txt", "jo@velvetstatic.example, band@velvetstatic.example"},
                       {"genre_dsc", "Indie rock"}, {"rship_dsc", "Singer"}});
    const qint64 site = addrow(ds, "weburl", {{"web_dsc", "Band website"}, {"weburl_val", "www.velvetstatic.example"}});
    addrow(ds, "artist_web", {{"artist_fk", harbour}, {"weburl_fk", site}});
    // Two invoices the choir has not paid yet, one of them past due.
    const qint64 earlier = addrow(ds, "session", {{"artist_fk", choir}, {"sesstyp_fk", type(0)},
                                               {"sess_dte", today.addDays(-50)}, {"sess_tme", "09:30"},
                                               {"ampm_cde", "AM"}, {"sess_qty", 3}, {"sess_dsc", "Winter concert"}});
    // Payments are stored as negative amounts, so total plus payment gives the balance: 39000 -
    // 20000 = 19000. Keep the three figures in step when changing one.
    addrow(ds, "inv_hdr", {{"inv_dte", today.addDays(-45)}, {"session_fk", earlier}, {"invtot_amt", QVariant::fromValue(Decimal(39000, 2))},
                        {"invpmt_amt", QVariant::fromValue(Decimal(-20000, 2))}, {"invbal_amt", QVariant::fromValue(Decimal(19000, 2))}, {"invnet_amt", QVariant::fromValue(Decimal(39000, 2))}});
    // Nothing is paid on this one, so the payment is left out and the balance equals the total.
    addrow(ds, "inv_hdr", {{"inv_dte", today.addDays(-5)}, {"session_fk", earlier}, {"invtot_amt", QVariant::fromValue(Decimal(6500, 2))},
                        {"invbal_amt", QVariant::fromValue(Decimal(6500, 2))}, {"invnet_amt", QVariant::fromValue(Decimal(6500, 2))}});
}

// The first column of the first row as a key, or 0 when there is no row or the value is NULL.
// Further rows are ignored, so a query that can match several needs an ORDER BY to give a definite
// answer.
qint64 firstkey(const QString &sql, const QVariantList &params = {})
{
    const QueryResult r = Store::shared()->select(sql, params);
    return r.rows.isEmpty() ? 0 : r.rows[0].value(0).toLongLong();
}

// A project of the first client with its sessions, and the track sheet of
// its first session; returns the project's key.
qint64 projectandsheet(DataSession &ds)
{
    // The name must match the one that bookings() stores, and bookings() must have run before;
    // otherwise the key is 0 and no session below is matched.
    const qint64 client = firstkey(QStringLiteral("SELECT artist_pk FROM artist WHERE artist_nme = ?"),
                                   {QStringLiteral("The Harbour Lights")});
    qint64 type = firstkey(QStringLiteral("SELECT projtyp_pk FROM projtype ORDER BY pjxtyp_dsc"));
    // 0 means that the table has no project types yet, so one is made, with a key drawn from
    // newid() for it.
    if (type == 0)
        type = addrow(ds, "projtype", {{"projtyp_pk", newid(ds, QStringLiteral("projtype"))}, {"pjxtyp_dsc", "Album"}});
    const qint64 project = addrow(ds, "project", {{"artist_fk", client}, {"projtyp_fk", type}, {"proj_nme", "Harbour EP"},
                                               {"proj_dsc", "Four songs for the spring tour"},
                                               {"start_dte", QDate::currentDate()},
                                               {"end_dte", QDate::currentDate().addDays(30)},
                                               {"pers_txt", "Ada Quinn - vocals, guitar\nTomás Ruiz - drums\nLi Wei - bass"}});
    // The cursor belongs to the caller's data session: main opens the session table there and sets
    // its buffering before it calls this function.
    Cursor *sessions = ds.cursor(QStringLiteral("session"));
    qint64 first = 0;
    // Puts all of the client's sessions into the project and remembers the key of the first one
    // met, in cursor order. `first` stays 0 until then, which is how the later matches are told
    // apart.
    for (sessions->goTop(); !sessions->eof(); sessions->skip())
        if (sessions->value(QStringLiteral("artist_fk")).toLongLong() == client) {
            sessions->setValue(QStringLiteral("project_fk"), project);
            if (first == 0)
                first = sessions->value(QStringLiteral("session_pk")).toLongLong();
        }
    // One update after the loop covers all the rows changed in it.
    dalmupdate(ds, true, false, QStringLiteral("session"));
    // The track sheet hangs on the first session found above. main looks it up again by this
    // engineer's name, so the two must be changed together.
    const qint64 header = addrow(ds, "ts_hdr", {{"session_fk", first}, {"eng_nme", "Sam Okafor"}, {"clock_dsc", "Internal"},
                                             {"samp_cde", "48000 Hz"}, {"bitdep_cde", "24-bit"}});
    struct Track { int seq; const char *instrument, *mic, *pre; };
    const Track tracks[] = {{1, "Kick in", "Beta 91A", "Neve 1073"}, {2, "Kick out", "D112", "Neve 1073"},
                            {3, "Snare top", "SM57", "API 512c"}, {4, "Snare bottom", "SM57", "API 512c"},
                            {5, "Overhead L", "KM184", "Grace m101"}, {6, "Overhead R", "KM184", "Grace m101"},
                            {7, "Bass DI", "Radial J48", "Avalon U5"}};
    // Every track refers to the header by its key, so the header has to be added first.
    for (const Track &t : tracks)
        addrow(ds, "ts_det", {{"tshdr_fk", header}, {"trk_seq", t.seq}, {"inst_nme", t.instrument}, {"micdi_nme", t.mic},
                           {"micpre_nme", t.pre}, {"adc_nme", "Lynx Aurora"}});
    return project;
}

// A few enquiries of the last days, two of them to call back.
void enquiries(DataSession &ds)
{
    // The two contact types come first because the enquiries below refer to their keys.
    const qint64 call = addrow(ds, "cont_type", {{"contyp_dsc", "Phone call"}});
    const qint64 mail = addrow(ds, "cont_type", {{"contyp_dsc", "E-mail"}});
    const QDate today = QDate::currentDate();
    addrow(ds, "contacts", {{"cont_dte", today.addDays(-6)}, {"contyp_fk", mail}, {"artist_nme", "Mara Ellis"},
                         {"cont_nme", "Mara Ellis"}, {"email_val", "mara@example.com"},
                         {"notes_txt", "Asked about mastering rates for a five-track EP."}});
    addrow(ds, "contacts", {{"cont_dte", today.addDays(-3)}, {"contyp_fk", call}, {"artist_nme", "Night Tram"},
                         {"cont_nme", "Theo Marsh"}, {"phone_num", "5550142"}, {"follow_flg", true},
                         {"notes_txt", "Four-piece band, wants two days of tracking in spring. Call back with a quote "
                                       "for the live room and the weekend rate."}});
    addrow(ds, "contacts", {{"cont_dte", today.addDays(-1)}, {"contyp_fk", call}, {"artist_nme", "Lena Voss"},
                         {"phone_num", "5550178"}, {"follow_flg", true},
                         {"notes_txt", "Singer-songwriter, voice and guitar demo. Send the booking form."}});
}

// The first session's invoice: its hours imported, a deposit paid, saved.
bool invoiceshot(QWidget *main)
{
    const QueryResult first = Store::shared()->select(QStringLiteral("SELECT MIN(session_pk) FROM session"), {});
    // Type 2 is the one that bookings() gives to the item "Deposit"; the price set below, 100, is
    // the amount of that item.
    const QueryResult deposit = Store::shared()->select(QStringLiteral("SELECT invitem_pk FROM inv_item WHERE itemtyp_fk = 2"), {});
    ContextScope scope;
    // Declared before the editor is built, so that the session is known from its first step.
    // `scope` also outlives the editor, since locals are destroyed in reverse order.
    scope.declare(cv::piSession, first.rows.value(0).value(0).toLongLong());
    frminvoice editor(main);
    // Makes the editor a window of its own although it has a parent; it could otherwise be drawn
    // inside the main window. Changing the flags hides a widget, so this comes before show().
    editor.setWindowFlags(Qt::Dialog);
    editor.show();
    InvoiceWorkSet &work = editor.workset();
    // The hours are imported first, and the deposit then goes on a line added after them.
    work.importhours();
    Cursor *lines = work.lines();
    work.addline(lines);
    // The item is chosen before quantity and price, so that nothing filled in along with the item
    // can replace the values set here.
    work.setitem(lines, deposit.rows.value(0).value(0).toLongLong());
    work.setquantity(lines, QStringLiteral("1"));
    work.setprice(lines, QStringLiteral("100"));
    // Saved before the grab, so the picture shows the editor as it stands after saving.
    editor.dosave();
    const bool ok = save(&editor, QStringLiteral("invoice"));
    editor.hide();
    return ok;
}

// The session list in the preview, with the file buttons the screens offer.
bool previewshot(QWidget *main)
{
    DataSession ds;
    // Both dates are null, so no period is named. When the list cannot be filled there is nothing
    // to preview, and the picture counts as failed.
    if (!sessionprint::fillList(ds, QDate(), QDate()))
        return false;
    output::DataPrintSession session(ds);
    QString error;
    // Builds the report from the located layout and the rows of the print session. On failure the
    // result is empty and the reason in `error` goes to stderr.
    auto report = output::buildReport(output::layouts::locate(QStringLiteral("sessionlist")).path,
                                      *session.selectedRows(), QStringLiteral("Session List"), &error);
    if (!report) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // The preview gets three handlers that do nothing: its buttons are there for the picture, and
    // nobody presses them in this run.
    const auto nothing = [] {};
    output::ReportPreview preview(*report, QStringLiteral("Session List"), {nothing, nothing, nothing}, main);
    preview.resize(900, 640);
    preview.show();
    return save(&preview, QStringLiteral("preview"));
}

// Opens a screen by its registered name and lets the events of its opening run. The result can be
// null; the callers test for it and then pass over the pictures of that screen.
QWidget *screen(const QString &name)
{
    QWidget *w = doform(name);
    QApplication::processEvents();
    return w;
}

// A dialog of a lookup combo on the current row of the source's table.
template <typename Dialog>
bool dialogshot(QWidget *main, const QString &source, const QString &name)
{
    // The part before the dot names the table: "sess_type.sestyp_dsc" gives "sess_type".
    const QString table = source.section(QLatin1Char('.'), 0, 0);
    DataSession ds;
    // The table is opened and buffered before the dialog is built, because the dialog works on
    // this same data session. `ds` is declared first and so outlives the dialog that holds its
    // address.
    usetable(ds, table);
    setbuff(ds, 5, table);
    Dialog dialog(&ds, source, main);
    dialog.show();
    const bool ok = save(&dialog, name);
    dialog.hide();
    return ok;
}

// Run between screens, so that the next picture of the main window does not show the previous
// screen. The events are processed so that the closing takes effect before the next one opens.
void closeall(frmmain *main)
{
    main->desktop()->closeAllSubWindows();
    QApplication::processEvents();
}

} // namespace

// Takes the pictures one after another in a fixed order, since later ones use data stored for
// earlier ones. A failed picture does not stop the run: `&=` always evaluates its right side and
// only remembers the failure. The exit code is 2 for a wrong call, 1 when a folder or a picture
// failed and 0 otherwise.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: brindle-guideshots <folder for the pictures>\n", stderr);
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Removed with its content when main returns. It is declared before `app` and `run`, so it is
    // destroyed after them.
    QTemporaryDir work;
    QString error;
    // The working folder is entered before the shell starts, so that the run begins in the new
    // folder.
    if (!QDir().mkpath(g_out) || !CommandLine::enterFolder(work.filePath(QStringLiteral("studio")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brindlework"));
    QApplication::setApplicationVersion(QStringLiteral(BW_VERSION));
    // Stays in place to the end of main, and so covers every screen opened below.
    ScopedScriptedPrompter answers;
    // Has to come before the first call of screen(), which opens screens by name.
    components::registerScreens();
    ShellRun run(ShellOptions{false});
    run.start();
    frmmain *main = run.mainWindow();
    main->showNormal();
    // A fixed size, so that the main window's pictures do not depend on the desktop they are taken
    // on.
    main->resize(1000, 700);
    {
        // The block ends this data session before the first screen opens, so the screens start
        // from the stored rows.
        DataSession ds;
        bookings(ds);
        enquiries(ds);
    }
    bool ok = save(main, QStringLiteral("mainwindow"));

    if (QWidget *calendar = screen(QStringLiteral("frmcalendar"))) {
        // Only the child window is maximized; the picture is taken of the main window, so it shows
        // the screen with the menu around it.
        Launcher::windowOf(calendar)->showMaximized();
        ok &= save(main, QStringLiteral("calendar"));
    }
    closeall(main);

    if (auto *sessions = qobject_cast<frmsessions *>(screen(QStringLiteral("frmsessions")))) {
        Launcher::windowOf(sessions)->showMaximized();
        sessions->showdetails();
        ok &= save(main, QStringLiteral("sessions"));
        // The choir's session, with what the choir owes beside its name.
        for (int i = 0; i < sessions->workset().work()->count(); ++i) {
            // goIndex() moves the cursor itself, so leaving the loop at the match leaves that
            // session as the current row. Without a match the last row stays current.
            sessions->workset().work()->goIndex(i);
            if (sessions->workset().work()->value(QStringLiteral("sess_dsc")).toString() == QLatin1String("Spring concert pieces"))
                break;
        }
        sessions->detailspage()->showcontact();
        // The row was changed through the cursor and not through the screen, so the screen is
        // refreshed before the grab.
        sessions->refresh();
        ok &= save(main, QStringLiteral("sessionbalance"));
        // The page with the times is addressed as the last one: with 4 pages that is index 3. A
        // page added after it would be taken instead.
        sessions->pages()->setCurrentIndex(sessions->pages()->count() - 1);
        ok &= save(main, QStringLiteral("sessiontimes"));
    }
    closeall(main);

    {
        DataSession ds;
        // Stored before the studio screen opens, so that the screen has a studio to show.
        addrow(ds, QStringLiteral("studio_info"),
            {{QStringLiteral("studio_nme"), QStringLiteral("Tallowmere Sound")},
             {QStringLiteral("addr1_dsc"), QStringLiteral("12 Mill Lane")},
             {QStringLiteral("city_nme"), QStringLiteral("Portland")},
             {QStringLiteral("state_cde"), QStringLiteral("OR")},
             {QStringLiteral("ctry_cde"), QStringLiteral("US")},
             {QStringLiteral("post_cde"), QStringLiteral("97201")},
             {QStringLiteral("phone_num"), QStringLiteral("5035550142")},
             {QStringLiteral("cont_nme"), QStringLiteral("Sam Rivers")}});
        // The running program's country is set to the same value as the ctry_cde just stored.
        app::setGccountry(QStringLiteral("US"));
    }
    // Here the child window itself is grabbed and not the main window, so the picture is only as
    // large as the screen.
    if (QWidget *studio = screen(QStringLiteral("frmstudioinfo")))
        ok &= save(Launcher::windowOf(studio), QStringLiteral("studioinfo"));
    closeall(main);
    {
        // A modal dialog when a combo opens it: made here so that it can be grabbed.
        frmcountries countries;
        countries.resize(560, 460);
        countries.show();
        ok &= save(&countries, QStringLiteral("countries"));
        countries.showdetails();
        ok &= save(&countries, QStringLiteral("countrydetails"));
    }
    {
        DataSession ds;
        // projectandsheet() takes the cursor of this table from `ds`, so it must be open and
        // buffered before the call.
        usetable(ds, QStringLiteral("session"));
        setbuff(ds, 5, QStringLiteral("session"));
        const qint64 project = projectandsheet(ds);
        ContextScope scope;
        // The screens below find their client, project and session through these values, so they
        // are declared before either is built. The client's key is read back from the project row
        // and passed as a double, unlike the other two keys.
        scope.declare(cv::pnArtist, double(firstkey(QStringLiteral("SELECT artist_fk FROM project WHERE project_pk = ?"), {project})));
        scope.declare(cv::piProject, project);
        scope.declare(cv::piSession,
                      firstkey(QStringLiteral("SELECT session_fk FROM ts_hdr WHERE eng_nme = ?"), {QStringLiteral("Sam Okafor")}));
        {
            frmprojects projects(main);
            // Adds the dialog flag so that the form stands as a window of its own in spite of its
            // parent; set before show(), since changing a flag hides the widget.
            projects.setWindowFlag(Qt::Dialog);
            projects.show();
            ok &= save(&projects, QStringLiteral("projects"));
            projects.pages()->setactivepage(projects.sessionspage());
            ok &= save(&projects, QStringLiteral("projectsessions"));
            projects.pages()->setactivepage(projects.listpage());
            ok &= save(&projects, QStringLiteral("projectlist"));
        }
        {
            // The block above has already destroyed the projects form, so only the track sheet is
            // open here.
            frmtrksheet sheet(main);
            sheet.setWindowFlag(Qt::Dialog);
            sheet.show();
            ok &= save(&sheet, QStringLiteral("tracksheet"));
            sheet.showdetails();
            ok &= save(&sheet, QStringLiteral("trackdetails"));
        }
    }
    if (auto *clients = qobject_cast<frmclients *>(screen(QStringLiteral("frmclients")))) {
        Launcher::windowOf(clients)->showMaximized();
        ok &= save(main, QStringLiteral("clients"));
        clients->findbox()->setText(QStringLiteral("velvet"));
        // setText() does not emit textEdited(), which Qt sends only for typing by the user. The
        // signal is emitted by hand so that the search runs as if the text had been typed.
        emit clients->findbox()->textEdited(clients->findbox()->text());
        clients->showdetails();
        ok &= save(main, QStringLiteral("clientdetails"));
        // Moves on to the client that bookings() gave several sessions, so that the page of
        // sessions has rows.
        clients->findbox()->setText(QStringLiteral("the harbour"));
        emit clients->findbox()->textEdited(clients->findbox()->text());
        // The page is counted from the end: with 5 pages this is index 3, the last but one. Adding
        // a page behind it shifts the choice.
        clients->pages()->setactivepage(clients->pages()->count() - 2);
        QApplication::processEvents();
        ok &= save(main, QStringLiteral("clientsessions"));
    }
    closeall(main);

    if (auto *contacts = qobject_cast<frmcontacts *>(screen(QStringLiteral("frmcontacts")))) {
        Launcher::windowOf(contacts)->showMaximized();
        // Lets the maximizing and the new layout take effect before the grab.
        QApplication::processEvents();
        ok &= save(main, QStringLiteral("contacts"));
        contacts->showdetails();
        QApplication::processEvents();
        ok &= save(main, QStringLiteral("contactdetails"));
    }
    closeall(main);

    ok &= dialogshot<frmsesstype>(main, QStringLiteral("sess_type.sestyp_dsc"), QStringLiteral("sessiontypes"));
    // The same source as in the line above, shown by a different dialog; each call works in a data
    // session of its own.
    ok &= dialogshot<frmlookup>(main, QStringLiteral("sess_type.sestyp_dsc"), QStringLiteral("lookup"));
    ok &= dialogshot<frminvitem>(main, QStringLiteral("inv_item.item_dsc"), QStringLiteral("invoiceitem"));
    // Comes before the invoice list is opened, so that the invoice saved here can appear in it.
    ok &= invoiceshot(main);
    ok &= previewshot(main);
    if (QWidget *list = screen(QStringLiteral("frminvoicelist"))) {
        Launcher::windowOf(list)->showMaximized();
        ok &= save(main, QStringLiteral("invoicelist"));
    }
    closeall(main);
    {
        output::frmemailsettings settings(main);
        settings.show();
        ok &= save(&settings, QStringLiteral("emailsettings"));
    }
    {
        // The folder names are appended without a separator, so folders::program() has to end in
        // one for these to name folders inside it.
        output::frmreportdesigner designer(folders::program() + QStringLiteral("custom"),
                                           folders::program() + QStringLiteral("reports"));
        designer.resize(1000, 650);
        designer.show();
        // An empty list leaves the designer without a layout, and the picture is taken all the
        // same.
        if (designer.lstLayouts->count() > 0)
            designer.open(designer.lstLayouts->item(0)->text());
        // Gives the designer time to draw the layout. With the 150 ms in save() it has at least
        // 950 ms.
        QTest::qWait(800);
        ok &= save(&designer, QStringLiteral("reportdesigner"));
    }
    {
        frmdbcmaint maintenance(main);
        maintenance.show();
        ok &= save(&maintenance, QStringLiteral("maintenance"));
    }
    {
        frmabout about(main);
        about.show();
        ok &= save(&about, QStringLiteral("about"));
    }
    // The windows are closed first and the shared store last, so that no open screen loses the
    // store under it. The store is also closed before the temporary folder is removed.
    closeall(main);
    main->close();
    Store::closeShared();
    return ok ? 0 : 1;
}
