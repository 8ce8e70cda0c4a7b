/*
 * Builds the entries of two lookup combo menus and leaves the number picked in pnMenuChoice. The
 * builders decide from the combo's properties, and both show functions pass the resulting list
 * through choose(). Numbers belong to their own menu: Manage is 4 in the first and 1 in the
 * second, so code reading pnMenuChoice must know which menu was shown.
 */
#include "mnucombo.h"

#include <QCoreApplication>

#include "cboaed.h"

#include "framework/context/contextvalues.h"

namespace bw {

namespace {

// An absent value counts as true here.
bool allowed(ContextName<bool> name)
{
    // The declaration is tested first, so an undeclared name is never read.
    return !context::isDeclared(name) || context::get(name);
}

void choose(const QList<MenuEntry> &entries)
{
    // An empty list or a menu closed without a pick stores 0, which replaces any earlier choice.
    context::set(cv::pnMenuChoice, shortcutmenu::show(entries));
}

QString managecaption(const QString &name, const QString &fallback)
{
    return QCoreApplication::translate("bw::mnucombo", "Manage %1").arg(name.trimmed().isEmpty() ? fallback : name.trimmed());
}

} // namespace

QList<MenuEntry> mnucomboentries(const cboaed *combo)
{
    QList<MenuEntry> entries;
    if (!combo) {
        if (allowed(cv::plAdd))
            entries.append({QCoreApplication::translate("bw::mnucombo", "Add New"), QStringLiteral("add.bmp"), 1});
        if (allowed(cv::plEdit))
            entries.append({QCoreApplication::translate("bw::mnucombo", "Edit Selection"), QStringLiteral("application_edit.bmp"), 2});
        if (allowed(cv::plDelete))
            entries.append({QCoreApplication::translate("bw::mnucombo", "Delete Selection"), QStringLiteral("delete.bmp"), 3});
        return entries;
    }
    if (combo->lallownew())
        entries.append({QCoreApplication::translate("bw::mnucombo", "Add New"), QString(), 1});
    if (combo->lallowedit())
        entries.append({QCoreApplication::translate("bw::mnucombo", "Edit Selection"), QString(), 2});
    if (combo->lallowdelete())
        entries.append({QCoreApplication::translate("bw::mnucombo", "Delete Selection"), QString(), 3});
    // Manage is a fallback: a combo with both lallowedit and lmanage true shows Edit Selection and
    // no Manage entry.
    if (entries.isEmpty() && combo->lmanage())
        entries.append({managecaption(combo->clookupname(), QStringLiteral("Selection")), QString(), 4});
    return entries;
}

void mnucombo(const cboaed *combo)
{
    choose(mnucomboentries(combo));
}

QList<MenuEntry> mnucombo_bwentries(const cbobw *combo)
{
    if (!combo)
        return {{QCoreApplication::translate("bw::mnucombo", "Manage Lookups"), QString(), 1}};
    if (!combo->lmanage())
        return {};
    return {{managecaption(combo->clookupname(), QStringLiteral("Lookups")), QString(), 1}};
}

void mnucombo_bw(const cbobw *combo)
{
    choose(mnucombo_bwentries(combo));
}

} // namespace bw
