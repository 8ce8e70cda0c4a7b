// Takes the pictures of the user guide from the program itself: a new
// working folder with a few bookings, every screen opened the way the user
// opens it, each grabbed into a PNG file. Run by scripts/guide-screenshots.sh.

#include "shell/app/commandline.h"
#include "shell/app/components.h"
#include "shell/app/shellrun.h"
#include "shell/help/frmabout.h"
#include "shell/mainwindow/desktoparea.h"
#include "shell/mainwindow/frmmain.h"

#include "billing/invitem/frminvitem.h"
#include "billing/invoice/frminvoice.h"
#include "clients/sesstype/frmsesstype.h"
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/base/pgfbw.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/frmlookup.h"
#include "output/designer/frmreportdesigner.h"
#include "output/email/frmemailsettings.h"
#include "scheduling/screens/frmsessions.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace bw;

namespace {

QString g_out;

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

// A row committed as a screen commits it.
qint64 add(DataSession &ds, const QString &table, const QVariantMap &values)
{
    if (!ds.isOpen(table)) {
        if (!usetable(ds, table))
            return 0;
        setbuff(ds, 5, table);
    }
    Cursor *c = ds.cursor(table);
    if (!c->append())
        return 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!c->setValue(it.key(), it.value()))
            return 0;
    if (!dalmupdate(ds, false, false, table))
        return 0;
    const int key = c->definition().autoKeyIndex();
    return key >= 0 ? c->value(key).toLongLong() : 1;
}

QList<qint64> sessiontypes()
{
    QList<qint64> keys;
    const QueryResult r = Store::shared()->select(QStringLiteral("SELECT sesstyp_pk FROM sess_type ORDER BY sort_seq"), {});
    for (const auto &row : r.rows)
        keys << row.value(0).toLongLong();
    return keys;
}

void bookings(DataSession &ds)
{
    const qint64 hour = add(ds, "inv_item", {{"item_dsc", "Studio time, per hour"}, {"itemtyp_fk", 1}, {"item_amt", 65}});
    add(ds, "inv_item", {{"item_dsc", "Deposit"}, {"itemtyp_fk", 2}, {"item_amt", 100}, {"lcredit", true}});
    add(ds, "inv_item", {{"item_dsc", "Hard drive"}, {"itemtyp_fk", 3}, {"item_amt", 89}});
    const QList<qint64> types = sessiontypes();
    auto type = [&types](int i) { return types.isEmpty() ? 0 : types.at(i % types.size()); };
    const qint64 harbour = add(ds, "artist", {{"artist_nme", "The Harbour Lights"}, {"first_nme", "Ada"}, {"last_nme", "Quinn"}});
    const qint64 mara = add(ds, "artist", {{"artist_nme", "Mara Ellis"}, {"first_nme", "Mara"}, {"last_nme", "Ellis"}});
    const qint64 choir = add(ds, "artist", {{"artist_nme", "Eastside Youth Choir"}});
    // From today on, so that the calendar's upcoming filter shows them.
    const QDate today = QDate::currentDate();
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
        const qint64 key = add(ds, "session", {{"artist_fk", b.client}, {"sesstyp_fk", type(b.type)},
                                               {"sess_dte", day}, {"sess_tme", b.time},
                                               {"ampm_cde", b.ampm}, {"sess_qty", 3}, {"sess_dsc", b.what},
                                               {"bill_flg", true}});
        // The hours as they will be recorded, so that the time page has rows.
        add(ds, "sess_time", {{"session_fk", key}, {"start_dte", QDateTime(day, QTime(10, 0))},
                              {"end_dte", QDateTime(day, QTime(12, 45))}, {"bill_flg", true}, {"invitem_fk", hour}});
        add(ds, "sess_time", {{"session_fk", key}, {"start_dte", QDateTime(day, QTime(13, 30))},
                              {"end_dte", QDateTime(day, QTime(16, 15))}, {"bill_flg", true}, {"invitem_fk", hour}});
    }
}

