#pragma once

#include "framework/base/frmbw.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace bw {

namespace Ui {
class frmexportcalendar;
}

// "Export Calendar": the sessions of a range of days written to an
// iCalendar file the user names, and the calendar settings: the folder
// whose brindlework.ics is kept up to date with the upcoming sessions,
// and whether saving an overlapping session warns.
class frmexportcalendar : public frmbw {
    Q_OBJECT
public:
    explicit frmexportcalendar(QWidget *parent = nullptr);

    bool loaded() const { return true; }
    ~frmexportcalendar() override;
    QDateEdit *frombox() const;
    QDateEdit *tobox() const;
    QCheckBox *feedbox() const;
    QLineEdit *folderbox() const;
    QCheckBox *overlapbox() const;

    // Asks for the file and writes the range; false when nothing was written.
    bool doexport();
    // Writes the two settings; with a feed, its file at once. False, with
    // the reason told, when the folder does not exist or cannot be written.
    bool dosavesettings();

private:
    std::unique_ptr<Ui::frmexportcalendar> ui;
};

} // namespace bw
