/*
 * Trims a country code, stores it as the program-wide value and signals the change, staying silent
 * when the code is the same.
 */
#include "studiocountry.h"

#include "appvalues.h"

namespace bw {

StudioCountry &StudioCountry::instance()
{
    static StudioCountry country;
    return country;
}

void StudioCountry::choose(const QString &codeIn)
{
    const QString code = codeIn.trimmed();
    if (code == app::gccountry())
        return;
    // Stored before the signal, so a slot that reads gccountry() already gets the new code.
    app::setGccountry(code);
    emit instance().changed(code);
}

} // namespace bw
