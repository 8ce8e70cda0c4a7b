#pragma once

#include "framework/base/frmbw.h"
#include "scheduling/tracksheets/tracksheetset.h"

#include <memory>

namespace bw {

class cbobw;
class cntnav;
class EarlierEntries;
class gengrid;
class pgfbw;
class TrackDetailsPage;
class TrackListPage;
class TrackNumberCombo;
class txtbw;

namespace Ui {
class frmtrksheet;
}

// "Session Track Sheet": the header of a session's track sheet (piSession)
// above its track lines, always a dialog, opened by the sessions screen's
// Track Sheet button. The header is stored with the first line, with every
// line saved, or when the user agrees on closing after changing it.
class frmtrksheet : public frmbw {
    Q_OBJECT
public:
    explicit frmtrksheet(QWidget *parent = nullptr);
    ~frmtrksheet() override;

    bool loaded() const { return m_loaded; }
    TrackSheetSet &sheet() { return m_sheet; }

    pgfbw *pages() const;
    TrackListPage *listpage() const;
    TrackDetailsPage *detailspage() const;
    gengrid *trackgrid() const;
    txtbw *engineerbox() const;
    txtbw *clockbox() const;
    cbobw *sampleratecombo() const;
    cbobw *bitdepthcombo() const;
    TrackNumberCombo *trackcombo() const;
    txtbw *instrumentbox() const;
    cntnav *navigator() const;

    // The header: stored, telling why not (the change stays); or its
    // change dropped.
    Q_INVOKABLE bool dosave();
    Q_INVOKABLE void dorevert();
    Q_INVOKABLE void doprint();

    // What the pages' buttons do.
    bool addline();
    void showdetails();
    void deleteline();
    bool saveline();
    void revertline();
    void showlist();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void remember(const QList<EarlierEntries *> &boxes);

    TrackSheetSet m_sheet;
    bool m_loaded = false;
    bool m_closed = false;
    std::unique_ptr<Ui::frmtrksheet> ui;
    QList<EarlierEntries *> m_headerEntries;
    QList<EarlierEntries *> m_lineEntries;
};

} // namespace bw
