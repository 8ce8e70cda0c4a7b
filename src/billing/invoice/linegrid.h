#pragma once

#include "data/cursor/cursor.h"
#include "framework/lookup/cboaed.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace bw {

class Cursor;
class InvoiceWorkSet;

// The item combo of a line: the items of the page's types, with the
// catalogue's add, edit and delete menu acting on the item shown.
class LineItemCombo : public cboaed {
    Q_OBJECT
public:
    explicit LineItemCombo(QWidget *parent = nullptr);
    // "1,2" for charges and payments, "3" for expenses.
    void settypes(const QString &types) { m_types = types; }
    void showmenu() override;
signals:
    // After the right-click menu closed (an item may have been changed).
    void menudone();

private:
    QString m_types = QStringLiteral("1,2");
};

// The five columns of a working set of lines, "Date,Qty,Item Type,Unit
// Price, Extended": Date, Qty and Unit Price take typed text through the
// editor's checks; the item is chosen in the current row's combo;
// Extended is computed.
class LineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Qty, Item, Price, Extended, Columns };
    LineModel(QObject *parent = nullptr);
    void setset(InvoiceWorkSet *work, Cursor *set);
    Cursor *set() const { return m_set; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The rows again after the set changed.
    void reset();
    // The typed text of a cell, as setData takes it; false when refused.
    bool enter(int row, int column, const QString &text);

signals:
    void changed();

private:
    InvoiceWorkSet *m_work = nullptr;
    QPointer<Cursor> m_set;
    bool m_entering = false;
};

// The grid of a page's lines. The current row is the set's current row;
// its Item Type cell holds the item combo.
class LineGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QString cheaderstr READ cheaderstr WRITE setCheaderstr)
    Q_PROPERTY(QString csep READ csep WRITE setCsep)
public:
    explicit LineGrid(QWidget *parent = nullptr);
    void setset(InvoiceWorkSet *work, Cursor *set, const QString &types);
    LineModel *linemodel() const { return m_model; }
    LineItemCombo *itemcombo() const;
    QString cheaderstr() const { return m_headers; }
    void setCheaderstr(const QString &headers) { m_headers = headers; }
    QString csep() const { return m_sep; }
    void setCsep(const QString &sep) { m_sep = sep; }
    // Rows again, the set's current row selected and holding the combo.
    void refreshgrid();
    // Puts the focus into the current row's cell of `column`.
    void editcell(int column);

signals:
    void changed();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void placecombo();
    void itemchosen();

    LineModel *m_model;
    InvoiceWorkSet *m_work = nullptr;
    QString m_types;
    QString m_headers;
    QString m_sep = QStringLiteral(",");
    int m_comboRow = -1;
    bool m_syncing = false;
};

} // namespace bw
