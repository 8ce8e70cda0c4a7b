/*
 * Tests the report layout designer: the sample data derived from a template, the store that keeps
 * custom copies apart from shipped layouts, the editing window with its preview, and the start of
 * an external designer program. Tests that need files work in a TempWorkDir, with shipped layouts
 * in reports and edited ones in custom. A preview can still be running after refreshPreview has
 * returned, so its outcome is awaited with QTRY_VERIFY, which keeps the event loop turning.
 * Prompts go to a scripted prompter whose log can be checked afterwards. The two program tests set
 * the global appFolders() and put it back to its defaults at their end.
 */
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "output/designer/frmreportdesigner.h"
#include "output/designer/layoutstore.h"
#include "output/designer/reportdesigner.h"
#include "output/designer/samplerows.h"
#include "smallfilesystem.h"
#include "tempworkdir.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace bw;
using namespace bw::output;
using bw::test::TempWorkDir;

namespace {
// Stands in for a shipped layout and covers the kinds of placeholder the tests rely on: a dotted
// record field (studio_info.studio_nme), a record section (artist), the repeated rows section, a
// total and the page counters. Field names and their order matter, because
// sampleRowsFollowTheLayout compares them with the derived sample data.
const char *invoice = "<!--@pageheader-->\n<p>{{studio_info.studio_nme}}</p>\n<!--@body-->\n"
                      "{{#artist}}<p>{{artist_nme}}</p>{{/artist}}\n"
                      "<table><thead><tr><th>Item</th></tr></thead>{{#rows}}<tr><td>{{item_dsc}}</td>"
                      "<td>{{inv_dte}}</td><td>{{inv_amt}}</td></tr>{{/rows}}</table>\n"
                      "<p>Total {{totals.inv_amt}}</p>\n<!--@pagefooter-->\n<p>{{page}}/{{pages}}</p>\n";
}

class ReportDesignerTest : public QObject {
    Q_OBJECT
private slots:
    void sampleRowsFollowTheLayout();
    void saveIntoCustomAndRevert();
    void windowEditsWithLivePreview();
    // Qt Test runs the slot with the _data suffix first, to fill the table for the test of the
    // same name; it is not run as a test itself.
    void failedSaveKeepsCustomLayout_data();
    void failedSaveKeepsCustomLayout();
    void startsConfiguredProgram();
    void missingProgramIsReported();
    void faultyLayoutCannotHangThePreview();
};

void ReportDesignerTest::sampleRowsFollowTheLayout()
{
    // The columns come from the placeholders inside the rows section, in the order they appear
    // there. totals.inv_amt stands outside the section and adds no second inv_amt column.
    const SampleData data = sampleDataFor(QString::fromLatin1(invoice), 10);
    QCOMPARE(data.rows.fieldNames(),
             QStringList({QStringLiteral("item_dsc"), QStringLiteral("inv_dte"), QStringLiteral("inv_amt")}));
    QCOMPARE(data.rows.rowCount(), 10);
    QCOMPARE(data.rows.value(0, 1).toDate(), QDate(2026, 1, 5));
    QCOMPARE(data.rows.value(1, 2).toString(), QStringLiteral("37.50"));
    // Names outside the rows section become records instead of columns: the part before the dot
    // names one record, and the section name artist names the other.
    QVERIFY(data.records.value(QStringLiteral("studio_info")).contains(QStringLiteral("studio_nme")));
    QVERIFY(data.records.value(QStringLiteral("artist")).contains(QStringLiteral("artist_nme")));
}

void ReportDesignerTest::saveIntoCustomAndRevert()
{
    TempWorkDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("reports"));
    dir.write(QStringLiteral("reports/invoice.frx"), invoice);
    LayoutStore store(dir.filePath(QStringLiteral("custom")), dir.filePath(QStringLiteral("reports")));
    QCOMPARE(store.names(), QStringList{QStringLiteral("invoice")});
    QString error;
    QVERIFY(store.save(QStringLiteral("invoice"), QStringLiteral("<p>mine</p>"), &error));
    QVERIFY(store.isCustomised(QStringLiteral("invoice")));
    QString text;
    QVERIFY(store.load(QStringLiteral("invoice"), &text, &error));
    QCOMPARE(text, QStringLiteral("<p>mine</p>"));
    // Saving must write to the custom folder alone. If it touched the shipped file, revert would
    // have nothing to go back to.
    QCOMPARE(dir.read(QStringLiteral("reports/invoice.frx")), QByteArray(invoice));
    QVERIFY(store.revert(QStringLiteral("invoice"), &error));
    QVERIFY(!store.isCustomised(QStringLiteral("invoice")));
    // Reverting needs a shipped layout of that name. Without one the call fails and fills error
    // with a sentence that names the file.
    QVERIFY(!store.revert(QStringLiteral("nosuch"), &error));
    QCOMPARE(error, QStringLiteral("There is no shipped layout nosuch.frx to go back to."));
}

