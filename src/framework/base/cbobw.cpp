#include "cbobw.h"

#include "comboitemmodel.h"
#include "displaymode.h"
#include "refreshcontrols.h"

#include "framework/binding/fieldbinding.h"
#include "framework/binding/sessionowner.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/mnucombo.h"

#include "data/session/datasession.h"

#include <QContextMenuEvent>

namespace bw {

namespace {

bool samekey(const QVariant &a, const QVariant &b)
{
    const bool blankA = !a.isValid() || a.isNull();
    const bool blankB = !b.isValid() || b.isNull();
    if (blankA || blankB)
        return blankA == blankB;
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

cbobw::cbobw(QWidget *parent)
    : QComboBox(parent), m_items(new ComboItemModel(this))
{
    setEditable(false);
    setModel(m_items);
    // Measuring every item for the width would cost a visible wait with
    // tens of thousands of names; the width comes from the layout instead.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    connect(this, &QComboBox::currentIndexChanged, this, &cbobw::indexchanged);
    connect(this, &QComboBox::activated, this, &cbobw::followselection);
}

QString cbobw::controlsource() const
{
    return FieldBinding::controlsource(this);
}

void cbobw::setControlsource(const QString &source)
{
    FieldBinding::bind(this, source);
}

void cbobw::setrowsource(ItemSource source)
{
    m_source = std::move(source);
    m_alias.clear();
    m_keyField.clear();
    requery();
}

void cbobw::setrowsource(const QString &alias, const QString &descField, const QString &keyField)
{
    m_alias = alias.trimmed();
    m_keyField = keyField.trimmed();
    m_source = [this, descField, keyField] {
        QList<ComboItem> items;
        const DataSession *ds = sessionOf(this);
        const Cursor *c = ds ? ds->cursor(m_alias) : nullptr;
        if (!c)
            return items;
        const int desc = c->fieldIndex(descField.trimmed());
        const int key = c->fieldIndex(keyField.trimmed());
        if (desc < 0 || key < 0)
            return items;
        items.reserve(c->count());
        for (int i = 0; i < c->count(); ++i)
            items.append({c->valueAt(i, desc).toString().trimmed(), c->valueAt(i, key)});
        return items;
    };
    requery();
}

void cbobw::requery()
{
    const QVariant keep = value();
    m_loading = true;
    // One reset of the whole list instead of an insert per item.
    const QList<ComboItem> items = m_source ? m_source() : QList<ComboItem>();
    // A lookup table's few rows are measured, so none is cut off; a long
    // list from a query keeps the width its screen gives it.
    if (!m_alias.isEmpty()) {
        qsizetype longest = 0;
        for (const ComboItem &item : items)
            longest = qMax(longest, item.description.size());
        setMinimumContentsLength(int(qBound(qsizetype(12), longest + 1, qsizetype(40))));
    }
    m_items->setItems(items);
    setCurrentIndex(-1);
    setValue(keep);
    m_loading = false;
}

QVariant cbobw::value() const
{
    return m_items->keyAt(currentIndex());
}

void cbobw::setValue(const QVariant &key)
{
    setCurrentIndex(m_items->rowOfKey(key));
}

void cbobw::indexchanged()
{
    if (!m_loading)
        emit valueChanged();
}

void cbobw::followselection()
{
    if (m_alias.isEmpty())
        return;
    DataSession *ds = sessionOf(this);
    Cursor *c = ds ? ds->cursor(m_alias) : nullptr;
    const int key = c ? c->fieldIndex(m_keyField) : -1;
    if (key < 0)
        return;
    const QVariant wanted = value();
    for (int i = 0; i < c->count(); ++i) {
        if (samekey(c->valueAt(i, key), wanted)) {
            c->goIndex(i);
            return;
        }
    }
}

void cbobw::showmenu()
{
    if (!m_manage)
        return;
    context::set(cv::pnMenuChoice, 0);
    mnucombo_bw(this);
    if (context::get(cv::pnMenuChoice) == 0)
        return;
    {
        // The list is read again once the managing screen has closed.
        ContextScope scope;
        scope.declare(cv::plModal, true);
        Launcher::instance().doform(m_formtocall);
    }
    // The list's table shows what that screen stored.
    if (DataSession *ds = sessionOf(this); ds && !m_alias.isEmpty())
        if (Cursor *c = ds->cursor(m_alias); c && !c->hasPending())
            c->refresh();
    requery();
}

void cbobw::refresh()
{
    refreshcontrol(this);
}

void cbobw::refreshself()
{
    displaymode::applycombo(this, m_mode, emptymodeleaveslook());
}

void cbobw::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    showmenu();
}

} // namespace bw
