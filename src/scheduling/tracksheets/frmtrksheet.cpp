/*
 * Connects the widgets of the track sheet dialog to its TrackSheetSet, which loads, adds and
 * saves. The constructor opens the sheet before the controls are bound, and the two pages pass
 * their buttons on to the methods here. Those that add or save have the sheet do the work,
 * remember the typed texts that were stored, then set up the grid again and refresh, whether or
 * not the work succeeded. Closing asks about a changed header and then discards what is still
 * pending.
 */
#include "frmtrksheet.h"
#include "ui_frmtrksheet.h"

#include "trackpages.h"
#include "tracksheetprint.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "framework/base/pgfbw.h"
#include "framework/binding/formbinder.h"
#include "framework/buttons/cntnav.h"
#include "framework/context/contextvalues.h"
#include "framework/grid/gengrid.h"
#include "scheduling/common/discardpending.h"
#include "scheduling/common/earlierentries.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace bw {

namespace {
// Both fields of an item get the same text, as these lists have no separate key.
QList<ComboItem> choices(const QStringList &texts)
{
    QList<ComboItem> items;
    for (const QString &t : texts)
        items.append(ComboItem{t, t});
    return items;
}
} // namespace

// When the sheet cannot be opened, the widgets exist but stay unbound, and the caller learns of it
// through loaded().
frmtrksheet::frmtrksheet(QWidget *parent)
    : frmbw(parent), m_sheet(*datasession()), ui(std::make_unique<Ui::frmtrksheet>())
{
    BW_SCOPE();
    m_loaded = m_sheet.open(context::get(cv::piSession));
    ui->setupUi(this);
    // The pages get their form before anything can be clicked, because their button methods call
    // straight through this pointer.
    ui->pgTrackList->setform(this);
    ui->pgTrackDetails->setform(this);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmtrksheet::doprint);
    if (!m_loaded)
        return;
    formbinder::bind(this);
    ui->cboSampleRate->setrowsource([] { return choices(TrackSheetSet::samplerates()); });
    ui->cboBitDepth->setrowsource([] { return choices(TrackSheetSet::bitdepths()); });
    // Header and line boxes are kept in separate lists because the two are stored at different
    // moments, and a group's texts are remembered only after its own data was saved.
    m_headerEntries = {new EarlierEntries(ui->txtEngineer, QStringLiteral("ts_hdr.eng_nme")),
                       new EarlierEntries(ui->txtClock, QStringLiteral("ts_hdr.clock_dsc"))};
    m_lineEntries = {new EarlierEntries(ui->txtInstrument, QStringLiteral("ts_det.inst_nme")),
                     new EarlierEntries(ui->txtMicDi, QStringLiteral("ts_det.micdi_nme")),
                     new EarlierEntries(ui->txtPreamp, QStringLiteral("ts_det.micpre_nme")),
                     new EarlierEntries(ui->txtConverter, QStringLiteral("ts_det.adc_nme"))};
    ui->grdTracks->setrecordsource(QStringLiteral("ts_det"));
    ui->grdTracks->horizontalHeader()->setStretchLastSection(true);
    // The details page deals with its changes before the navigator leaves the line; a false from
    // checkforchanges() stops the move.
    connect(ui->cntNav, &cntnav::beforeskip, this,
            [this](bool *proceed) { *proceed = ui->pgTrackDetails->checkforchanges(); });
    connect(ui->cntNav, &cntnav::afterskip, this, [this] { refresh(); });
    // Without a session there is no sheet to add to.
    if (!m_sheet.hasHeader())
        for (QWidget *w : {static_cast<QWidget *>(ui->cmdAdd), static_cast<QWidget *>(ui->cmdSaveNew),
                           static_cast<QWidget *>(ui->cmdPrint)})
            w->setProperty("cobjmode", QStringLiteral("D"));
    ui->pgfTracks->setactivepage(ui->pgTrackList);
    ui->grdTracks->setgrid();
    refresh();
}

frmtrksheet::~frmtrksheet() = default;

pgfbw *frmtrksheet::pages() const { return ui->pgfTracks; }
TrackListPage *frmtrksheet::listpage() const { return ui->pgTrackList; }
TrackDetailsPage *frmtrksheet::detailspage() const { return ui->pgTrackDetails; }
gengrid *frmtrksheet::trackgrid() const { return ui->grdTracks; }
txtbw *frmtrksheet::engineerbox() const { return ui->txtEngineer; }
txtbw *frmtrksheet::clockbox() const { return ui->txtClock; }
cbobw *frmtrksheet::sampleratecombo() const { return ui->cboSampleRate; }
cbobw *frmtrksheet::bitdepthcombo() const { return ui->cboBitDepth; }
TrackNumberCombo *frmtrksheet::trackcombo() const { return ui->cboTrack; }
txtbw *frmtrksheet::instrumentbox() const { return ui->txtInstrument; }
cntnav *frmtrksheet::navigator() const { return ui->cntNav; }

