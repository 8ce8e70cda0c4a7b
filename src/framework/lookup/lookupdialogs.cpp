/*
 * Keeps a map from dialog name to factory and opens dialogs from it modally. Registering, testing
 * and opening all pass the name through keyof(), so " FrmLookup " and "frmlookup" reach the same
 * entry. The map is built on first use with frmlookup already in it.
 */
#include "lookupdialogs.h"

#include "frmlookup.h"

#include "data/core/prompt.h"

#include <QHash>

#include <memory>

namespace bw {

namespace {

QString keyof(const QString &name)
{
    return name.trimmed().toLower();
}

QHash<QString, LookupDialogFactory> &registry()
{
    static QHash<QString, LookupDialogFactory> dialogs = {
        {QStringLiteral("frmlookup"),
         [](DataSession *session, const QString &source, QWidget *parent) -> xfrm * {
             return new frmlookup(session, source, parent);
         }},
    };
    return dialogs;
}

} // namespace

void lookupdialogs::registerdialog(const QString &name, LookupDialogFactory factory)
{
    // An existing entry of the same key is replaced, so the last registration wins.
    registry().insert(keyof(name), std::move(factory));
}

bool lookupdialogs::isregistered(const QString &name)
{
    return registry().contains(keyof(name));
}

QStringList lookupdialogs::names()
{
    QStringList list = registry().keys();
    list.sort();
    return list;
}

bool lookupdialogs::open(const QString &name, DataSession *session, const QString &source, QWidget *parent)
{
    const auto factory = registry().constFind(keyof(name));
    if (factory == registry().constEnd()) {
        prompt::messagebox(QStringLiteral("File '%1' does not exist.").arg(name.trimmed()), QStringLiteral("Error"),
                           Icon::Stop, Buttons::Ok);
        return false;
    }
    std::unique_ptr<xfrm> dialog((*factory)(session, source, parent));
    if (!dialog)
        return false;
    // The result only says that the dialog ran; whether the user confirmed is told by plOK.
    dialog->exec();
    return true;
}

} // namespace bw
