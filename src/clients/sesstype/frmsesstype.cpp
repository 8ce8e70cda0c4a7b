/*
 * Extends the lookup dialog with the session type's own fields and registers it with the launcher.
 * The base class builds its layout first; the constructor then adds a second form beneath it,
 * binds that form's controls and refreshes the whole dialog.
 */
#include "frmsesstype.h"
#include "ui_frmsesstype.h"

#include "framework/base/txtbw.h"
#include "framework/binding/formbinder.h"
#include "framework/launcher/launcher.h"

#include <QGridLayout>

namespace bw {

frmsesstype::frmsesstype(DataSession *callerSession, const QString &source, QWidget *parent)
    : frmlookup(callerSession, source, parent), ui(std::make_unique<Ui::frmsesstype>())
{
    setObjectName(QStringLiteral("frmsesstype"));
    txtLookup()->setMaxLength(75);
    // The lookup dialog's form, and below it this dialog's own fields.
    auto *fields = new QWidget(this);
    ui->setupUi(fields);
    formbinder::bind(fields);
    // Rows count from 0, so in a grid of 3 rows the new fields land in row 3, spanning every
    // column.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(fields, grid->rowCount(), 0, 1, grid->columnCount());
    refresh();
}

// Defined here because the unique_ptr needs the complete Ui type to delete it.
frmsesstype::~frmsesstype() = default;

txtbw *frmsesstype::sortbox() const
{
    return ui->txtSortSeq;
}

txtbw *frmsesstype::iconbox() const
{
    return ui->txtIcon;
}

void registersesstypedialog()
{
    Launcher::instance().registerLookupDialog(
        QStringLiteral("frmsesstype"), [](DataSession *session, const QString &source, QWidget *parent) -> xfrm * {
            return new frmsesstype(session, source, parent);
        });
}

} // namespace bw