void ReportDesignerTest::windowEditsWithLivePreview()
{
    TempWorkDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("reports"));
    dir.write(QStringLiteral("reports/invoice.frx"), invoice);
    ScopedScriptedPrompter prompter;
    frmreportdesigner window(dir.filePath(QStringLiteral("custom")), dir.filePath(QStringLiteral("reports")));
    QCOMPARE(window.lstLayouts->count(), 1);
    // Selecting a row is what loads the layout into the editor and gets the first preview going;
    // the test makes no other call for either.
    window.lstLayouts->setCurrentRow(0);
    QCOMPARE(window.edtTemplate->toPlainText(), QString::fromLatin1(invoice));
    QTRY_VERIFY(window.previewPages() >= 1);
    // There is no custom copy yet, so there is nothing to revert. The button is expected to become
    // enabled after dosave has written one.
    QVERIFY(!window.cmdRevert->isEnabled());

    // The rows section is left open here. Such a template is refused at once: refreshPreview
    // returns false and the reason is already in lblState, so no waiting is needed.
    window.edtTemplate->setPlainText(QStringLiteral("{{#rows}}<p>{{item_dsc}}</p>"));
    QVERIFY(!window.refreshPreview());
    QVERIFY(window.lblState->text().startsWith(QStringLiteral("The body of the report layout is malformed")));

    window.edtTemplate->setPlainText(QStringLiteral("{{#rows}}<p>{{item_dsc}}</p>{{/rows}}"));
    QVERIFY(window.refreshPreview());
    QVERIFY(window.dosave());
    // The comparison is byte for byte, so a save may not add a trailing newline or otherwise
    // reformat what was typed.
    QCOMPARE(dir.read(QStringLiteral("custom/invoice.frx")), QByteArray("{{#rows}}<p>{{item_dsc}}</p>{{/rows}}"));
    QVERIFY(window.cmdRevert->isEnabled());
    QCOMPARE(window.lstLayouts->item(0)->text(), QStringLiteral("invoice (customised)"));

    // The answer has to be queued before the call, because dorevert has already finished with its
    // question when it returns.
    prompter.queue(Answer::Yes);
    QVERIFY(window.dorevert());
    // Reverting deletes the custom file instead of overwriting it with the shipped text, and
    // reloads the editor from the shipped layout.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("custom/invoice.frx"))));
    QCOMPARE(window.edtTemplate->toPlainText(), QString::fromLatin1(invoice));
}

void ReportDesignerTest::failedSaveKeepsCustomLayout_data()
{
    test::addFullDiskRows();
}

void ReportDesignerTest::failedSaveKeepsCustomLayout()
{
    // The column name must match one set up by addFullDiskRows, since QFETCH looks it up by the
    // variable's name.
    QFETCH(bool, onTmpfs);
    TempWorkDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("reports"));
    dir.write(QStringLiteral("reports/invoice.frx"), invoice);
    // Set up ahead of the mkpath and write below, so that the custom layout goes into the folder
    // after this object has dealt with it. Being declared after dir, it is also destroyed before
    // dir.
    test::SmallFileSystem disk(dir.filePath(QStringLiteral("custom")));
    // Rows that do not ask for the tmpfs still run when it could not be set up; the others are
    // skipped with the reason.
    if (onTmpfs && !disk.isValid())
        QSKIP(qPrintable(disk.why()));
    QDir(dir.path()).mkpath(QStringLiteral("custom"));
    const QByteArray mine = "<!--@body-->\n<p>my own invoice</p>\n";
    dir.write(QStringLiteral("custom/invoice.frx"), mine);
    ScopedScriptedPrompter prompter;
    frmreportdesigner window(dir.filePath(QStringLiteral("custom")), dir.filePath(QStringLiteral("reports")));
    window.lstLayouts->setCurrentRow(0);
    QCOMPARE(window.edtTemplate->toPlainText(), QString::fromUtf8(mine));
    // About 300,000 characters against the 4096 passed to onFullDisk, so the new text cannot fit
    // while the old layout could.
    window.edtTemplate->setPlainText(QString::fromUtf8(mine) + QString(300000, u'x'));
    // Starts as true so that the check below also fails if the lambda was not run at all.
    bool saved = true;
    QVERIFY(test::onFullDisk(onTmpfs, disk, 4096, [&] { saved = window.dosave(); }));
    QVERIFY(!saved);
    QCOMPARE(prompter.asked().size(), 1);
    QVERIFY2(prompter.asked().first().text.contains(QStringLiteral("could not be written")),
             qPrintable(prompter.asked().first().text));
    // The point of the test: a save that runs out of room must leave the previous custom layout
    // complete, neither truncated nor removed.
    QCOMPARE(dir.read(QStringLiteral("custom/invoice.frx")), mine);
}

