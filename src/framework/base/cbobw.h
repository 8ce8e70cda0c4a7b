#pragma once

#include "refreshing.h"

#include <QComboBox>
#include <QVariant>

#include <functional>

namespace bw {

class ComboItemModel;

// One item of a combo's list: the description shown and the key stored.
struct ComboItem {
    QString description;
    QVariant key;
};

// The application's combo: a drop-down list (no typing) of descriptions
// whose value is the key of the chosen item, bound to a key field of the
// edited row; display mode (default "E"); a right-click "manage" menu that
// opens the screen managing the list and reloads it afterwards.
class cbobw : public QComboBox, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
    Q_PROPERTY(bool lmanage READ lmanage WRITE setLmanage)
    Q_PROPERTY(QString cformtocall READ cformtocall WRITE setCformtocall)
    Q_PROPERTY(QString clookupname READ clookupname WRITE setClookupname)
public:
    using ItemSource = std::function<QList<ComboItem>()>;

    explicit cbobw(QWidget *parent = nullptr);

    QString cobjmode() const { return m_mode; }
    void setCobjmode(const QString &mode) { m_mode = mode; }
    QString controlsource() const;
    void setControlsource(const QString &source);
    bool lmanage() const { return m_manage; }
    void setLmanage(bool manage) { m_manage = manage; }
    QString cformtocall() const { return m_formtocall; }
    void setCformtocall(const QString &form) { m_formtocall = form; }
    QString clookupname() const { return m_lookupname; }
    void setClookupname(const QString &name) { m_lookupname = name; }

    // The list: items from a function (a query the screen runs), or the
    // rows of an open table of the screen, in its current order. With a
    // table as list, choosing an item makes its row the table's current row.
    void setrowsource(ItemSource source);
    void setrowsource(const QString &alias, const QString &descField, const QString &keyField);
    QString rowsourcealias() const { return m_alias; }
    bool hasrowsource() const { return m_source || !m_alias.isEmpty(); }
    // Reloads the list; the value stays when its item is still there.
    void requery();

    QVariant value() const;
    void setValue(const QVariant &key);
    bool hasselection() const { return currentIndex() >= 0; }

    virtual void showmenu();
    void refresh();
    void refreshself() override;

signals:
    void valueChanged();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // The lookup combo leaves its look alone without a mode.
    virtual bool emptymodeleaveslook() const { return false; }
    // Moves the list's table to the chosen item's row.
    void followselection();

private:
    void indexchanged();

    QString m_mode = QStringLiteral("E");
    bool m_manage = false;
    QString m_formtocall;
    QString m_lookupname;
    ComboItemModel *m_items;
    ItemSource m_source;
    QString m_alias;
    QString m_keyField;
    bool m_loading = false;
};

} // namespace bw
