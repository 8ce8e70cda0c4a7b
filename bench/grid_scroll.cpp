// List grid benchmark: a grid over a cursor of 200,000 rows (and 20,000),
// timed while it is set up, refreshed, scrolled page by page and moved to
// the last row and back, with the number of cells evaluated per refresh.
// The grid model reads cells straight from the cursor, so a refresh costs
// the rows in view, not the rows in the list.
//
//   QT_QPA_PLATFORM=offscreen bench_grid_scroll [rows]

#include "data/schema/tabledef.h"
#include "data/session/datasession.h"
#include "framework/base/frmbw.h"
#include "framework/grid/gengrid.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "benchtiming.h"

#include <cstdio>
#include <functional>

using namespace bw;
using bw::benchtiming::timed;

namespace {

// Prints the time per repetition: 500 ms over 200 times shows as 2.50 ms each. times must not be
// 0.
void print(const char *what, double ms, int times = 1)
{
    std::printf("  %-44s %10.2f ms%s\n", what, ms / times, times > 1 ? " each" : "");
}

// Runs the steps on one form, cursor and grid, each step starting from the state the one before
// left, so changing their order changes what the figures mean.
void run(int rows)
{
    std::printf("grid over %d rows\n", rows);
    frmbw form;
    // The field order matters twice below: the rows are filled by position, and the counted source
    // reads the description as column 2.
    TableDef def{QStringLiteral("session"),
                 {Field{QStringLiteral("session_pk"), FieldType::Integer, 10, 0, false, {}, {}},
                  Field{QStringLiteral("sess_dte"), FieldType::Date, 8, 0, false, {}, {}},
                  Field{QStringLiteral("sess_dsc"), FieldType::Text, 75, 0, false, {}, {}},
                  Field{QStringLiteral("artist_nme"), FieldType::Text, 60, 0, false, {}, {}}},
                 {},
                 false};
    Cursor *c = form.datasession()->createCursor(QStringLiteral("session"), def);
    const QDate first(2020, 1, 1);
    // Building the rows is part of this figure, as well as handing them to the cursor in one call.
    print("fill the cursor", timed([&] {
              QList<QVariantList> list;
              list.reserve(rows);
              for (int i = 0; i < rows; ++i)
                  list.append({qint64(i + 1), first.addDays(i % 2000), QStringLiteral("Session %1").arg(i),
                               QStringLiteral("Artist %1").arg(i % 997)});
              c->replaceRows(list);
          }));
    c->goTop();

    auto *layout = new QVBoxLayout(&form);
    auto *grid = new gengrid(&form);
    layout->addWidget(grid);
    qint64 cells = 0;
    // Stands in for sess_dsc and counts its calls. Only the column bound to this name passes
    // through here, so the count covers description cells and not those of the other three
    // columns.
    grid->definesource(QStringLiteral("counted"), [&cells](const Cursor &cursor, int row) {
        ++cells;
        return cursor.valueAt(row, 2);
    });
    form.resize(900, 600);
    // Captions and sources are matched by position, so Description shows the counted source. That
    // name has to be defined before it is used here.
    print("set up: record source, captions, sources", timed([&] {
              grid->setrecordsource(QStringLiteral("session"));
              grid->setCheaderstr(QStringLiteral("Date,Description,Artist,Key"));
              grid->setCctrlsourcestr(QStringLiteral("sess_dte,counted,artist_nme,session_pk"));
          }));
    // show() alone only queues the painting; processing the events brings it into the measured
    // time.
    print("show the screen", timed([&] {
              form.show();
              QApplication::processEvents();
          }));
    print("setgrid (fit columns, top, bottom, back)", timed([&] {
              grid->setgrid();
              QApplication::processEvents();
          }));

    constexpr int refreshes = 200;
    // Setting up and showing the grid has already evaluated cells, so the count starts again for
    // the refreshes alone.
    cells = 0;
    const double refreshMs = timed([&] {
        for (int i = 0; i < refreshes; ++i) {
            form.refresh();
            // repaint() draws at once, where update() would let Qt merge the 200 requests into
            // fewer paints and make the average too low.
            grid->repaint();
        }
    });
    print("refresh of the screen and repaint", refreshMs, refreshes);
    // The cast keeps the fraction that dividing two whole numbers would lose.
    std::printf("  %-44s %10.1f\n", "cells evaluated per refresh", double(cells) / refreshes);

    QScrollBar *bar = grid->verticalScrollBar();
    constexpr int pages = 200;
    print("scroll one page and repaint", timed([&] {
              for (int i = 0; i < pages; ++i) {
                  // The scroll bar holds its value at the maximum, so in a short list the later
                  // rounds repaint the last page without moving.
                  bar->setValue(bar->value() + bar->pageStep());
                  grid->repaint();
              }
          }),
          pages);
    print("cursor to the last row, grid follows", timed([&] {
              c->goBottom();
              grid->repaint();
          }));
    print("grid row picked, cursor follows", timed([&] {
              // The opposite direction to the step before: here the grid leads, and the row
              // printed next shows where the cursor ended up.
              grid->selectRow(rows / 2);
              grid->repaint();
          }));
    std::printf("  %-44s %10d\n", "cursor row after the pick", c->index());
    constexpr int moves = 1000;
    // The moves share a single repaint, so this figure is mostly the cost of moving the cursor
    // with a grid attached. They start from the middle row, which leaves room for 1000 steps in
    // both default sizes.
    print("cursor one row on, grid follows", timed([&] {
              for (int i = 0; i < moves; ++i)
                  c->skip(1);
              grid->repaint();
          }),
          moves);
}

} // namespace

int main(int argc, char **argv)
{
    // Created before the arguments are read, because QApplication takes its own options, such as
    // -platform, out of argv and lowers argc.
    QApplication app(argc, argv);
    // toInt() gives 0 for text that is not a number, so such an argument, like 0 or a negative
    // one, leads to the two default sizes.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (rows > 0) {
        run(rows);
        return 0;
    }
    run(20000);
    run(200000);
    return 0;
}
