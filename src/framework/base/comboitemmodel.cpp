/*
 * Keeps a combo's items in a list and a hash from key text to row beside it. setItems replaces the
 * list and drops the hash; the next rowOfKey builds it again in one pass, and later lookups use it
 * directly.
 */
#include "comboitemmodel.h"

namespace bw {

namespace {

bool blank(const QVariant &key)
{
    return !key.isValid() || key.isNull();
}

} // namespace

ComboItemModel::ComboItemModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ComboItemModel::setItems(QList<ComboItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    // Cleared before endResetModel, whose signal may lead a listener to look up a key at once; old
    // row numbers would then point into the new list.
    m_rows.clear();
    m_indexed = false;
    endResetModel();
}

void ComboItemModel::clearItems()
{
    setItems({});
}

QString ComboItemModel::keytext(const QVariant &key)
{
    // Blank keys get a text no trimmed key can have, so they only meet each other.
    return blank(key) ? QStringLiteral("\n") : key.toString().trimmed();
}

int ComboItemModel::rowOfKey(const QVariant &key) const
{
    if (!m_indexed) {
        m_rows.reserve(m_items.size());
        // Runs backwards because insert overwrites: with keys A, B, A the entry for A is first 2
        // and then 0, so the first row wins.
        for (int i = int(m_items.size()) - 1; i >= 0; --i)
            m_rows.insert(keytext(m_items.at(i).key), i);
        m_indexed = true;
    }
    return m_rows.value(keytext(key), -1);
}

QVariant ComboItemModel::keyAt(int row) const
{
    // A combo without a selection asks for row -1 and gets an invalid QVariant, which counts as a
    // blank key.
    return row >= 0 && row < m_items.size() ? m_items.at(row).key : QVariant();
}

int ComboItemModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: items have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ComboItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ComboItem &item = m_items.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return item.description;
    if (role == Qt::UserRole)
        return item.key;
    return {};
}

} // namespace bw
