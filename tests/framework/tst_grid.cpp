// The list grid over a real table: list rules of captions and sources, the
// shared current row, header sorting, double-click and setgrid.

#include "tst_screenfixture.h"

#include "framework/base/frmbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/grid/dalm_header.h"
#include "framework/grid/gengrid.h"
#include "framework/grid/listitems.h"

#include <QHeaderView>
#include <QVBoxLayout>

using namespace bw;
using bw::test::filltable;

namespace {

// A shown form with a list grid over three countries. The rows are entered as US, CA, GB with
// sort_seq 2, 3, 1, so the entry order differs from both sort orders and a sort is visible in the
// first row. A test needs its ScreenDatabase before it creates one of these.
struct Screen {
    Screen()
    {
        form.opentables(QStringLiteral("countries"));
        cursor = filltable(*form.datasession(), QStringLiteral("countries"),
                           {{{"ctry_cde", "US"}, {"country", "United States"}, {"sort_seq", 2}},
                            {{"ctry_cde", "CA"}, {"country", "Canada"}, {"sort_seq", 3}},
                            {{"ctry_cde", "GB"}, {"country", "United Kingdom"}, {"sort_seq", 1}}});
        auto *layout = new QVBoxLayout(&form);
        // The form is the parent and deletes the grid, so the pointer is valid as long as the
        // Screen lives.
        grid = new gengrid(&form);
        layout->addWidget(grid);
        grid->setrecordsource(QStringLiteral("countries"));
        grid->setCheaderstr(QStringLiteral("ISO Code,Country Name,Order"));
        // Mixes plain field names with one that carries its table name, since both forms have to
        // work.
        grid->setCctrlsourcestr(QStringLiteral("ctry_cde,countries.country,sort_seq"));
        form.resize(400, 300);
        form.show();
    }
    // Takes the model's column number, so the result does not change when header sections are
    // moved.
    QString cell(int row, int column) const
    {
        return grid->model()->index(row, column).data().toString();
    }
    frmbw form;
    Cursor *cursor = nullptr;
    gengrid *grid = nullptr;
};

} // namespace

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void listrules_data();
    void listrules();
    void sourcesfollowthelist();
    void emptysourcelistisignored();
    void captionsbycreationorder();
    void currentrowbothways();
    void headersorting();
    void doubleclickpressesedit_data();
    void doubleclickpressesedit();
    void setgrid();
};

// Empty items are dropped before the captions are handed out from the left: A,,B gives two items
// for three columns, so B moves to the second and the third stays blank. Blanks within an item are
// kept, as in " Extended".
void TestGrid::listrules_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("leading blank kept") << "Date,Qty,Item Type,Unit Price, Extended" << "," << 5
                                        << QStringList{"Date", "Qty", "Item Type", "Unit Price", " Extended"};
    QTest::newRow("doubled separators shift left") << "A,,B" << "," << 3 << QStringList{"A", "B", ""};
    QTest::newRow("separators at the ends") << ",A,B," << "," << 2 << QStringList{"A", "B"};
    QTest::newRow("extra items ignored") << "A,B,C" << "," << 2 << QStringList{"A", "B"};
    // Each character of the separator text splits on its own. The comma is not among them here and
    // stays part of the caption.
    QTest::newRow("every separator character") << "A/B|C, D" << "/|" << 3 << QStringList{"A", "B", "C, D"};
}

void TestGrid::listrules()
{
    QFETCH(QString, list);
    QFETCH(QString, separators);
    QFETCH(int, columns);
    QFETCH(QStringList, captions);
    gengrid grid;
    grid.setcolumncount(columns);
    grid.setCsep(separators);
    grid.setCheaderstr(list);
    QStringList shown;
    for (int i = 0; i < columns; ++i)
        shown.append(grid.model()->headerData(i, Qt::Horizontal).toString());
    QCOMPARE(shown, captions);
    // The same rule without a grid: the six commas leave just two items, and the blank before c
    // survives.
    QCOMPARE(listitems(QStringLiteral(",,a b,, c,"), QStringLiteral(",")), (QStringList{"a b", " c"}));
}

