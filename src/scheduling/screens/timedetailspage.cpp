/*
 * Edits the one time entry that the screen's entry set stands on. setform() has to run first,
 * because the entry test and the redrawing of the list go through the pointers it sets. After that
 * activate() prepares the controls, validatedata() judges the date and time parts, and dosave()
 * and dorevert() redraw the list page beside this one. Two signals feed changes of the start and
 * the billable box back into the end picker and the item list.
 */
#include "timedetailspage.h"
#include "ui_timedetailspage.h"

#include "frmsessions.h"
#include "invitemcombo.h"
#include "timeentriespage.h"
#include "timelistpage.h"

#include "data/cursor/cursor.h"
#include "framework/base/chkbw.h"
#include "framework/base/displaymode.h"
#include "framework/base/pgfbw.h"
#include "framework/binding/formbinder.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/datetimepicker.h"


namespace bw {

TimeDetailsPage::TimeDetailsPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::TimeDetailsPage>())
{
    ui->setupUi(this);
    ui->cboInvItem->setbillable([this] { return ui->chkBillable->isChecked(); });
    connect(ui->dtpStart, &DateTimePicker::valueChanged, this, &TimeDetailsPage::startchanged);
    // clicked comes only from the user, not from setChecked(), so a refresh that fills the box
    // does not clear the entry's item.
    connect(ui->chkBillable, &QCheckBox::clicked, this, &TimeDetailsPage::billablechanged);
}

void TimeDetailsPage::setform(frmsessions *form, TimeEntriesPage *outer)
{
    m_form = form;
    m_outer = outer;
    formbinder::bind(this);
    // Its list was asked for before the page had the screen's tables.
    ui->cboInvItem->requery();
}

TimeDetailsPage::~TimeDetailsPage() = default;

DateTimePicker *TimeDetailsPage::startpicker() const { return ui->dtpStart; }
DateTimePicker *TimeDetailsPage::endpicker() const { return ui->dtpEnd; }
chkbw *TimeDetailsPage::billablebox() const { return ui->chkBillable; }
InvItemCombo *TimeDetailsPage::itemcombo() const { return ui->cboInvItem; }

bool TimeDetailsPage::hasentry() const
{
    // A row marked deleted stays in the buffer but no longer counts as an entry.
    const Cursor *c = m_form->entryset().entries();
    return c && c->hasRow() && !c->isDeleted();
}

void TimeDetailsPage::focusstart()
{
    ui->dtpStart->datePart()->txtDate()->setFocus();
}

void TimeDetailsPage::enablepickers()
{
    ui->dtpStart->setEnabled(hasentry());
    ui->dtpEnd->setEnabled(hasentry());
}

void TimeDetailsPage::startchanged()
{
    // A new entry ends half an hour after its start unless an end is set.
    // The buffered end, not the picker: a refresh shows the start before the end.
    const Cursor *c = m_form->entryset().entries();
    const QDateTime end = m_form->entryset().defaultEnd(
        ui->dtpStart->value(), c && c->hasRow() ? c->value(QStringLiteral("end_dte")).toDateTime() : QDateTime());
    if (end.isValid())
        ui->dtpEnd->setValue(end);
}

void TimeDetailsPage::billablechanged()
{
    // The item key is cleared in the buffered row before the list is refreshed, so the list does
    // not show the old item again.
    if (!ui->chkBillable->isChecked() && hasentry())
        m_form->entryset().entries()->setValue(QStringLiteral("invitem_fk"), 0);
    ui->cboInvItem->refresh();
}

bool TimeDetailsPage::validatedata()
{
    frmbw *f = form();
    const bool mandatory = !f || f->chkmandatory(m_outer->innerpages());
    if (!hasentry()) {
        // Without an entry there are no parts to judge: the pickers are turned off and the
        // mandatory check alone decides.
        ui->dtpStart->setEnabled(false);
        ui->dtpEnd->setEnabled(false);
        return mandatory;
    }
    TimeEntrySet::Parts parts{!ui->dtpStart->isDateEmpty(), !ui->dtpStart->isTimeEmpty(), !ui->dtpEnd->isDateEmpty(),
                              !ui->dtpEnd->isTimeEmpty(), ui->dtpStart->value(), ui->dtpEnd->value()};
    // Each of the four parts is coloured before the verdict, so the user sees all the gaps at
    // once.
    const auto colour = [](bool filled) { return filled ? displaymode::white() : displaymode::mandatory(); };
    ui->dtpStart->setDateColor(colour(parts.startDate));
    ui->dtpStart->setTimeColor(colour(parts.startTime));
    ui->dtpEnd->setDateColor(colour(parts.endDate));
    ui->dtpEnd->setTimeColor(colour(parts.endTime));
    return TimeEntrySet::check(mandatory, parts) == TimeEntrySet::Check::Ok;
}

bool TimeDetailsPage::dosave()
{
    // Having no entry counts as saved, so the caller is not held up.
    if (!hasentry())
        return true;
    if (!pgbw::dosave())
        return false;
    m_outer->listpage()->setgrid();
    return true;
}

void TimeDetailsPage::dorevert()
{
    pgbw::dorevert();
    // Whether there is an entry is asked again after the revert, since the pickers depend on it.
    enablepickers();
    m_outer->listpage()->setgrid();
}

void TimeDetailsPage::activate()
{
    // The base activation runs once for each visit: TimeListPage::activate() clears the flag when
    // the list is shown again.
    if (!lactivated()) {
        pgbw::activate();
        setLactivated(true);
    }
    enablepickers();
    ui->cboInvItem->refresh();
    refresh();
}

} // namespace bw
