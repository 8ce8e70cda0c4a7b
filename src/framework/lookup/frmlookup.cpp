#include "frmlookup.h"

#include "framework/base/lblbw.h"
#include "framework/base/txtbw.h"
#include "framework/buttons/cmdbase.h"
#include "framework/context/contextvalues.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>

namespace bw {

frmlookup::frmlookup(DataSession *callerSession, const QString &source, QWidget *parent)
    : frmbw(parent, callerSession), m_source(source)
{
    setObjectName(QStringLiteral("frmlookup"));
    setWindowTitle(QStringLiteral("Lookup Details"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new lblbw(QStringLiteral("Description:"), this), 0, 0);
    m_text = new txtbw(this);
    m_text->setObjectName(QStringLiteral("txtLookup"));
    grid->addWidget(m_text, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new cmdbase(ButtonRole::Ok, this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new cmdbase(ButtonRole::Cancel, this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 1, 0, 1, 2);
    connect(m_ok, &QPushButton::clicked, this, &frmlookup::ok);
    connect(m_cancel, &QPushButton::clicked, this, &frmlookup::cancel);

    m_text->setControlsource(m_source.text());
    if (const Cursor *c = m_source.cursor(callerSession)) {
        const int field = c->fieldIndex(m_source.field());
        if (field >= 0 && c->field(field).width > 0)
            m_text->setMaxLength(c->field(field).width);
    }
    resize(360, sizeHint().height());
    refresh();
}

bool frmlookup::ok()
{
    BW_SCOPE();
    if (m_text->text().trimmed().isEmpty()) {
        prompt::messagebox(QStringLiteral("Please enter a Lookup value."), QStringLiteral("Required Field"),
                           Icon::Exclamation, Buttons::Ok);
        m_text->setFocus();
        return false;
    }
    if (m_source.hasTable() && m_source.hasField() && m_source.cursor(datasession())) {
        DataSession *ds = datasession();
        const QString previous = ds->selectedAlias();
        const bool committed = dalmupdate(*ds, false, false, m_source.table());
        ds->select(previous);
        // The commit has told the user why; the row stays pending so the
        // user can mend it or cancel, and the combo selects nothing unsaved.
        if (!committed) {
            m_text->setFocus();
            return false;
        }
    }
    context::set(cv::plOK, true);
    m_done = true;
    closeform();
    return true;
}

void frmlookup::cancel()
{
    discard();
    m_done = true;
    closeform();
}

void frmlookup::discard()
{
    DataSession *ds = datasession();
    Cursor *c = m_source.hasTable() && m_source.hasField() ? m_source.cursor(ds) : nullptr;
    if (!c)
        return;
    const QString previous = ds->selectedAlias();
    c->revert(false);
    ds->select(previous);
}

void frmlookup::closeEvent(QCloseEvent *event)
{
    // The close box does what Cancel does: the pending row goes.
    if (!m_done) {
        discard();
        m_done = true;
    }
    frmbw::closeEvent(event);
}

} // namespace bw