void ReportDesignerTest::startsConfiguredProgram()
{
    TempWorkDir dir;
    // startReportDesigner takes no arguments. What it works from is appFolders() and the
    // reports.ini written below into progpath.
    appFolders().progpath = dir.path();
    appFolders().custpath = dir.filePath(QStringLiteral("custom"));
    appFolders().reptpath = dir.filePath(QStringLiteral("reports"));
    const QString marker = dir.filePath(QStringLiteral("started.txt"));
    // The script stores its arguments in the marker file, joined by spaces. The single quotes keep
    // the marker path in one piece if it contains spaces.
    dir.write(QStringLiteral("designer.sh"), QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
    // The script is started as a program, so it needs the execute bit, and the shell needs to read
    // it.
    QFile::setPermissions(dir.filePath(QStringLiteral("designer.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir.write(QStringLiteral("reports.ini"),
              QStringLiteral("[designer]\nprogram=%1\n").arg(dir.filePath(QStringLiteral("designer.sh"))).toUtf8());
    ScopedScriptedPrompter prompter;
    QVERIFY(startReportDesigner());
    // The shell creates the file for the redirection before echo writes to it, so existence alone
    // could be seen too early; the size check waits for the content.
    QTRY_VERIFY(QFile::exists(marker) && QFileInfo(marker).size() > 0);
    // The custom folder comes first and the shipped folder second. The two-argument form of arg
    // fills both places in one pass, so a percent sign in the first path is not replaced again.
    QCOMPARE(dir.read(QStringLiteral("started.txt")).trimmed(),
             QStringLiteral("%1 %2").arg(appFolders().custpath, appFolders().reptpath).toUtf8());
    QVERIFY(prompter.asked().isEmpty());
    appFolders() = AppFolders();
}

void ReportDesignerTest::missingProgramIsReported()
{
    TempWorkDir dir;
    appFolders().progpath = dir.path();
    dir.write(QStringLiteral("reports.ini"), "[designer]\nprogram=no-such-designer-program\n");
    ScopedScriptedPrompter prompter;
    QVERIFY(!startReportDesigner());
    // One message and no more: a failed start is reported once, with the false result telling the
    // caller.
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().at(0).title, QStringLiteral("Report Designer"));
    QCOMPARE(prompter.asked().at(0).icon, Icon::Exclamation);
    appFolders() = AppFolders();
}

void ReportDesignerTest::faultyLayoutCannotHangThePreview()
{
    TempWorkDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("reports"));
    dir.write(QStringLiteral("reports/invoice.frx"), invoice);
    ScopedScriptedPrompter prompter;
    frmreportdesigner window(dir.filePath(QStringLiteral("custom")), dir.filePath(QStringLiteral("reports")));
    window.lstLayouts->setCurrentRow(0);
    // Let the preview of the intact layout end first, so that the state read further down belongs
    // to the faulty text.
    QTRY_VERIFY(!window.previewRunning());

    // One character wrong in a row of a body repeated for every row.
    window.edtTemplate->setPlainText(QStringLiteral("<table>{{#rows}}<trF<th>{{item_dsc}}</th><td>x</td></tr>{{/rows}}</table>"));
    // True although the layout is faulty: the placeholders are well formed, so the preview starts,
    // and the trouble shows up only in lblState once it has ended. Compare the unclosed section in
    // windowEditsWithLivePreview, which returns false.
    QVERIFY(window.refreshPreview());
    QTRY_VERIFY(!window.previewRunning());
    QVERIFY2(window.lblState->text().startsWith(QStringLiteral("The body of the report layout invoice cannot be laid out")),
             qPrintable(window.lblState->text()));

    // The same typo in a detail band costs one row's layout each.
    window.edtTemplate->setPlainText(QStringLiteral("<!--@detail-->\n<table><trF<th>{{item_dsc}}</th><td>x</td></tr></table>"));
    QVERIFY(window.refreshPreview());
    // Edited again before that preview was done: only the last one shows.
    window.edtTemplate->setPlainText(QStringLiteral("<!--@detail-->\n<p>{{item_dsc}} final</p>"));
    // Started while the previous preview may still be at work. A late result from that one must
    // not replace this one, hence the checks for pages and for a state text ending in a page
    // count.
    QVERIFY(window.refreshPreview());
    QTRY_VERIFY(!window.previewRunning());
    QVERIFY(window.previewPages() >= 1);
    QVERIFY2(window.lblState->text().endsWith(QStringLiteral("pages")), qPrintable(window.lblState->text()));
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included at
// the end of this same file.
QTEST_MAIN(ReportDesignerTest)
#include "tst_reportdesigner.moc"
