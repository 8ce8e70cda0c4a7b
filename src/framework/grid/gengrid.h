#pragma once

#include "cursormodel.h"

#include "framework/base/refreshing.h"

#include <QHash>
#include <QTableView>

namespace bw {

class dalm_header;

// The list grid: a grid of whole rows over one table or cursor of
// the screen. Column captions and sources are two delimited lists
// (`cheaderstr`, `cctrlsourcestr`, separators `csep`); item n belongs to
// column n in creation order. A source item names a field of the record
// source ("ctry_cde" or "countries.ctry_cde") or a function the screen
// defined with definesource. The grid's current row is the cursor's
// current row, both ways; a double-click presses the container's Edit.
// Cells are read-only unless a column that shows a field is made writable.
class gengrid : public QTableView, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString cheaderstr READ cheaderstr WRITE setCheaderstr)
    Q_PROPERTY(QString cctrlsourcestr READ cctrlsourcestr WRITE setCctrlsourcestr)
    Q_PROPERTY(QString csep READ csep WRITE setCsep)
public:
    explicit gengrid(QWidget *parent = nullptr);

    // Columns in creation order; without a count the source list decides.
    void setcolumncount(int count);
    int columncount() const;

    // The listed table or cursor, an alias of the screen's open tables.
    void setrecordsource(const QString &alias);
    QString recordsource() const { return m_recordsource; }
    Cursor *cursor() const;

    QString cheaderstr() const { return m_headers; }
    void setCheaderstr(const QString &list);
    QString cctrlsourcestr() const { return m_sources; }
    void setCctrlsourcestr(const QString &list);
    QString csep() const { return m_sep; }
    void setCsep(const QString &separators) { m_sep = separators; }

    void definesource(const QString &name, ColumnFunction function);
    // The column's cells are typed into, their field taking the value.
    void setcolumnwritable(int column, bool writable);
    // Whether a column source names a function defined by the screen.
    bool isdefined(const QString &name) const { return m_functions.contains(name); }
    QString caption(int column) const;
    QString columnsource(int column) const;

    void setheaders();
    void setctrlsource();
    // Re-applies everything after the screen reloaded the record source.
    void setgrid();

    // Makes the column's header sort by the tag.
    dalm_header *setsortheader(int column, const QString &tag);
    dalm_header *sortheader(int column) const;

    void refresh();
    void refreshself() override;
    // Refreshes the page or form holding the grid.
    void refreshcontainer();
    // Presses the Edit button of the grid's container.
    void pressedit();

    CursorModel *cursormodel() const { return m_model; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void follow();
    void rowpicked(const QModelIndex &current);
    ColumnFunction resolve(const QString &source, int *field = nullptr) const;

    CursorModel *m_model;
    QString m_recordsource;
    QString m_headers;
    QString m_sources;
    QString m_sep = QStringLiteral(",");
    int m_columns = -1;
    QStringList m_columnsources;
    QHash<QString, ColumnFunction> m_functions;
    QHash<int, dalm_header *> m_sortheaders;
    bool m_syncing = false;
};

} // namespace bw
