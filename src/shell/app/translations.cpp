/*
 * Loads two catalogues for one locale, Qt's own and then the program's, and installs each that
 * loads. Qt searches the translator installed last first, so the program's texts win where both
 * hold the same one.
 */
#include "translations.h"

#include "maint/defaultrows/defaultrows.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace bw::translations {

int install(const QLocale &locale, const QString &folder)
{
    const QString own = folder.isEmpty()
        ? defaultrows::shippedFolder(QCoreApplication::applicationDirPath()) + QStringLiteral("/translations")
        : folder;
    int installed = 0;
    const auto load = [&](const QString &name, const QString &where) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, name, QStringLiteral("_"), where) && QCoreApplication::installTranslator(translator)) {
            ++installed;
            return;
        }
        // The application is the parent and would keep an unused translator until the end.
        delete translator;
    };
    load(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    load(QStringLiteral("brindlework"), own);
    return installed;
}

} // namespace bw::translations