// The first session's invoice: its hours imported, a deposit paid, saved.
bool invoiceshot(QWidget *main)
{
    const QueryResult first = Store::shared()->select(QStringLiteral("SELECT MIN(session_pk) FROM session"), {});
    const QueryResult deposit = Store::shared()->select(QStringLiteral("SELECT invitem_pk FROM inv_item WHERE itemtyp_fk = 2"), {});
    ContextScope scope;
    scope.declare(cv::piSession, first.rows.value(0).value(0).toLongLong());
    frminvoice editor(main);
    editor.setWindowFlags(Qt::Dialog);
    editor.show();
    InvoiceWorkSet &work = editor.workset();
    work.importhours();
    Cursor *lines = work.lines();
    work.addline(lines);
    work.setitem(lines, deposit.rows.value(0).value(0).toLongLong());
    work.setquantity(lines, QStringLiteral("1"));
    work.setprice(lines, QStringLiteral("100"));
    editor.dosave();
    const bool ok = save(&editor, QStringLiteral("invoice"));
    editor.hide();
    return ok;
}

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
    const QString table = source.section(QLatin1Char('.'), 0, 0);
    DataSession ds;
    usetable(ds, table);
    setbuff(ds, 5, table);
    Dialog dialog(&ds, source, main);
    dialog.show();
    const bool ok = save(&dialog, name);
    dialog.hide();
    return ok;
}

void closeall(frmmain *main)
{
    main->desktop()->closeAllSubWindows();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: brindle-guideshots <folder for the pictures>\n", stderr);
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QTemporaryDir work;
    QString error;
    if (!QDir().mkpath(g_out) || !CommandLine::enterFolder(work.filePath(QStringLiteral("studio")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brindlework"));
    QApplication::setApplicationVersion(QStringLiteral(BW_VERSION));
    ScopedScriptedPrompter answers;
    components::registerScreens();
    ShellRun run(ShellOptions{false});
    run.start();
    frmmain *main = run.mainWindow();
    main->showNormal();
    main->resize(1000, 700);
    {
        DataSession ds;
        bookings(ds);
    }
    bool ok = save(main, QStringLiteral("mainwindow"));

    if (QWidget *calendar = screen(QStringLiteral("frmcalendar"))) {
        Launcher::windowOf(calendar)->showMaximized();
        ok &= save(main, QStringLiteral("calendar"));
    }
    closeall(main);

    if (auto *sessions = qobject_cast<frmsessions *>(screen(QStringLiteral("frmsessions")))) {
        Launcher::windowOf(sessions)->showMaximized();
        sessions->showdetails();
        ok &= save(main, QStringLiteral("sessions"));
        sessions->pages()->setCurrentIndex(sessions->pages()->count() - 1);
        ok &= save(main, QStringLiteral("sessiontimes"));
    }
    closeall(main);

    ok &= dialogshot<frmsesstype>(main, QStringLiteral("sess_type.sestyp_dsc"), QStringLiteral("sessiontypes"));
    ok &= dialogshot<frmlookup>(main, QStringLiteral("sess_type.sestyp_dsc"), QStringLiteral("lookup"));
    ok &= dialogshot<frminvitem>(main, QStringLiteral("inv_item.item_dsc"), QStringLiteral("invoiceitem"));
    ok &= invoiceshot(main);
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
        output::frmreportdesigner designer(folders::program() + QStringLiteral("custom"),
                                           folders::program() + QStringLiteral("reports"));
        designer.resize(1000, 650);
        designer.show();
        if (designer.lstLayouts->count() > 0)
            designer.open(designer.lstLayouts->item(0)->text());
        QTest::qWait(800);
        ok &= save(&designer, QStringLiteral("reportdesigner"));
    }
    {
        frmabout about(main);
        about.show();
        ok &= save(&about, QStringLiteral("about"));
    }
    closeall(main);
    main->close();
    Store::closeShared();
    return ok ? 0 : 1;
}
