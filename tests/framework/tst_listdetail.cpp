// A list/detail screen over a table of its own, assembled only from the
// framework's classes, walked through Browsing, Adding, Refused save and
// Editing by clicking and typing.

#include "data/core/prompt.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "framework/base/displaymode.h"
#include "framework/base/frmbw.h"
#include "framework/base/pgbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cntnav.h"
#include "framework/buttons/cmdbase.h"
#include "framework/grid/gengrid.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace bw;

namespace {

// The static is built on the first call and handed out by reference, so it outlives the Store that
// the test makes from it. The table and field names here have to match the strings that frmbands
// gives to its pages, grid and text boxes.
const Schema &bandSchema()
{
    static const Schema schema(
        {TableDef{QStringLiteral("band"),
                  {Field{QStringLiteral("band_pk"), FieldType::Integer, 10, 0, true, {}, {}},
                   Field{QStringLiteral("band_nme"), FieldType::Text, 40, 0, false, {}, {}},
                   Field{QStringLiteral("genre_dsc"), FieldType::Text, 30, 0, false, {}, {}}},
                  {Tag{QStringLiteral("BAND_PK"), QStringLiteral("band_pk"), {KeyPart{QStringLiteral("band_pk")}},
                       TagType::Primary, true, {}, QStringLiteral("MACHINE")}},
                  false}},
        {});
    return schema;
}

// The screen: layout plus wiring.
class frmbands : public frmbw {
public:
    // The session gets its store first, and opentables follows before any control names the band
    // cursor. Rows are added and saved by the framework's buttons, so what remains here is layout,
    // data sources and changing pages.
    explicit frmbands(Store *store)
    {
        datasession()->setStore(store);
        opentables(QStringLiteral("band"));
        auto *layout = new QVBoxLayout(this);
        pages = new pgfbw(this);
        layout->addWidget(pages);
        list = pages->addpage(QStringLiteral("Bands"));
        detail = pages->addpage(QStringLiteral("Band Details"));
        // Both pages name the same cursor, so they share one current row: the band picked in the
        // grid is the one the text boxes edit.
        list->setCalias(QStringLiteral("band"));
        detail->setCalias(QStringLiteral("band"));
        detail->setLedittab(true);

        auto *listLayout = new QVBoxLayout(list);
        grid = new gengrid(list);
        grid->setrecordsource(QStringLiteral("band"));
        // The two comma-separated strings run in parallel: Name heads band_nme and Genre heads
        // genre_dsc. Change the order or number in one and the other must follow.
        grid->setCheaderstr(QStringLiteral("Name,Genre"));
        grid->setCctrlsourcestr(QStringLiteral("band_nme,genre_dsc"));
        add = new cmdbase(ButtonRole::Add, list);
        auto *edit = new cmdbase(ButtonRole::Edit, list);
        auto *del = new cmdbase(ButtonRole::Delete, list);
        // The casts give the braced list a single element type; without them the compiler could
        // not deduce one from mixed widget pointers.
        for (QWidget *w : {static_cast<QWidget *>(grid), static_cast<QWidget *>(add), static_cast<QWidget *>(edit),
                           static_cast<QWidget *>(del)})
            listLayout->addWidget(w);

        auto *detailLayout = new QVBoxLayout(detail);
        name = new txtbw(detail);
        // Mode M is what makes the name mandatory: with the box empty, Save is refused and the box
        // takes the mandatory colour.
        name->setCobjmode(QStringLiteral("M"));
        name->setControlsource(QStringLiteral("band.band_nme"));
        genre = new txtbw(detail);
        genre->setControlsource(QStringLiteral("band.genre_dsc"));
        save = new cmdbase(ButtonRole::Save, detail);
        undo = new cmdbase(ButtonRole::Undo, detail);
        nav = new cntnav(detail);
        nav->setCcursor(QStringLiteral("band"));
        // The slot answers through the pointer, so it must run before the emitting call returns.
        // The default connection does that here because both objects live in the same thread.
        connect(nav, &cntnav::beforeskip, this, [this](bool *proceed) { *proceed = detail->checkforchanges(); });
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(genre), static_cast<QWidget *>(save),
                           static_cast<QWidget *>(undo), static_cast<QWidget *>(nav)})
            detailLayout->addWidget(w);

        // Focus moves to the name only when setactivepage reports success; after a refused page
        // change it stays where it was.
        const auto toDetail = [this] {
            if (pages->setactivepage(detail))
                name->setFocus();
        };
        connect(add, &QPushButton::clicked, this, toDetail);
        connect(edit, &QPushButton::clicked, this, toDetail);
        resize(420, 320);
    }
    // These widgets sit in the form's widget tree, so Qt deletes them with the form. They are
    // public so that the test can click and type into them directly.
    pgfbw *pages;
    pgbw *list, *detail;
    gengrid *grid;
    cmdbase *add;
    cmdbase *save;
    cmdbase *undo;
    txtbw *name, *genre;
    cntnav *nav;
};

} // namespace

