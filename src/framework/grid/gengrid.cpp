/*
 * Keeps a table view and a data cursor in step. The model reads its rows from the cursor, and the
 * caption and source lists are spread over its columns. A source item is resolved to a function
 * that yields a cell's value; this is repeated when the cursor, the column count or a function
 * used by a column changes. Row changes run both ways, from the cursor through follow and from the
 * view through rowpicked, and m_syncing keeps one from answering the other. A header click goes to
 * the sort header stored for that column, if there is one.
 */
#include "gengrid.h"

#include "csvexport.h"

#include "dalm_header.h"
#include "listitems.h"

#include "framework/base/refreshcontrols.h"
#include "framework/binding/fieldsource.h"
#include "framework/binding/sessionowner.h"

#include "data/session/datasession.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMouseEvent>

namespace bw {

namespace {

QAbstractButton *namedbutton(const QWidget *in, const QString &name)
{
    const QList<QAbstractButton *> buttons = in->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

} // namespace

gengrid::gengrid(QWidget *parent)
    : QTableView(parent), m_model(new CursorModel(this))
{
    // Comes before the selection connection below: setModel gives the view a new selection model,
    // and a connection made earlier would not be on it.
    setModel(m_model);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // The current row stays marked while another control has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &gengrid::rowpicked);
    // A reset drops the view's current index, so the cursor's row has to be marked anew.
    connect(m_model, &QAbstractItemModel::modelReset, this, &gengrid::follow);
    csvexport::attachmenu(this);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (dalm_header *h = sortheader(column))
            h->click();
    });
}

void gengrid::setcolumncount(int count)
{
    // From 0 up the count is fixed and setctrlsource no longer sizes the model by its list; the
    // initial -1 lets the list decide.
    m_columns = count;
    m_model->setcolumncount(count);
    setheaders();
    setctrlsource();
}

int gengrid::columncount() const
{
    return m_model->columnCount();
}

void gengrid::setrecordsource(const QString &alias)
{
    m_recordsource = alias.trimmed();
    Cursor *c = cursor();
    if (c != m_model->cursor()) {
        if (m_model->cursor())
            disconnect(m_model->cursor(), &Cursor::recordMoved, this, &gengrid::follow);
        m_model->setcursor(c);
        if (c)
            connect(c, &Cursor::recordMoved, this, &gengrid::follow);
    }
    // Runs even when the cursor is unchanged, since the alias also decides which "table.field"
    // items belong to the listed table.
    setctrlsource();
    follow();
}

Cursor *gengrid::cursor() const
{
    const DataSession *ds = sessionOf(this);
    return ds && !m_recordsource.isEmpty() ? ds->cursor(m_recordsource) : nullptr;
}

void gengrid::setCheaderstr(const QString &list)
{
    m_headers = list;
    setheaders();
}

void gengrid::setCctrlsourcestr(const QString &list)
{
    m_sources = list;
    setctrlsource();
}

void gengrid::definesource(const QString &name, ColumnFunction function)
{
    m_functions.insert(name, std::move(function));
    if (m_columnsources.contains(name))
        setctrlsource();
}

QString gengrid::caption(int column) const
{
    return m_model->caption(column);
}

QString gengrid::columnsource(int column) const
{
    return m_columnsources.value(column);
}

void gengrid::setheaders()
{
    if (m_headers.isEmpty())
        return;
    // listitems drops empty items, so "Code,,Name" on three columns gives "Code", "Name" and a
    // blank caption at the end, not a gap in the middle.
    const QStringList items = listitems(m_headers, m_sep);
    for (int i = 0; i < m_model->columnCount(); ++i)
        m_model->setcaption(i, items.value(i));
    refresh();
}

void gengrid::setctrlsource()
{
    if (m_sources.isEmpty())
        return;
    const QStringList items = listitems(m_sources, m_sep);
    // Without a fixed count the list "a,b,c" makes three columns; the captions are applied again
    // because the number of columns they are spread over has changed.
    if (m_columns < 0 && items.size() != m_model->columnCount()) {
        m_model->setcolumncount(int(items.size()));
        setheaders();
    }
    m_columnsources.clear();
    for (int i = 0; i < m_model->columnCount(); ++i) {
        m_columnsources.append(items.value(i));
        int field = -1;
        // `field` keeps -1 for a function, a field of another table or an unknown name, so the
        // model can tell which columns show a field of their own row.
        ColumnFunction source = resolve(items.value(i), &field);
        m_model->setsource(i, std::move(source), field);
    }
    refresh();
}

