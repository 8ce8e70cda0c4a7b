// "Export to CSV..." of the list grid: the visible rows in the grid's order
// and columns, read back by Python's csv module and by LibreOffice.

#include "tst_screenfixture.h"

#include "data/cursor/rowview.h"
#include "data/values/decimal.h"
#include "framework/base/frmbw.h"
#include "framework/dialogs/scriptedfilechooser.h"
#include "framework/grid/csvexport.h"
#include "framework/grid/gengrid.h"
#include "framework/lookup/shortcutmenu.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace bw;
using bw::test::filltable;

namespace {

// Rows as Python's csv module reads the file.
QList<QStringList> pythonRows(const QString &file, const QString &delimiter = QStringLiteral(","))
{
    // The file goes through an independent CSV reader, so a mistake in the exporter can't be
    // hidden by the same mistake in the test. Python gets newline='' so that line breaks inside
    // quoted cells reach its csv module unchanged, and the rows come back as JSON, which keeps
    // such breaks and the non-ASCII text intact.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, json, sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                            "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))\n"),
             file, delimiter});
    // A missing interpreter, a timeout of 30 seconds or a script error all give an empty list, so
    // the caller's row count check fails, with Python's own error text in the log if there is one.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// A shown form with a list grid over three session rows, shared by the export tests. The rows are
// chosen for their cells: a comma with quotes, a line feed with non-ASCII letters, and a
// description "hidden" that a filter can pick out. A ScreenDatabase is created before it in each
// test and so outlives it.
struct Screen {
    Screen()
    {
        // The table has to be open before it is filled, and the cursor is then taken from the same
        // data session that the grid reads.
        form.opentables(QStringLiteral("session"));
        filltable(*form.datasession(), QStringLiteral("session"),
                  {{{"sess_dte", QDate(2027, 3, 14)}, {"sess_tme", "07:30"}, {"ampm_cde", "PM"},
                    {"sess_qty", QVariant::fromValue(Decimal::fromString(QStringLiteral("2.5")))},
                    {"sess_dsc", "Vocals, \"take 2\""}},
                   {{"sess_dte", QDate(2027, 12, 1)}, {"sess_tme", "10:00"}, {"ampm_cde", "AM"},
                    {"sess_qty", QVariant::fromValue(Decimal::fromString(QStringLiteral("1234.75")))},
                    {"sess_dsc", "Mix\nand master – Björk"}},
                   {{"sess_dte", QDate(2028, 1, 2)}, {"sess_tme", "01:00"}, {"ampm_cde", "PM"},
                    {"sess_qty", QVariant::fromValue(Decimal::fromString(QStringLiteral("0")))},
                    {"sess_dsc", "hidden"}}});
        cursor = form.datasession()->cursor(QStringLiteral("session"));
        auto *layout = new QVBoxLayout(&form);
        grid = new gengrid(&form);
        layout->addWidget(grid);
        // Headers and sources are matched by position, so both lists need the same length and
        // order. The fifth source, tentat_flg, is never filled above and exports as "false".
        grid->setrecordsource(QStringLiteral("session"));
        grid->setCheaderstr(QStringLiteral("Session Date,Time,Hours,Description,Tentative"));
        grid->setCctrlsourcestr(QStringLiteral("sess_dte,sess_tme,sess_qty,sess_dsc,tentat_flg"));
        form.resize(500, 300);
        form.show();
    }
    // The form is a plain member and the parent of the grid, so it deletes the grid; the two
    // pointers are not owned here.
    frmbw form;
    Cursor *cursor = nullptr;
    gengrid *grid = nullptr;
};

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT
private slots:
    void quoting_data();
    void quoting();
    void cells_data();
    void cells();
    void menuWritesVisibleRowsInGridOrder();
    void menuCancelledWritesNothing();
    void refusedWriteIsTold();
    void libreOfficeReadsColumns();
};

void TestCsvExport::quoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "abc" << "abc";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    // Inner quotes are doubled and the field is then wrapped: say "hi" has 8 characters and
    // becomes 12, with two from doubling and two from the outer pair.
    QTest::newRow("quote doubled") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
    // Leading and trailing blanks are neither trimmed nor a reason to quote.
    QTest::newRow("blanks kept") << " a " << " a ";
}

void TestCsvExport::quoting()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvexport::field(text), field);
    // The second cell shows that the separator stands outside the quotes and that a record ends in
    // CR LF: a,b gives "a,b",x and then the line end.
    QCOMPARE(csvexport::line({text, QStringLiteral("x")}), (field + QStringLiteral(",x\r\n")).toUtf8());
}

void TestCsvExport::cells_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << QVariant(QDate(2027, 3, 4)) << "2027-03-04";
    // An invalid date and a null value both become an empty cell, not a placeholder text.
    QTest::newRow("empty date") << QVariant(QDate()) << "";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2027, 3, 4), QTime(19, 5, 7))) << "2027-03-04T19:05:07";
    // The trailing zero survives, so the decimal is written with its own scale and without a
    // thousands separator.
    QTest::newRow("decimal") << QVariant::fromValue(Decimal::fromString(QStringLiteral("-1234.50"))) << "-1234.50";
    QTest::newRow("logical") << QVariant(true) << "true";
    QTest::newRow("integer") << QVariant(qint64(42)) << "42";
    QTest::newRow("null") << QVariant() << "";
}

void TestCsvExport::cells()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(csvexport::cell(value), text);
}

