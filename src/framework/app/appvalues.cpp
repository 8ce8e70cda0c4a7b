/*
 * Holds one set of program-wide values in a single function-local static and reaches it through
 * plain getters and setters. Start-up or another layer puts a value in and the rest of the program
 * asks for it; until then the strings are empty, the pointers null and the functions unset. The
 * shared notice for an empty search result is shown from here too.
 */
#include "appvalues.h"

#include "data/core/prompt.h"
#include "framework/toolbar/xtbr.h"

#include <QCoreApplication>
#include <QPointer>

namespace bw::app {

namespace {
struct Values {
    QString pcsec;
    QString pcinifile;
    QString gccountry;
    QString autocompstore;
    CountryReader countryReader;
    ToolbarMaker toolbarMaker;
    // A raw pointer: it does not notice when the settings object is destroyed, so setOini has to
    // be called again then.
    IniMgr *oini = nullptr;
    // Turns null by itself when the toolbar is destroyed, so otoolbar() never returns a dangling
    // pointer.
    QPointer<xtbr> otoolbar;
};

Values &values()
{
    static Values v;
    return v;
}
} // namespace

QString gcappname()
{
    return QStringLiteral("Brindlework");
}

QString pcsec()
{
    return values().pcsec;
}

void setPcsec(const QString &section)
{
    values().pcsec = section;
}

QString pcinifile()
{
    return values().pcinifile;
}

void setPcinifile(const QString &path)
{
    values().pcinifile = path;
}

QString gccountry()
{
    return values().gccountry;
}

void setGccountry(const QString &code)
{
    values().gccountry = code;
}

QString autocompstore()
{
    return values().autocompstore;
}

void setAutocompstore(const QString &path)
{
    values().autocompstore = path;
}

void setCountryReader(CountryReader reader)
{
    values().countryReader = std::move(reader);
}

CountryReader countryReader()
{
    return values().countryReader;
}

IniMgr *oini()
{
    return values().oini;
}

void setOini(IniMgr *ini)
{
    values().oini = ini;
}

xtbr *otoolbar()
{
    return values().otoolbar.data();
}

void setOtoolbar(xtbr *toolbar)
{
    values().otoolbar = toolbar;
}

void setToolbarMaker(ToolbarMaker maker)
{
    values().toolbarMaker = std::move(maker);
}

xtbr *maketoolbar()
{
    // Calling an empty std::function throws, hence the test first.
    return values().toolbarMaker ? values().toolbarMaker() : nullptr;
}

void norecsmsg()
{
    prompt::messagebox(QCoreApplication::translate("bw::appvalues", "No matching records were found."),
                       QCoreApplication::translate("bw::appvalues", "No Matching Records"), Icon::Information, Buttons::Ok);
}

} // namespace bw::app