void gengrid::setcolumnwritable(int column, bool writable)
{
    m_model->setwritable(column, writable);
    bool any = false;
    for (int i = 0; i < m_model->columnCount() && !any; ++i)
        any = m_model->iswritable(i);
    // Edit triggers belong to the whole view, so one writable column turns them on, and they go
    // off when none is left.
    setEditTriggers(any ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                        : QAbstractItemView::NoEditTriggers);
}

ColumnFunction gengrid::resolve(const QString &source, int *fieldIndex) const
{
    if (source.isEmpty())
        return {};
    // Defined functions come first, so one named like a field hides that field.
    if (const auto f = m_functions.constFind(source); f != m_functions.constEnd())
        return *f;
    const FieldSource field(source);
    const Cursor *c = cursor();
    const bool own = !field.hasTable() || field.table().compare(m_recordsource, Qt::CaseInsensitive) == 0;
    if (own) {
        const int index = c ? c->fieldIndex(field.field()) : -1;
        if (index < 0)
            return {};
        if (fieldIndex)
            *fieldIndex = index;
        // The index is fixed here, so if the position of the field in the cursor changes,
        // setctrlsource has to run again.
        return [index](const Cursor &cursor, int row) { return cursor.valueAt(row, index); };
    }
    // A field of another open table: its current row.
    return [this, field](const Cursor &, int) { return field.value(sessionOf(this)); };
}

void gengrid::setgrid()
{
    QWidget *frozen = window();
    // The earlier state is put back at the end, so a window already frozen by the caller stays
    // frozen.
    const bool wasEnabled = frozen->updatesEnabled();
    frozen->setUpdatesEnabled(false);
    setheaders();
    setctrlsource();
    if (Cursor *c = cursor()) {
        resizeColumnsToContents();
        for (int i = 0; i < m_model->columnCount(); ++i)
            setColumnWidth(i, columnWidth(i) + 10);
        // The visits to both ends move the cursor itself, so its record number is kept and gone
        // back to.
        const int recno = c->recno();
        c->goTop();
        scrollToTop();
        c->goBottom();
        scrollToBottom();
        c->goRecno(recno);
    }
    refresh();
    frozen->setUpdatesEnabled(wasEnabled);
}

dalm_header *gengrid::setsortheader(int column, const QString &tag)
{
    dalm_header *h = m_sortheaders.value(column);
    if (!h) {
        h = new dalm_header(this, column);
        m_sortheaders.insert(column, h);
    }
    h->setCsortorder(tag);
    return h;
}

dalm_header *gengrid::sortheader(int column) const
{
    return m_sortheaders.value(column);
}

void gengrid::refresh()
{
    refreshcontrol(this);
}

void gengrid::refreshself()
{
    // Only the rows in view are painted again.
    viewport()->update();
    follow();
}

void gengrid::refreshcontainer()
{
    bw::refreshcontainer(this);
}

// Tries in turn cmdEdit inside a widget named cntaed1, cmdEdit anywhere in the container, and
// cmdEdit1; when none is found nothing happens.
void gengrid::pressedit()
{
    const QWidget *holder = containerof(this);
    if (!holder)
        return;
    QAbstractButton *edit = nullptr;
    const QList<QWidget *> widgets = holder->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (w->objectName().compare(QLatin1String("cntaed1"), Qt::CaseInsensitive) == 0
            && (edit = namedbutton(w, QStringLiteral("cmdEdit"))))
            break;
    }
    if (!edit)
        edit = namedbutton(holder, QStringLiteral("cmdEdit"));
    if (!edit)
        edit = namedbutton(holder, QStringLiteral("cmdEdit1"));
    if (edit)
        edit->click();
}

void gengrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    pressedit();
}

void gengrid::follow()
{
    const Cursor *c = m_model->cursor();
    if (!c || m_syncing)
        return;
    const int row = c->index();
    // With 5 rows, positions -1 and 5 both end here and leave no row marked.
    if (row < 0 || row >= m_model->rowCount()) {
        m_syncing = true;
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
        m_syncing = false;
        return;
    }
    if (currentIndex().row() == row)
        return;
    m_syncing = true;
    // With no current cell the column is -1; qMax turns it into 0 so that the index is valid.
    const QModelIndex at = m_model->index(row, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(at);
    m_syncing = false;
}

void gengrid::rowpicked(const QModelIndex &current)
{
    Cursor *c = m_model->cursor();
    if (m_syncing || !c || !current.isValid() || c->index() == current.row())
        return;
    m_syncing = true;
    // The flag holds back follow, which the cursor's recordMoved signal would otherwise run in the
    // middle of the move.
    c->goIndex(current.row());
    m_syncing = false;
}

} // namespace bw