void TestGrid::sourcesfollowthelist()
{
    // Locals are destroyed in reverse order, so declaring the database first lets it outlive the
    // form that uses it.
    test::ScreenDatabase db;
    Screen s;
    QCOMPARE(s.cell(0, 0), QStringLiteral("US"));
    QCOMPARE(s.cell(1, 1), QStringLiteral("Canada"));
    QCOMPARE(s.cell(2, 2), QStringLiteral("1"));
    // A column source may be a function of the row.
    s.grid->definesource(QStringLiteral("codename"), [](const Cursor &c, int row) {
        // Reads by row number rather than from the current record, because the grid asks for rows
        // other than the current one.
        return QVariant(c.valueAt(row, c.fieldIndex(QStringLiteral("ctry_cde"))).toString() + QStringLiteral(" - ")
                        + c.valueAt(row, c.fieldIndex(QStringLiteral("country"))).toString());
    });
    // Set before the new list, which would otherwise be split at commas and count as a single
    // item.
    s.grid->setCsep(QStringLiteral("|"));
    s.grid->setCctrlsourcestr(QStringLiteral("codename|country"));
    QCOMPARE(s.cell(1, 0), QStringLiteral("CA - Canada"));
    // Two items for three columns: the last column loses its former source sort_seq and shows
    // blank cells.
    QCOMPARE(s.grid->columnsource(2), QString());
    QCOMPARE(s.cell(1, 2), QString());
    // An edit of the buffer shows at once.
    s.cursor->setValue(QStringLiteral("country"), QStringLiteral("USA"));
    // The cursor still stands on the first record, so the edit appears in row 0.
    QCOMPARE(s.cell(0, 1), QStringLiteral("USA"));
}

void TestGrid::emptysourcelistisignored()
{
    test::ScreenDatabase db;
    Screen s;
    // An empty list changes nothing, unlike a list that is merely too short, which blanks the
    // remaining columns.
    s.grid->setCctrlsourcestr(QString());
    QCOMPARE(s.grid->columnsource(1), QStringLiteral("countries.country"));
    QCOMPARE(s.cell(0, 1), QStringLiteral("United States"));
    s.grid->setCheaderstr(QString());
    QCOMPARE(s.grid->caption(1), QStringLiteral("Country Name"));
}

void TestGrid::captionsbycreationorder()
{
    gengrid grid;
    grid.setcolumncount(4);
    // Puts column 3 in first place on screen. Captions still go by the column's own number, so the
    // section shown first reads Four and not One.
    grid.horizontalHeader()->moveSection(3, 0);
    grid.setCheaderstr(QStringLiteral("One,Two,Three,Four"));
    const int shownFirst = grid.horizontalHeader()->logicalIndex(0);
    QCOMPARE(grid.model()->headerData(shownFirst, Qt::Horizontal).toString(), QStringLiteral("Four"));
}

// Follows the shared row in both directions: moving the cursor moves the grid's current row and
// selection, and a click in the grid moves the cursor.
void TestGrid::currentrowbothways()
{
    test::ScreenDatabase db;
    Screen s;
    QCOMPARE(s.grid->currentIndex().row(), 0);
    s.cursor->goBottom();
    QCOMPARE(s.grid->currentIndex().row(), 2);
    QVERIFY(s.grid->selectionModel()->isRowSelected(2, QModelIndex()));
    const QRect row1 = s.grid->visualRect(s.grid->model()->index(1, 0));
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, row1.center());
    QCOMPARE(s.cursor->index(), 1);
    QCOMPARE(s.cursor->value(QStringLiteral("ctry_cde")).toString(), QStringLiteral("CA"));
    // Past the last record there is no row to show as current, so the grid has to give up its
    // current index.
    s.cursor->goEnd();
    QVERIFY(!s.grid->currentIndex().isValid());
}