void frmtrksheet::remember(const QList<EarlierEntries *> &boxes)
{
    for (EarlierEntries *e : boxes)
        e->remember();
}

bool frmtrksheet::dosave()
{
    BW_SCOPE();
    // closeEvent() relies on this result too: a false keeps the screen open with the change still
    // in it.
    const bool saved = m_sheet.saveheader();
    if (saved)
        remember(m_headerEntries);
    // A header taken over from another copy brings its lines along.
    ui->grdTracks->setgrid();
    refresh();
    return saved;
}

void frmtrksheet::dorevert()
{
    m_sheet.revertheader();
    refresh();
}

void frmtrksheet::doprint()
{
    if (m_sheet.session() != 0)
        tracksheetprint::print(*datasession(), m_sheet.session());
}

bool frmtrksheet::addline()
{
    BW_SCOPE();
    // Adding a line can store a new header on the way, even when the line itself is then not
    // added. Comparing the state before and after catches this, so the header texts are remembered
    // regardless of `added`.
    const bool headerWasNew = m_sheet.headerIsNew();
    const bool added = m_sheet.addline();
    if (headerWasNew && !m_sheet.headerIsNew())
        remember(m_headerEntries);
    ui->grdTracks->setgrid();
    refresh();
    if (!added)
        return false;
    ui->pgfTracks->setactivepage(ui->pgTrackDetails);
    ui->cboTrack->setFocus();
    return true;
}

void frmtrksheet::showdetails()
{
    const Cursor *l = m_sheet.lines();
    if (!l || !l->hasRow() || l->isDeleted())
        return;
    ui->pgfTracks->setactivepage(ui->pgTrackDetails);
    ui->cboTrack->setFocus();
}

void frmtrksheet::deleteline()
{
    // Names the base class version on purpose: TrackListPage::dodelete() calls this method, so a
    // plain virtual call would recurse without end.
    ui->pgTrackList->pgbw::dodelete();
    ui->grdTracks->setgrid();
    refresh();
}

bool frmtrksheet::saveline()
{
    BW_SCOPE();
    // Saving a line can also store the header. It counts as stored when it was changed or new
    // before and is neither afterwards, which is tested apart from `saved` because the line may
    // still fail.
    const bool headerChanged = m_sheet.headerChanged() || m_sheet.headerIsNew();
    const bool saved = m_sheet.saveline([this] { return ui->pgTrackDetails->validatedata(); });
    if (headerChanged && !m_sheet.headerChanged() && !m_sheet.headerIsNew())
        remember(m_headerEntries);
    if (saved)
        remember(m_lineEntries);
    ui->grdTracks->setgrid();
    refresh();
    return saved;
}

void frmtrksheet::revertline()
{
    if (Cursor *l = m_sheet.lines())
        l->revert(false);
    // Dropping a newly appended line can leave no current row; the first line is then made current
    // so that the controls have a row to show.
    if (Cursor *l = m_sheet.lines(); l && !l->hasRow())
        l->goTop();
    ui->grdTracks->setgrid();
    refresh();
}

void frmtrksheet::showlist()
{
    ui->grdTracks->setgrid();
}

void frmtrksheet::closeEvent(QCloseEvent *event)
{
    if (!m_closed && m_sheet.headerChanged()) {
        // What was typed into the header is not dropped without a word.
        // Once the session is gone nothing can save it: the user chooses
        // between keeping the screen open and dropping the text, or a Yes
        // that can only fail would hold the screen open for good.
        if (m_sheet.hasHeader() && !m_sheet.sessionexists()) {
            if (prompt::messagebox(tr("Another user has deleted this session, so its track sheet cannot be "
                                      "saved. Close the screen and drop what you typed?"),
                                   tr("Save Changes"), Icon::Exclamation, Buttons::YesNo)
                != Answer::Yes) {
                // Returning before m_closed is set means that the next attempt to close asks
                // again.
                event->ignore();
                return;
            }
        } else if (prompt::messagebox(tr("Do you want to save changes?"), tr("Save Changes"),
                                      Icon::Question, Buttons::YesNo)
                       == Answer::Yes
                   && !dosave()) {
            event->ignore();
            return;
        }
    }
    // Set once the close is accepted, so a repeated close event neither asks nor discards a second
    // time. Any answer but Yes to the save question also arrives here, and the header change is
    // dropped with the rest.
    if (!m_closed) {
        m_closed = true;
        discardpending(*datasession());
    }
    frmbw::closeEvent(event);
}

} // namespace bw
