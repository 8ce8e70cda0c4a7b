#include "timedetailspage.h"

#include "frmsessions.h"
#include "invitemcombo.h"
#include "timeentriespage.h"
#include "timelistpage.h"

#include "data/cursor/cursor.h"
#include "framework/base/chkbw.h"
#include "framework/base/displaymode.h"
#include "framework/base/lblbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/fieldbinding.h"
#include "framework/buttons/cmdbase.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/datetimepicker.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace bw {

TimeDetailsPage::TimeDetailsPage(frmsessions *form, TimeEntriesPage *outer)
    : pgbw(outer), m_form(form), m_outer(outer)
{
    setObjectName(QStringLiteral("pgTimeDetails"));
    setCalias(QStringLiteral("sess_time"));
    setLedittab(true);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new lblbw(QStringLiteral("Start Time:"), this), 0, 0);
    m_start = new DateTimePicker(this);
    m_start->setObjectName(QStringLiteral("dtpStart"));
    FieldBinding::bind(m_start, QStringLiteral("sess_time.start_dte"));
    grid->addWidget(m_start, 0, 1);
    grid->addWidget(new lblbw(QStringLiteral("End Time:"), this), 1, 0);
    m_end = new DateTimePicker(this);
    m_end->setObjectName(QStringLiteral("dtpEnd"));
    FieldBinding::bind(m_end, QStringLiteral("sess_time.end_dte"));
    grid->addWidget(m_end, 1, 1);
    grid->addWidget(new lblbw(QStringLiteral("Comment:"), this), 2, 0);
    auto *comment = new txtbw(this);
    comment->setObjectName(QStringLiteral("txtComment"));
    comment->setMaxLength(75);
    comment->setControlsource(QStringLiteral("sess_time.time_dsc"));
    grid->addWidget(comment, 2, 1, 1, 2);
    m_billable = new chkbw(QStringLiteral("Time is Billable"), this);
    m_billable->setObjectName(QStringLiteral("chkBillable"));
    m_billable->setControlsource(QStringLiteral("sess_time.bill_flg"));
    grid->addWidget(m_billable, 3, 1);
    grid->addWidget(new lblbw(QStringLiteral("Invoice Item Type:"), this), 4, 0);
    m_item = new InvItemCombo([this] { return m_billable->isChecked(); }, this);
    m_item->setObjectName(QStringLiteral("cboInvItem"));
    m_item->setControlsource(QStringLiteral("sess_time.invitem_fk"));
    grid->addWidget(m_item, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = new cmdbase(ButtonRole::Save, this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto *undo = new cmdbase(ButtonRole::Undo, this);
    undo->setObjectName(QStringLiteral("cmdUndo"));
    buttons->addWidget(save);
    buttons->addWidget(undo);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(2, 1);
    connect(m_start, &DateTimePicker::valueChanged, this, &TimeDetailsPage::startchanged);
    connect(m_billable, &QCheckBox::clicked, this, &TimeDetailsPage::billablechanged);
}

bool TimeDetailsPage::hasentry() const
{
    const Cursor *c = m_form->entryset().entries();
    return c && c->hasRow() && !c->isDeleted();
}

void TimeDetailsPage::focusstart()
{
    m_start->datePart()->txtDate()->setFocus();
}

void TimeDetailsPage::enablepickers()
{
    m_start->setEnabled(hasentry());
    m_end->setEnabled(hasentry());
}

void TimeDetailsPage::startchanged()
{
    // A new entry ends half an hour after its start unless an end is set.
    // The buffered end, not the picker: a refresh shows the start before the end.
    const Cursor *c = m_form->entryset().entries();
    const QDateTime end = m_form->entryset().defaultEnd(
        m_start->value(), c && c->hasRow() ? c->value(QStringLiteral("end_dte")).toDateTime() : QDateTime());
    if (end.isValid())
        m_end->setValue(end);
}

void TimeDetailsPage::billablechanged()
{
    if (!m_billable->isChecked() && hasentry())
        m_form->entryset().entries()->setValue(QStringLiteral("invitem_fk"), 0);
    m_item->refresh();
}

bool TimeDetailsPage::validatedata()
{
    frmbw *f = form();
    const bool mandatory = !f || f->chkmandatory(m_outer->innerpages());
    if (!hasentry()) {
        m_start->setEnabled(false);
        m_end->setEnabled(false);
        return mandatory;
    }
    TimeEntrySet::Parts parts{!m_start->isDateEmpty(), !m_start->isTimeEmpty(), !m_end->isDateEmpty(),
                              !m_end->isTimeEmpty(), m_start->value(), m_end->value()};
    const auto colour = [](bool filled) { return filled ? displaymode::white() : displaymode::mandatory(); };
    m_start->setDateColor(colour(parts.startDate));
    m_start->setTimeColor(colour(parts.startTime));
    m_end->setDateColor(colour(parts.endDate));
    m_end->setTimeColor(colour(parts.endTime));
    return TimeEntrySet::check(mandatory, parts) == TimeEntrySet::Check::Ok;
}

bool TimeDetailsPage::dosave()
{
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
    enablepickers();
    m_outer->listpage()->setgrid();
}

void TimeDetailsPage::activate()
{
    if (!lactivated()) {
        pgbw::activate();
        setLactivated(true);
    }
    enablepickers();
    m_item->refresh();
    refresh();
}

} // namespace bw
