/*
 * Shows one working set of invoice lines as an editable table and hands what the user types or
 * picks to InvoiceWorkSet. LineModel reads its cells straight from the cursor and sends typed text
 * through enter(). LineGrid keeps its own current row and the cursor's current row the same and
 * places a single LineItemCombo on that row. An accepted edit travels out as changed(), from the
 * model through the grid, and a picked item does so once the rows are rebuilt. Until setset() has
 * supplied a cursor the model has no rows.
 */
#include "linegrid.h"
#include "invoiceworkset.h"

#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/values/decimal.h"
#include "framework/binding/sessionowner.h"
#include "framework/grid/cursormodel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

namespace bw {

namespace {

// The C locale keeps the format the same on every machine: 5 March 2024 gives 03/05/2024. An
// invalid date gives empty text.
QString dateText(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy")) : QString();
}

} // namespace

LineItemCombo::LineItemCombo(QWidget *parent) : cboaed(parent)
{
    setCtable(QStringLiteral("inv_item"));
    setCkeyfield(QStringLiteral("invitem_pk"));
    setCdescfield(QStringLiteral("item_dsc"));
    setCformtocall(QStringLiteral("frminvitem"));
    setLallownew(true);
    setLallowedit(true);
    setLallowdelete(true);
    setLgetpk(false);
    // The query reads m_types when it runs, so settypes() has to come before requery(). The text
    // goes into the IN list as it stands and must be numbers separated by commas. Expense items
    // get a result name of their own, apart from the charge and payment items.
    setrowsource([this]() {
        return queryitems(QStringLiteral("SELECT item_dsc, invitem_pk FROM inv_item WHERE itemtyp_fk IN (%1) "
                                         "ORDER BY item_dsc")
                              .arg(m_types),
                          m_types == QLatin1String("3") ? QStringLiteral("tmpExpItems") : QStringLiteral("tmpInvItems"));
    });
}

void LineItemCombo::showmenu()
{
    // Edit and Delete act on the item the combo shows.
    selectshown();
    cboaed::showmenu();
    emit menudone();
}

LineModel::LineModel(QObject *parent) : QAbstractTableModel(parent) {}

// Both pointers change inside the reset, so that views drop their indexes into the old set before
// they read the new one.
void LineModel::setset(InvoiceWorkSet *work, Cursor *set)
{
    beginResetModel();
    m_work = work;
    m_set = set;
    endResetModel();
}

// The cursor's rows have already changed by now, so the empty reset just makes the views forget
// what they hold and read again.
void LineModel::reset()
{
    beginResetModel();
    endResetModel();
}

// m_set is a QPointer: a destroyed cursor counts as no rows instead of being read.
int LineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_set ? 0 : m_set->count();
}

int LineModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant LineModel::data(const QModelIndex &index, int role) const
{
    // The set can shrink before reset() is called, so a view may still ask for a row past the end.
    if (!m_set || !index.isValid() || index.row() >= m_set->count())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Qty || index.column() == Price || index.column() == Extended
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const auto at = [&](const char *field) { return m_set->valueAt(index.row(), m_set->fieldIndex(QLatin1String(field))); };
    switch (index.column()) {
    case Date: return dateText(at("invdet_dte").toDate());
    case Qty: return at("item_qty").value<Decimal>().toString(2);
    case Item: return m_work ? m_work->itemdescription(at("invitem_fk").toLongLong()) : QString();
    case Price: return at("item_amt").value<Decimal>().toString(2);
    case Extended: return role == Qt::DisplayRole ? CursorModel::text(at("ext_amt")) : at("ext_amt").value<Decimal>().toString(2);
    default: return {};
    }
}

QVariant LineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList captions{tr("Date"), tr("Qty"), tr("Item Type"), tr("Unit Price"), tr(" Extended")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Extended is disabled and cannot be entered. Item stays enabled but not editable, because the
// combo on the cell does the choosing.
Qt::ItemFlags LineModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Date || index.column() == Qty || index.column() == Price)
        f |= Qt::ItemIsEditable;
    if (index.column() == Extended)
        f &= ~Qt::ItemIsEnabled;
    return f;
}

bool LineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    return enter(index.row(), index.column(), value.toString());
}

// Moves the cursor to `row` first, because the work set's setters act on the current row and take
// no row number.
bool LineModel::enter(int row, int column, const QString &text)
{
    // A message shown from here takes the focus from the cell editor, which
    // hands in the same text once more: that one is not taken twice.
    if (!m_work || !m_set || m_entering || !m_set->goIndex(row))
        return false;
    m_entering = true;
    bool done = false;
    switch (column) {
    case Date: {
        const QString typed = text.trimmed();
        // Empty text is not refused: it reaches setdate() as an invalid QDate. Text such as
        // 13/5/2024 has no such month and goes to refusedate(), which leaves `done` false.
        const QDate date = QLocale::c().toDate(typed, QStringLiteral("M/d/yyyy"));
        if (!typed.isEmpty() && !date.isValid())
            done = m_work->refusedate(typed);
        else
            done = m_work->setdate(m_set, date);
        break;
    }
    case Qty: done = m_work->setquantity(m_set, text); break;
    case Price: done = m_work->setprice(m_set, text); break;
    default: break;
    }
    // Cleared before the signals go out, so that a slot may enter another value without being
    // turned away.
    m_entering = false;
    if (done) {
        // The whole row is announced, since a new quantity or price can alter Extended as well.
        emit dataChanged(index(row, 0), index(row, Columns - 1));
        emit changed();
    }
    return done;
}

