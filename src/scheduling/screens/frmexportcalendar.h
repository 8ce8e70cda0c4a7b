#pragma once

#include "framework/base/frmbw.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace bw {

// "Export Calendar": the sessions of a range of days written to an
// iCalendar file the user names, and the calendar settings: the folder
// whose brindlework.ics is kept up to date with the upcoming sessions,
// and whether saving an overlapping session warns.
class frmexportcalendar : public frmbw {
    Q_OBJECT
public:
    explicit frmexportcalendar(QWidget *parent = nullptr);

    bool loaded() const { return true; }
    QDateEdit *frombox() const { return m_from; }
    QDateEdit *tobox() const { return m_to; }
    QCheckBox *feedbox() const { return m_feed; }
    QLineEdit *folderbox() const { return m_folder; }
    QCheckBox *overlapbox() const { return m_overlap; }

    // Asks for the file and writes the range; false when nothing was written.
    bool doexport();
    // Writes the two settings; with a feed, its file at once. False, with
    // the reason told, when the folder does not exist or cannot be written.
    bool dosavesettings();

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
    QCheckBox *m_feed;
    QLineEdit *m_folder;
    QCheckBox *m_overlap;
};

} // namespace bw