void TestGrid::headersorting()
{
    test::ScreenDatabase db;
    Screen s;
    // Each header object remembers its own direction, which is why the two are kept for the checks
    // below.
    dalm_header *order = s.grid->setsortheader(2, QStringLiteral("sort_seq"));
    dalm_header *code = s.grid->setsortheader(0, QStringLiteral("ctry_cde"));
    s.grid->setsortheader(1, QString());
    QHeaderView *header = s.grid->horizontalHeader();
    // A header receives its mouse events on its viewport, so the point is computed there from the
    // column number.
    auto clickheader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickheader(2);
    // The order is reported in upper case although the tag was given in lower case.
    QCOMPARE(s.cursor->order(), QStringLiteral("SORT_SEQ"));
    QVERIFY(!s.cursor->isDescending());
    QCOMPARE(s.cell(0, 0), QStringLiteral("GB"));
    // Sorting goes to the new first row. Had the cursor stayed on its record US, with sort_seq 2,
    // the index would be 1.
    QCOMPARE(s.cursor->index(), 0);
    clickheader(2);
    QVERIFY(s.cursor->isDescending());
    QCOMPARE(s.cell(0, 0), QStringLiteral("CA"));
    QCOMPARE(order->csortdir(), QStringLiteral("D"));
    // Another header sorts by its own direction.
    clickheader(0);
    QCOMPARE(s.cursor->order(), QStringLiteral("CTRY_CDE"));
    QVERIFY(!s.cursor->isDescending());
    QCOMPARE(code->csortdir(), QStringLiteral("A"));
    // Back to the first: it was last descending, so descending again.
    clickheader(2);
    QVERIFY(s.cursor->isDescending());
    QCOMPARE(s.cell(0, 0), QStringLiteral("CA"));
    // A header without a tag ignores clicks.
    clickheader(1);
    QCOMPARE(s.cursor->order(), QStringLiteral("SORT_SEQ"));
}

// The rows fix which button wins: one inside cntaed1 comes before a direct cmdEdit, and cmdEdit
// before cmdEdit1, whatever the order of creation. Upper and lower case make no difference.
// Without a match nothing is pressed.
void TestGrid::doubleclickpressesedit_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("cmdEdit") << QStringList{"cmdEdit"} << "cmdEdit";
    QTest::newRow("class name, any case") << QStringList{"cmdedit"} << "cmdedit";
    QTest::newRow("cmdEdit1") << QStringList{"cmdEdit1"} << "cmdEdit1";
    QTest::newRow("cmdEdit before cmdEdit1") << QStringList{"cmdEdit1", "cmdEdit"} << "cmdEdit";
    QTest::newRow("inside cntaed1 first") << QStringList{"cmdEdit", "cntaed1/cmdEdit"} << "cntaed1/cmdEdit";
    QTest::newRow("none") << QStringList{"cmdOther"} << "";
}

void TestGrid::doubleclickpressesedit()
{
    QFETCH(QStringList, buttons);
    QFETCH(QString, pressed);
    test::ScreenDatabase db;
    Screen s;
    QString clicked;
    for (const QString &name : buttons) {
        QWidget *holder = &s.form;
        QString buttonName = name;
        // The prefix is this table's own notation for a button inside a container. mid(8) cuts off
        // its eight characters, so cntaed1/cmdEdit leaves cmdEdit as the object name.
        if (name.startsWith(QLatin1String("cntaed1/"))) {
            holder = new QWidget(&s.form);
            holder->setObjectName(QStringLiteral("cntaed1"));
            buttonName = name.mid(8);
        }
        auto *b = new cmdbase(ButtonRole::Edit, holder);
        b->setObjectName(buttonName);
        // Records the full name from the table, so that a button in the container can be told from
        // one placed directly on the form.
        connect(b, &QPushButton::clicked, &s.form, [&clicked, name] { clicked = name; });
    }
    const QRect row = s.grid->visualRect(s.grid->model()->index(1, 0));
    QTest::mouseDClick(s.grid->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(clicked, pressed);
}

void TestGrid::setgrid()
{
    test::ScreenDatabase db;
    Screen s;
    // Record 2 is not the first, so a setgrid() that jumped back to the top would be noticed. In
    // entry order, record number 2 is row 1.
    s.cursor->goRecno(2);
    const int before = s.grid->columnWidth(1);
    s.grid->setgrid();
    QCOMPARE(s.cursor->recno(), 2);
    QCOMPARE(s.grid->currentIndex().row(), 1);
    QVERIFY(s.grid->columnWidth(1) != before || s.grid->columnWidth(1) > 10);
    // Without a record source only the lists are applied.
    gengrid bare(&s.form);
    // The grid is a local with the form as its parent. It is declared after the Screen and
    // destroyed before it, which takes it off the form's list of children, so it is not deleted
    // twice.
    bare.setCheaderstr(QStringLiteral("A,B"));
    bare.setCctrlsourcestr(QStringLiteral("x,y"));
    bare.setgrid();
    QCOMPARE(bare.caption(1), QStringLiteral("B"));
    // The captions apply, but without a record source there are no rows, although column sources
    // were given.
    QCOMPARE(bare.model()->rowCount(), 0);
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