LineGrid::LineGrid(QWidget *parent) : QTableView(parent), m_model(new LineModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // This includes the trigger on a change of current cell, so moving to an editable cell opens
    // its editor.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(m_model, &LineModel::changed, this, &LineGrid::changed);
}

// The types are kept before refreshgrid() runs, because placecombo() passes them to the combo it
// builds there.
void LineGrid::setset(InvoiceWorkSet *work, Cursor *set, const QString &types)
{
    m_work = work;
    m_types = types;
    m_model->setset(work, set);
    horizontalHeader()->setSectionResizeMode(LineModel::Item, QHeaderView::Stretch);
    setColumnWidth(LineModel::Date, 100);
    setColumnWidth(LineModel::Qty, 70);
    setColumnWidth(LineModel::Price, 100);
    setColumnWidth(LineModel::Extended, 100);
    refreshgrid();
}

// Null when there is no current row or its cell holds no combo; placecombo() uses this to tell
// whether the combo still exists.
LineItemCombo *LineGrid::itemcombo() const
{
    Cursor *set = m_model->set();
    if (!set || !set->hasRow() || set->index() < 0)
        return nullptr;
    return qobject_cast<LineItemCombo *>(indexWidget(m_model->index(set->index(), LineModel::Item)));
}

void LineGrid::refreshgrid()
{
    // Resetting and selecting both reach currentChanged(); the flag keeps those calls from moving
    // the cursor or placing a combo halfway through.
    m_syncing = true;
    m_model->reset();
    // The view discards its cell widgets on a model reset, so the old row is forgotten and
    // placecombo() builds a new combo.
    m_comboRow = -1;
    Cursor *set = m_model->set();
    if (set && set->hasRow() && set->index() >= 0 && set->index() < set->count())
        setCurrentIndex(m_model->index(set->index(), currentIndex().isValid() ? currentIndex().column() : 0));
    m_syncing = false;
    placecombo();
}

void LineGrid::editcell(int column)
{
    Cursor *set = m_model->set();
    if (!set || !set->hasRow())
        return;
    const QModelIndex cell = m_model->index(set->index(), column);
    // Runs currentChanged(), which puts the combo on this row if it is not there yet, so
    // itemcombo() can find it below.
    setCurrentIndex(cell);
    setFocus();
    if (column == LineModel::Item) {
        if (LineItemCombo *combo = itemcombo())
            combo->setFocus();
    } else {
        edit(cell);
    }
}

void LineGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing)
        return;
    Cursor *set = m_model->set();
    // Moving between columns of one row leaves the cursor alone; only a new row moves it.
    if (set && current.isValid() && current.row() != set->index())
        set->goIndex(current.row());
    placecombo();
}

// Keeps one combo, on the current row; m_comboRow is -1 when there is none. Going from row 2 to
// row 4 clears the cell on row 2 and builds a combo on row 4.
void LineGrid::placecombo()
{
    Cursor *set = m_model->set();
    const int row = set && set->hasRow() ? set->index() : -1;
    if (row == m_comboRow && (row < 0 || itemcombo()))
        return;
    // The old row may have gone from the set in the meantime, hence the range check.
    if (m_comboRow >= 0 && m_comboRow < m_model->rowCount())
        setIndexWidget(m_model->index(m_comboRow, LineModel::Item), nullptr);
    m_comboRow = row;
    if (row < 0 || row >= m_model->rowCount())
        return;
    auto *combo = new LineItemCombo();
    combo->settypes(m_types);
    combo->setAccessibleName(tr("Item Type"));
    setIndexWidget(m_model->index(row, LineModel::Item), combo);
    // The list is filled before the value is set, so that the line's item is there to be shown.
    combo->requery();
    combo->setValue(set->value(QStringLiteral("invitem_fk")));
    // Connected last, so that loading the line's item cannot reach itemchosen().
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, &LineGrid::itemchosen);
    connect(combo, &LineItemCombo::menudone, this, &LineGrid::itemchosen);
}

// Serves both a pick from the list and the closing of the menu; in the second case the item shown
// is set again even if it is the same one.
void LineGrid::itemchosen()
{
    auto *combo = qobject_cast<LineItemCombo *>(sender());
    Cursor *set = m_model->set();
    if (!combo || !set || !set->hasRow() || !m_work)
        return;
    const qint64 item = combo->value().toLongLong();
    m_work->setitem(set, item);
    // The combo goes with the rows it sits on: rebuilt once its signal is done.
    QTimer::singleShot(0, this, [this] {
        // The grid is the timer's context, so this is dropped if the grid is destroyed first.
        // Listeners to changed() find the rows already rebuilt.
        refreshgrid();
        emit changed();
    });
}

} // namespace bw
