/*
 * Edits one country together with its format lines, all held in the CountrySet of the screen.
 * Activating the page has the set complete and filter the lines for the current country before the
 * grid shows them. Saving, reverting and the question about unsaved changes go through the same
 * set, and the grids are then brought up to date from its cursors. setform must come first, as the
 * save and revert methods use the screen without testing for it.
 */
#include "countrydetailspage.h"
#include "ui_countrydetailspage.h"

#include "countrylistpage.h"
#include "frmcountries.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "framework/base/editops.h"
#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/grid/gengrid.h"
#include "framework/lookup/lookupchanges.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace bw {

namespace {
// A format is typed up to the width of its field, and each keystroke
// reaches the line at once: a save by its access key, with the cell still
// open, stores what is shown.
class FormatDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setMaxLength(60);
            // createEditor is const but commitData is a signal of the non-const delegate, hence
            // the cast. textEdited fires for typing only, so text set by the program does not
            // trigger another commit.
            auto *self = const_cast<FormatDelegate *>(this);
            connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
        }
        return editor;
    }
};
} // namespace

CountryDetailsPage::CountryDetailsPage(QWidget *parent)
    : pgbw(parent), ui(std::make_unique<Ui::CountryDetailsPage>())
{
    ui->setupUi(this);
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
CountryDetailsPage::~CountryDetailsPage() = default;

void CountryDetailsPage::setform(frmcountries *form)
{
    m_form = form;
    formbinder::bind(this);
    CountrySet *set = &form->countryset();
    // The line stores only the key of its kind; the text shown comes from the set's kinds at each
    // read. Column 1, made writable below, holds the format itself.
    ui->grdFormats->definesource(QStringLiteral("formatkind"), [set](const Cursor &c, int i) {
        return QVariant(set->kinddescription(c.valueAt(i, c.fieldIndex(QStringLiteral("cfgfld_fk"))).toLongLong()));
    });
    ui->grdFormats->setrecordsource(QStringLiteral("ctry_cfg"));
    ui->grdFormats->setcolumnwritable(1, true);
    // The grid is the delegate's parent because setting a delegate does not transfer ownership.
    ui->grdFormats->setItemDelegateForColumn(1, new FormatDelegate(ui->grdFormats));
    ui->grdFormats->horizontalHeader()->setStretchLastSection(true);
}

txtbw *CountryDetailsPage::codebox() const { return ui->txtCode; }
txtbw *CountryDetailsPage::namebox() const { return ui->txtName; }
txtbw *CountryDetailsPage::sortbox() const { return ui->txtSortSeq; }
gengrid *CountryDetailsPage::formatgrid() const { return ui->grdFormats; }

void CountryDetailsPage::focuscode()
{
    ui->txtCode->setFocus();
}

void CountryDetailsPage::activate()
{
    if (m_form) {
        // showlines runs before setgrid: it adds missing lines and filters them by the country's
        // code, and the grid has to show that result.
        m_form->countryset().showlines();
        ui->grdFormats->setgrid();
        // The keyboard starts in the value column, the one typed into.
        const Cursor *lines = m_form->countryset().lines();
        // Without a line cursor, or with its index below zero, the first row is taken; an index of
        // 2 selects row 2.
        ui->grdFormats->setCurrentIndex(ui->grdFormats->model()->index(lines ? qMax(0, lines->index()) : 0, 1));
    }
    pgbw::activate();
}

bool CountryDetailsPage::dosave()
{
    BW_SCOPE();
    // Data that does not validate stops here, before the set or the grids are touched.
    if (!validatedata())
        return false;
    const bool saved = m_form->countryset().save();
    // Other users of the country list are told only after a successful save. The refreshes below
    // run either way, since a refused save also reads the cursors again and puts the typed values
    // back.
    if (saved)
        LookupChanges::instance().announce(QStringLiteral("countries"), datasession());
    ui->grdFormats->setgrid();
    m_form->listpage()->grid()->setgrid();
    m_form->refresh();
    return saved;
}

void CountryDetailsPage::dorevert()
{
    // Dropping a country that was being added can leave another one current, so the whole screen
    // is refreshed and not just the grid.
    m_form->countryset().revertcountry();
    ui->grdFormats->setgrid();
    m_form->refresh();
}

bool CountryDetailsPage::checkforchanges()
{
    CountrySet &set = m_form->countryset();
    // Both tables are named so that one question covers them. Yes to saving runs dosave with its
    // validation; discarding uses revertall, which also drops pending format lines.
    return editops::checkforchanges(
        datasession(), QStringLiteral("countries,ctry_cfg"), [this] { return dosave(); },
        [this, &set] {
            set.revertall();
            m_form->refresh();
        });
}

} // namespace bw
