#pragma once

#include "cbobw.h"

#include <QAbstractListModel>
#include <QHash>

namespace bw {

// The list behind a cbobw: the items as one block, handed to the view in a
// single reset, with the row of a key found through a hash built on first
// use, so lists of tens of thousands of names load and follow the edited
// row without a visible wait.
class ComboItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ComboItemModel(QObject *parent = nullptr);

    void setItems(QList<ComboItem> items);
    void clearItems();
    // The first row whose key matches (blank matches blank, otherwise the
    // trimmed texts are compared); -1 when none does.
    int rowOfKey(const QVariant &key) const;
    QVariant keyAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    static QString keytext(const QVariant &key);

    QList<ComboItem> m_items;
    mutable QHash<QString, int> m_rows;
    mutable bool m_indexed = false;
};

} // namespace bw
