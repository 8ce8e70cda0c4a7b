/*
 * Shows the contacts in a grid and passes the list's commands on to the screen's shared
 * ContactLog. setform has to run before a command is used, since it supplies the screen and
 * connects the grid to its cursor. From then on the grid, the row colouring and the commands work
 * on the same rows: a new contact is appended to the log, after which the details page is shown.
 * The computed columns and the red marking take their content from ContactLog's static functions.
 */
#include "contactlistpage.h"
#include "ui_contactlistpage.h"

#include "frmcontacts.h"

#include "data/cursor/cursor.h"
#include "framework/base/frmbw.h"
#include "framework/grid/gengrid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace bw {

namespace {

// The column of "Follow Up" in the order the columns are made.
constexpr int FollowUpColumn = 3;

// Contacts flagged for a follow-up in red bold type, in every column.
class FollowUpRows : public QStyledItemDelegate {
public:
    // The grid is also the parent, because setItemDelegate takes no ownership; the delegate goes
    // with the grid, so m_grid stays valid as long as the delegate lives.
    explicit FollowUpRows(gengrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call comes first: it fills the option from the model and would otherwise
        // replace the font and colour set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const Cursor *c = m_grid->cursor();
        // View rows are used directly as cursor indexes. A row at or past the cursor's count, or a
        // grid without a cursor, is drawn plain.
        if (!c || index.row() >= c->count() || !ContactLog::flagged(*c, index.row()))
            return;
        option->font.setBold(true);
        option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    gengrid *m_grid;
};

} // namespace

ContactListPage::ContactListPage(QWidget *parent) : pgbw(parent), ui(std::make_unique<Ui::ContactListPage>())
{
    ui->setupUi(this);
    ui->grdContacts->setItemDelegate(new FollowUpRows(ui->grdContacts));
}

ContactListPage::~ContactListPage() = default;

void ContactListPage::setform(frmcontacts *form)
{
    m_form = form;
    gengrid *grid = ui->grdContacts;
    grid->definesource(QStringLiteral("followup"),
                       [](const Cursor &c, int i) { return QVariant(ContactLog::followtext(c, i)); });
    grid->definesource(QStringLiteral("clientname"),
                       [](const Cursor &c, int i) { return QVariant(ContactLog::listname(c, i)); });
    grid->definesource(QStringLiteral("notesstart"),
                       [](const Cursor &c, int i) { return QVariant(ContactLog::listnotes(c, i)); });
    grid->setrecordsource(calias());
    // Follow Up is the last column made and the first shown, also after
    // the grid was set up again.
    QHeaderView *header = grid->horizontalHeader();
    // Acts only when the column exists and is not yet in front, so running it again changes
    // nothing. From the order 0,1,2,3 the move gives 3,0,1,2; the logical numbers stay as they
    // are.
    const auto followupfirst = [header] {
        if (header->count() > FollowUpColumn && header->visualIndex(FollowUpColumn) != 0)
            header->moveSection(header->visualIndex(FollowUpColumn), 0);
    };
    followupfirst();
    connect(grid->model(), &QAbstractItemModel::modelReset, header, followupfirst);
    connect(grid->model(), &QAbstractItemModel::columnsInserted, header, followupfirst);
    header->setStretchLastSection(true);
}

gengrid *ContactListPage::grid() const
{
    return ui->grdContacts;
}

void ContactListPage::donew()
{
    // When no row could be appended the list stays in front, so the user does not end up editing
    // the contact that was current before.
    if (!m_form->log().addcontact())
        return;
    m_form->showdetails();
    m_form->refresh();
}

void ContactListPage::doedit()
{
    m_form->showdetails();
}

void ContactListPage::dodelete()
{
    pgbw::dodelete();
    ui->grdContacts->refresh();
}

void ContactListPage::activate()
{
    // Shown first while the screen is still being made.
    if (!m_form)
        return;
    m_form->followupbutton()->setCobjmode(QStringLiteral("E"));
    ui->grdContacts->setFocus();
    pgbw::activate();
    m_form->followupbutton()->refresh();
}

} // namespace bw
