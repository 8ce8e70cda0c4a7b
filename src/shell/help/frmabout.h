#pragma once

#include "framework/base/genform.h"

#include <QDate>
#include <memory>

namespace Ui {
class frmabout;
}

namespace bw {

class lblhotlink;

// The About screen: the program's name, version, year notice and maker,
// and the credit of its icon set, as a modal dialog.
class frmabout : public genform {
    Q_OBJECT
public:
    static constexpr const char *cappname = "Brindlework";
    static constexpr int nyearreleased = 2012;
    static constexpr const char *ccompanyname = "Tallowmere Software";
    // The build's value of BW_MAKER_URL (src/shell/CMakeLists.txt).
    static constexpr const char *cweburl = BW_MAKER_URL;
    static constexpr const char *ciconcredit =
        "Icons from the Adwaita icon theme by the GNOME Project, used under the GNU LGPL version 3 "
        "or CC BY-SA 3.0 US.";
    static constexpr const char *ciconurl = "https://gitlab.gnome.org/GNOME/adwaita-icon-theme";

    explicit frmabout(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~frmabout() override;

    // "Copyright © 2012 …" in the year of first release, "Copyright ©
    // 2012–{year} …" afterwards.
    static QString yearnotice(int thisyear);
    // "Version {version}", empty when the program carries no version.
    static QString versiontext(const QString &version);

    lblhotlink *weblink() const;
    lblhotlink *iconlink() const;

protected:
    void pressescape() override;

private:
    std::unique_ptr<Ui::frmabout> ui;
};

} // namespace bw
