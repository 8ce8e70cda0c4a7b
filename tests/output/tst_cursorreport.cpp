/*
 * Prints a cursor of the data layer to PDF through doreport and reads the text back with
 * pdftotext, so the formatting of each field type is checked from end to end. The test writes a
 * layout, fills the cursor, declares the context values and learns the path of the PDF from the
 * open-file hook.
 */
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "data/values/decimal.h"
#include "framework/context/contextvalues.h"
#include "output/print/cursorrows.h"
#include "output/print/doreport.h"
#include "output/print/outputhooks.h"
#include "tempworkdir.h"

#include <QDate>
#include <QDir>
#include <QTest>

using namespace bw;
using namespace bw::output;
using bw::test::TempWorkDir;
using bw::test::runTool;

namespace {
Field field(const QString &name, FieldType type, int width = 0, int decimals = 0)
{
    Field f;
    f.name = name;
    f.type = type;
    f.width = width;
    f.decimals = decimals;
    return f;
}
} // namespace

// The print set as screens build it: a free cursor of the data layer.
class CursorReportTest : public QObject {
    Q_OBJECT
private slots:
    void printSetToPdf();
};

void CursorReportTest::printSetToPdf()
{
    TempWorkDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("reports"));
    QDir(dir.path()).mkpath(QStringLiteral("temp"));
    appFolders().reptpath = dir.filePath(QStringLiteral("reports"));
    appFolders().custpath = dir.filePath(QStringLiteral("custom"));
    appFolders().temppath = dir.filePath(QStringLiteral("temp"));
    dir.write(QStringLiteral("reports/invoicelist.frx"),
              "{{#rows}}<p>[{{inv_num}}|{{inv_dte}}|{{inv_amt}}|{{paid_flg}}|{{artist_nme}}]</p>{{/rows}}"
              "<p>Total {{totals.inv_amt}}</p>");

    DataSession session;
    TableDef def;
    def.name = QStringLiteral("tmpprint");
    def.fields = {field(QStringLiteral("inv_num"), FieldType::Integer), field(QStringLiteral("inv_dte"), FieldType::Date),
                  field(QStringLiteral("inv_amt"), FieldType::Decimal, 12, 2),
                  field(QStringLiteral("paid_flg"), FieldType::Logical),
                  field(QStringLiteral("artist_nme"), FieldType::Text, 40)};
    Cursor *print = session.createCursor(QStringLiteral("tmpPrint"), def);
    QVERIFY(print);
    QVERIFY(print->appendValues({1001, QDate(2026, 4, 1), QVariant::fromValue(Decimal::fromString(QStringLiteral("1234.5"))),
                                 true, QStringLiteral("The Lanterns")}));
    // With two decimals 0.105 is printed as 0.11, and the total line shows 1,234.50 + 0.11 =
    // 1,234.61.
    QVERIFY(print->appendValues({1002, QDate(2026, 4, 2), QVariant::fromValue(Decimal::fromString(QStringLiteral("0.105"))),
                                 false, QStringLiteral("Iris Vale")}));
    // A second cursor makes the selection matter: tmpPrint is selected again here and must still
    // be selected after doreport.
    TableDef other = def;
    other.name = QStringLiteral("artist");
    QVERIFY(session.createCursor(QStringLiteral("artist"), other));
    QVERIFY(session.select(QStringLiteral("tmpPrint")));

    const CursorRows rows(*print);
    // Field numbers count from 0, so 2 is inv_amt and 1 is inv_dte. A decimal field with two
    // places is reported as money.
    QCOMPARE(int(rows.fieldKind(2)), int(FieldKind::Money));
    QCOMPARE(int(rows.fieldKind(1)), int(FieldKind::Date));

    QStringList opened;
    // The hook holds a reference to the local list, so resetHooks runs straight after doreport,
    // before a failing check could leave the function.
    hooks().openFile = [&opened](const QString &path) {
        opened.append(path);
        return true;
    };
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(QStringLiteral("pcReport"), QStringLiteral("invoicelist"));
    scope.declare(QStringLiteral("plpdf"), true);
    scope.declare(QStringLiteral("plrandomfilename"), true);
    doreport(session);
    resetHooks();
    // On failure the text of the unexpected prompt becomes the test's message.
    QVERIFY2(prompter.asked().isEmpty(), qPrintable(prompter.asked().value(0).text));
    QCOMPARE(session.selectedAlias().toLower(), QStringLiteral("tmpprint"));
    QCOMPARE(opened.size(), 1);
    bool ok = false;
    // The "-" argument makes pdftotext write to standard output, which is where the text is read
    // from.
    const QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {opened.at(0), QStringLiteral("-")}, &ok));
    QVERIFY(ok);
    // Integers get no thousands separator but money does, dates are printed month first, and
    // logical values become Yes or No.
    QVERIFY2(text.contains(QStringLiteral("[1001|04/01/2026|1,234.50|Yes|The Lanterns]")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("[1002|04/02/2026|0.11|No|Iris Vale]")));
    QVERIFY(text.contains(QStringLiteral("Total 1,234.61")));
    appFolders() = AppFolders();
}

QTEST_MAIN(CursorReportTest)
#include "tst_cursorreport.moc"
