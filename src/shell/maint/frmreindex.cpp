/*
 * Lets the user tick which tables to reindex and hands the choice back through choose(). The list
 * m_tables holds the truth and the grid is its picture: a click in the grid writes into the list,
 * while tickAll() changes the list and has fill() draw the grid anew. Leaving by OK needs at least
 * one tick, and cancelling clears them all.
 */
#include "frmreindex.h"

#include "ui_frmreindex.h"

#include "data/core/prompt.h"

#include <QHeaderView>
#include <QShortcut>

namespace bw {

frmreindex::frmreindex(QList<ReindexChoice> tables, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::frmreindex>()),
      m_tables(std::move(tables))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmreindex"));
    m_ui->chkPack->setVisible(false);
    // The pack stays out of sight unless asked for; the key goes with the dialog.
    auto *reveal = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_P), this);
    // Once shown, the box stays visible until the dialog closes; the key does not tick it.
    connect(reveal, &QShortcut::activated, this, [this] { m_ui->chkPack->setVisible(true); });
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &frmreindex::accept);
    connect(m_ui->cmdCancel, &QPushButton::clicked, this, &frmreindex::reject);
    connect(m_ui->cmdSelectAll, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(m_ui->cmdSelectNone, &QPushButton::clicked, this, [this] { tickAll(false); });
    // Column 1 holds the ticks, so a change in another column is ignored. Grid rows and list
    // entries share their index: ticking row 2 sets m_tables[2].
    connect(m_ui->grdTables, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 1 && item->row() < m_tables.size())
            m_tables[item->row()].reindex = item->checkState() == Qt::Checked;
    });
    m_ui->grdTables->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    fill();
}

frmreindex::~frmreindex() = default;

bool frmreindex::pack() const { return m_ui->chkPack->isChecked(); }

// Draws the whole grid from m_tables, replacing the items of an earlier call.
void frmreindex::fill()
{
    QTableWidget *grid = m_ui->grdTables;
    // Holds back itemChanged while the cells are set, so that the slot that writes into m_tables
    // answers the user's clicks and not this loop.
    const QSignalBlocker block(grid);
    grid->setRowCount(int(m_tables.size()));
    for (int r = 0; r < m_tables.size(); ++r) {
        auto *name = new QTableWidgetItem(m_tables[r].table);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(m_tables[r].reindex ? Qt::Checked : Qt::Unchecked);
        // A table with no valid time of a last reindex gets an empty cell.
        auto *last = new QTableWidgetItem(m_tables[r].lasttime.isValid()
                                              ? QLocale().toString(m_tables[r].lasttime, QLocale::ShortFormat)
                                              : QString());
        last->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, 0, name);
        grid->setItem(r, 1, tick);
        grid->setItem(r, 2, last);
    }
}

void frmreindex::tickAll(bool tick)
{
    // The list is changed first, since fill() reads the ticks from it.
    for (ReindexChoice &c : m_tables)
        c.reindex = tick;
    fill();
    m_ui->grdTables->setCurrentCell(0, 0);
}

// Closes the dialog at the first ticked table found. With none ticked, or with an empty list, it
// shows a message and the dialog stays open.
void frmreindex::accept()
{
    for (const ReindexChoice &c : std::as_const(m_tables))
        if (c.reindex) {
            QDialog::accept();
            return;
        }
    prompt::messagebox(tr("You must choose at least one Table to Reindex."),
                       tr("No Tables Selected"), Icon::Information);
}

// Escape comes here as well as the Cancel button. The ticks are cleared because choose() copies
// the list back after a cancel too, and the caller then finds no table marked.
void frmreindex::reject()
{
    tickAll(false);
    QDialog::reject();
}

// The dialog works on a copy of the list, which replaces the caller's on either way out. The pack
// flag can be true only after OK, and `pack` must point to a bool since it is written without a
// test.
bool frmreindex::choose(QList<ReindexChoice> &tables, bool *pack)
{
    frmreindex dialog(tables);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    tables = dialog.tables();
    *pack = chosen && dialog.pack();
    return chosen;
}

} // namespace bw
