/*
 * Edits one link, which is the current row of the clientlinks working set in the form's data
 * session. The list page and this page share that row, so no key is passed between them. dosave()
 * checks the link, makes sure its client is stored, and then saves the link under the client's
 * key. Saving and undoing both end by rebuilding the list and refreshing the form.
 */
#include "linkdetailspage.h"
#include "ui_linkdetailspage.h"

#include "clientlinks.h"
#include "clientlinkspage.h"
#include "frmclients.h"
#include "linklistpage.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "framework/base/mandatorywalk.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/context/contextvalues.h"
#include "framework/dialogs/filechooser.h"

#include <QFileInfo>

namespace bw {

LinkDetailsPage::LinkDetailsPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::LinkDetailsPage>())
{
    ui->setupUi(this);
    connect(ui->cmdBrowse, &QPushButton::clicked, this, &LinkDetailsPage::dobrowse);
    connect(ui->cmdOpen, &QPushButton::clicked, this, &LinkDetailsPage::doopen);
}

LinkDetailsPage::~LinkDetailsPage() = default;

void LinkDetailsPage::setform(frmclients *form, ClientLinksPage *links)
{
    m_form = form;
    m_links = links;
    formbinder::bind(this);
}

txtbw *LinkDetailsPage::descriptionbox() const { return ui->txtDescription; }
txtbw *LinkDetailsPage::valuebox() const { return ui->txtValue; }

void LinkDetailsPage::focus(bool description)
{
    (description ? ui->txtDescription : ui->txtValue)->setFocus();
}

bool LinkDetailsPage::validatedata()
{
    // The walk of the links' own page frame: its two pages only.
    return MandatoryWalk::validate(datasession(), m_links->innerpages(), MandatoryWalk::Variant::EditingForm,
                                   context::get(cv::plSuppressValidationMessage));
}

bool LinkDetailsPage::dosave()
{
    BW_SCOPE();
    DataSession &ds = m_form->clientset().datasession();
    Cursor *w = clientlinks::work(ds);
    // No link means nothing to save, which counts as success so that the caller can go on.
    if (!w || !w->hasRow())
        return true;
    // Checked before the client is stored, so a link that fails leaves a new client unsaved.
    if (!validatedata())
        return false;
    // A client never stored is stored first; its save tells what is missing.
    if (!m_form->savedfirst())
        return false;
    // The key is read here, after savedfirst(), so that it is the key of a stored client.
    if (!clientlinks::savecurrent(ds, m_form->clientset().currentKey())) {
        refresh();
        return false;
    }
    m_links->listpage()->setgrid();
    m_form->refresh();
    return true;
}

void LinkDetailsPage::dorevert()
{
    if (Cursor *w = clientlinks::work(m_form->clientset().datasession()))
        w->revert(false);
    m_links->listpage()->setgrid();
    m_form->refresh();
}

void LinkDetailsPage::doopen()
{
    // Takes the text in the box, so an address can be tried before it is saved.
    clientlinks::open(ui->txtValue->text());
}

void LinkDetailsPage::dobrowse()
{
    Cursor *w = clientlinks::work(m_form->clientset().datasession());
    if (!w || !w->hasRow())
        return;
    const QString chosen = filedialog::getopenfile(QString(), QString(), QString());
    // An empty name means the dialog was cancelled; a name without a file behind it is ignored
    // too, and the link keeps its value.
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return;
    // Changes only the working row; the link is stored by dosave().
    w->setValue(QStringLiteral("weburl_val"), QFileInfo(chosen).absoluteFilePath());
    refresh();
}

} // namespace bw
