#pragma once

#include <QString>

#include <functional>

namespace bw {

class IniMgr;
class xtbr;

// Values that start-up creates and every part of the program may read for
// the whole run.
namespace app {

QString gcappname();        // the title, also the main window's caption
QString pcsec();            // the settings section of the application
void setPcsec(const QString &section);
QString pcinifile();        // full path of the settings file, known after the event loop
void setPcinifile(const QString &path);
QString gccountry();        // the studio's country code
void setGccountry(const QString &code);

// The table of earlier entries that completing text fields offer.
QString autocompstore();
void setAutocompstore(const QString &path);

// Reads the studio's country code (ctry_cde of the first studio_info row);
// the data layer registers it. Without one the country stays empty.
using CountryReader = std::function<QString()>;
void setCountryReader(CountryReader reader);
CountryReader countryReader();

// The settings object; nullptr before start-up created it.
IniMgr *oini();
void setOini(IniMgr *ini);  // not owned

// The main toolbar; nullptr while none exists.
xtbr *otoolbar();
void setOtoolbar(xtbr *toolbar);

// Creates the main toolbar again, docked and shown, after backup and
// maintenance released it with plNoClear; start-up registers the maker.
using ToolbarMaker = std::function<xtbr *()>;
void setToolbarMaker(ToolbarMaker maker);
xtbr *maketoolbar(); // nullptr without a maker

// The shared notice that a search found nothing.
void norecsmsg();

} // namespace app
} // namespace bw