// There is a single slot because the stages build on one another: the band saved in one stage is
// the row undone to and edited in the next.
class TestListDetail : public QObject {
    Q_OBJECT
private slots:
    void walkthrough();
};

void TestListDetail::walkthrough()
{
    // Locals are destroyed in reverse order, so declaring the folder first means it is removed
    // after the screen and the store are gone.
    QTemporaryDir dir;
    StoreSettings settings;
    settings.dataFolder = dir.path();
    Store store(settings, bandSchema());
    QVERIFY(store.open());
    // Message boxes are answered and recorded here instead of waiting for a user. It is declared
    // before the screen so that it is still in place while the screen is torn down.
    ScopedScriptedPrompter prompter;
    frmbands screen(&store);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    Cursor *band = screen.datasession()->cursor(QStringLiteral("band"));
    QVERIFY(band);

    // Browsing: an empty list.
    QCOMPARE(screen.pages->currentIndex(), 0);
    QCOMPARE(screen.grid->model()->rowCount(), 0);

    // Adding: a blank pending row, the detail page, the first field focused.
    QTest::mouseClick(screen.add, Qt::LeftButton);
    QCOMPARE(screen.pages->currentIndex(), 1);
    QVERIFY(band->isNewRow());
    // The key is present as soon as the row is added, before anything has been saved.
    QVERIFY(band->value(QStringLiteral("band_pk")).toLongLong() > 0);
    // Focus can arrive a little later through the event loop, hence the retrying check.
    QTRY_VERIFY(screen.name->hasFocus());

    // Refused save: the mandatory name is empty.
    QTest::keyClicks(screen.genre, QStringLiteral("Jazz"));
    QTest::mouseClick(screen.save, Qt::LeftButton);
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().first().title, QStringLiteral("Required Fields"));
    QCOMPARE(displaymode::background(screen.name), displaymode::mandatory());
    // A refusal leaves the pending row as it was, so the genre already typed is kept for the next
    // attempt. The query below goes to the store itself to show that nothing was written.
    QVERIFY(band->isNewRow());
    QCOMPARE(store.select(QStringLiteral("SELECT band_pk FROM band")).rows.size(), 0);

    // Saved: the committed row is edited now; the highlight is gone.
    QTest::keyClicks(screen.name, QStringLiteral("The Quartet"));
    QTest::mouseClick(screen.save, Qt::LeftButton);
    QVERIFY(!band->hasPending());
    QVERIFY(!band->isNewRow());
    QCOMPARE(displaymode::background(screen.name), displaymode::white());
    QCOMPARE(store.select(QStringLiteral("SELECT band_nme FROM band")).rows.size(), 1);

    // A second band through Add, then Undo drops it again.
    screen.pages->setCurrentIndex(0);
    QTest::mouseClick(screen.add, Qt::LeftButton);
    QVERIFY(band->isNewRow());
    QTest::mouseClick(screen.undo, Qt::LeftButton);
    QVERIFY(!band->hasPending());
    // Undo takes the added row away altogether instead of blanking it, and the cursor goes back to
    // the saved band, whose name the box shows again.
    QCOMPARE(band->count(), 1);
    QCOMPARE(screen.name->text(), QStringLiteral("The Quartet"));

    // Editing from the list by double-click; leaving with a change asks.
    screen.pages->setCurrentIndex(0);
    QCOMPARE(screen.grid->model()->index(0, 0).data().toString(), QStringLiteral("The Quartet"));
    // visualRect gives viewport coordinates, which is why the double-click is sent to the viewport
    // and not to the grid. The constructor wires no double-click handler; the grid itself brings
    // up the detail page.
    const QRect row = screen.grid->visualRect(screen.grid->model()->index(0, 0));
    QTest::mouseDClick(screen.grid->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(screen.pages->currentIndex(), 1);
    // With the old text selected, typing replaces it; otherwise the new word would be added to the
    // existing name.
    screen.name->selectAll();
    QTest::keyClicks(screen.name, QStringLiteral("Quintet"));
    QVERIFY(band->hasPending());
    // Clearing drops the earlier Required Fields entry, so the count of 1 below covers this prompt
    // alone. The answer is queued beforehand because the question comes up inside setCurrentIndex.
    prompter.clear();
    prompter.queue(Answer::Yes);
    screen.pages->setCurrentIndex(0);
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked().first().text, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(screen.pages->currentIndex(), 0);
    QCOMPARE(store.select(QStringLiteral("SELECT band_nme FROM band")).rows.first().first().toString(),
             QStringLiteral("Quintet"));
    QCOMPARE(screen.grid->model()->index(0, 0).data().toString(), QStringLiteral("Quintet"));
}

// Supplies main with a QApplication. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(TestListDetail)
#include "tst_listdetail.moc"