void TestCsvExport::menuWritesVisibleRowsInGridOrder()
{
    test::ScreenDatabase db;
    Screen s;
    // The user moved the description first and hid the time; a filter hides a row.
    s.grid->horizontalHeader()->moveSection(3, 0);
    // Columns are hidden by logical index, which the move above doesn't change, so 1 is still the
    // time. The visible order becomes 3, 0, 2, 4: description, date, hours, tentative.
    s.grid->setColumnHidden(1, true);
    s.cursor->setFilter([](const RowView &row) {
        return row.value(QStringLiteral("sess_dsc")).toString() != QLatin1String("hidden");
    });
    s.grid->setgrid();
    // Confirms that the filter has reached the grid before exporting; otherwise a wrong row count
    // in the file could come from either side.
    QCOMPARE(s.grid->model()->rowCount(), 2);

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("list.csv"));
    ScopedScriptedFileChooser files;
    // The answer must be queued before the menu is requested, because the file dialog is asked for
    // while the signal is being handled.
    files.queue(file);
    QList<MenuEntry> offered;
    ScopedMenuChooser menu([&](const QList<MenuEntry> &entries) {
        offered = entries;
        // The answer counts entries from 1, so this picks the only one; 0 stands for a dismissed
        // menu, as the cancel test uses it.
        return 1;
    });
    emit s.grid->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(offered.size(), 1);
    QCOMPARE(offered.first().caption, QStringLiteral("Export to CSV..."));
    QCOMPARE(files.asked().size(), 1);
    QCOMPARE(files.asked().first().kind, FileRequest::Kind::Save);

    const QList<QStringList> rows = pythonRows(file);
    // One header row plus the two rows that pass the filter. The line feed inside "Mix\nand
    // master" must not split its row, or there would be four.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0), (QStringList{"Description", "Session Date", "Hours", "Tentative"}));
    // The hours were filled as 2.5 and come back as 2.50, while 1234.75 in the next row has no
    // thousands separator.
    QCOMPARE(rows.at(1), (QStringList{"Vocals, \"take 2\"", "2027-03-14", "2.50", "false"}));
    QCOMPARE(rows.at(2), (QStringList{"Mix\nand master – Björk", "2027-12-01", "1234.75", "false"}));
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The raw bytes are checked because Python's reader also accepts other line ends. This also
    // fails if a byte order mark precedes the header.
    QVERIFY(raw.readAll().startsWith("Description,Session Date,Hours,Tentative\r\n"));
}

void TestCsvExport::menuCancelledWritesNothing()
{
    test::ScreenDatabase db;
    Screen s;
    QTemporaryDir out;
    ScopedScriptedFileChooser files;
    files.queue(QString()); // the user cancels the file dialog
    ScopedMenuChooser menu([](const QList<MenuEntry> &) { return 1; });
    emit s.grid->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(files.asked().size(), 1);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 0);
    // Dismissing the menu asks for no file at all.
    ScopedMenuChooser none([](const QList<MenuEntry> &) { return 0; });
    // The count stays at the 1 left by the first request.
    emit s.grid->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(files.asked().size(), 1);
}

void TestCsvExport::refusedWriteIsTold()
{
    test::ScreenDatabase db;
    Screen s;
    ScopedScriptedPrompter prompts;
    prompts.queue(Answer::Ok);
    ScopedScriptedFileChooser files;
    // The folder doesn't exist, so opening the file for writing fails on the real path through the
    // menu, with no need to fake an error.
    files.queue(QStringLiteral("/nonexistent-folder/list.csv"));
    ScopedMenuChooser menu([](const QList<MenuEntry> &) { return 1; });
    emit s.grid->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(prompts.asked().size(), 1);
    // Only the path is required in the message, which leaves the rest of its wording free to
    // change.
    QVERIFY(prompts.asked().first().text.contains(QStringLiteral("/nonexistent-folder/list.csv")));
    QCOMPARE(prompts.asked().first().title, QStringLiteral("Export to CSV"));
}

void TestCsvExport::libreOfficeReadsColumns()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice is not installed");
    test::ScreenDatabase db;
    Screen s;
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("list.csv"));
    // The grid is written directly, without the menu and with no filter or moved columns, so all
    // five columns and all three rows are in the file.
    QVERIFY(csvexport::writegrid(*s.grid, file));
    // LibreOffice reads the file as comma-separated UTF-8 with quotes and
    // writes what it read as tab-separated text.
    QProcess p;
    p.setWorkingDirectory(out.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the profile folder both point into the temporary directory, so the run neither
    // touches the user's settings nor joins an office instance that is already open.
    env.insert(QStringLiteral("HOME"), out.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
             QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"),
             QStringLiteral("txt:Text - txt - csv (StarCalc):9,34,76,1"), QStringLiteral("--outdir"),
             out.filePath(QStringLiteral("lo")), file});
    // Starting with a fresh profile can be slow, hence the limit of three minutes.
    QVERIFY(p.waitForFinished(180000));
    QCOMPARE(p.exitCode(), 0);
    const QList<QStringList> rows = pythonRows(out.filePath(QStringLiteral("lo/list.txt")), QStringLiteral("\t"));
    // The header and three rows, this time with the "hidden" one. An extra row would mean that the
    // line feed in a quoted cell was taken for a record end.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), (QStringList{"Session Date", "Time", "Hours", "Description", "Tentative"}));
    QCOMPARE(rows.at(1).size(), 5);
    QCOMPARE(rows.at(1).at(3), QStringLiteral("Vocals, \"take 2\""));
    QCOMPARE(rows.at(2).at(3), QStringLiteral("Mix\nand master – Björk"));
    QCOMPARE(rows.at(2).at(2), QStringLiteral("1234.75"));
}

QTEST_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
