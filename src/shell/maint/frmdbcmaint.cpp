/*
 * Runs the maintenance jobs behind a small dialog: rebuilding indexes, checking table structures
 * and importing an older data folder. Each job fetches the shared store when it starts, returns
 * false when there is none, and hands the work to a worker that reports back through progress().
 * The import is a chain in which a failed table setup or an import problem ends it before the next
 * step. runmaint() closes the screens first and then shows the dialog modally.
 */
#include "frmdbcmaint.h"

#include "frmreindex.h"
#include "ui_frmdbcmaint.h"

#include "data/core/prompt.h"
#include "data/store/store.h"
#include "framework/dialogs/filechooser.h"
#include "framework/launcher/launcher.h"
#include "maint/import/dbfimport.h"
#include "maint/structure/dbcmaint.h"
#include "maint/structure/tablesetup.h"
#include "maint/update/updatesystem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace bw {

frmdbcmaint::frmdbcmaint(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::frmdbcmaint>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmdbcmaint"));
    connect(m_ui->cmdReindex, &QPushButton::clicked, this, [this] {
        // The button stays off while the job runs, because progress() processes events in the
        // middle of it.
        m_ui->cmdReindex->setEnabled(false);
        if (rebuildIndexes())
            prompt::closingmessagebox(tr("Indexes have been successfully rebuilt."),
                                      tr("Indexes Rebuilt"), Icon::Information, 10);
        m_ui->cmdReindex->setEnabled(true);
    });
    connect(m_ui->cmdCheck, &QPushButton::clicked, this, [this] {
        m_ui->cmdCheck->setEnabled(false);
        if (checkStructures())
            prompt::messagebox(tr("Table Structures have been successfully checked."),
                               tr("Table Structures Checked"), Icon::Information);
        m_ui->cmdCheck->setEnabled(true);
    });
    connect(m_ui->cmdImport, &QPushButton::clicked, this, [this] {
        // A file is picked but its folder is what counts: choosing /old/data/clients.dbf imports
        // from /old/data. An empty name means the chooser was cancelled.
        const QString table = filedialog::getopenfile(tr("Choose a table of the older data folder"),
                                                      QDir::currentPath(), tr("Tables (*.dbf)"));
        if (!table.isEmpty())
            importOlderFolder(QFileInfo(table).absolutePath());
    });
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

frmdbcmaint::~frmdbcmaint() = default;

// Shows a note at once although the job holds the event loop. Clicks and keys are left in the
// queue, so none of them can start another job or close the dialog halfway through.
void frmdbcmaint::progress(const QString &note)
{
    m_ui->lblProgress->setText(note);
    // The note is seen while the work goes on.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool frmdbcmaint::rebuildIndexes()
{
    // Without a store this ends with no message here; the button's slot then shows no success
    // message either.
    Store *store = Store::shared();
    if (!store)
        return false;
    dbcmaint maint(*store);
    maint.setProgress([this](const QString &note) { progress(note); });
    // The tables to rebuild come from the frmreindex dialog, whose static choose() fits as the
    // callback.
    maint.setChooser(frmreindex::choose);
    return maint.rebuildindexes(ReindexMode::Choose);
}

bool frmdbcmaint::checkStructures()
{
    Store *store = Store::shared();
    if (!store) {
        prompt::closingmessagebox(tr("The database %1 is not open.").arg(QString::fromLatin1(metadata::DatabaseName).toUpper()),
                          tr("Database Not Open"), Icon::Exclamation, 20);
        return false;
    }
    dbcmaint maint(*store);
    maint.setProgress([this](const QString &note) { progress(note); });
    const bool checked = maint.checktablestructures();
    // Clears the last note before a message is shown, whatever the result.
    progress(QString());
    // A false result without problems is passed on silently; a message needs text to show.
    if (!checked && !maint.problems().isEmpty())
        prompt::messagebox(maint.problems().join(QLatin1Char('\n')), tr("Table Structures Not Checked"),
                           Icon::Stop);
    return checked;
}

bool frmdbcmaint::importOlderFolder(const QString &folder)
{
    Store *store = Store::shared();
    if (!store)
        return false;
    // The tables must be set up before rows are moved in. A failure here returns before the import
    // has begun.
    const TableSetupReport setup = setUpTables(*store);
    if (!setup.ok()) {
        prompt::messagebox(setup.failures.join(QLatin1Char('\n')), tr("Import Failed"), Icon::Stop);
        return false;
    }
    // Handed to the import as a callback, so the question comes up only if the import calls it.
    // Any answer but Yes counts as a refusal.
    const auto confirm = [] {
        return prompt::messagebox(tr("The database already holds clients, sessions or invoices. Import the "
                                     "older data folder into it anyway?"),
                                  tr("Import Older Data Folder"), Icon::Question, Buttons::YesNo)
            == Answer::Yes;
    };
    const ImportReport imported =
        importDbfFolder(*store, folder, confirm, [this](const QString &note) { progress(note); });
    if (!imported.problems.isEmpty()) {
        prompt::messagebox(imported.problems.join(QLatin1Char('\n')), tr("Import Failed"), Icon::Stop);
        return false;
    }
    // Reached only when the import listed no problems, so the update works on the imported data.
    const UpdateSystemReport updated = updatesystem(*store);
    // Both reports must be good for the result to be true, but their lines are shown together
    // either way, under a title that tells which case it was.
    const bool ok = imported.ok() && updated.ok();
    prompt::messagebox((imported.lines() + updated.lines()).join(QLatin1Char('\n')),
                       ok ? tr("Import Complete") : tr("Import Completed With Problems"),
                       ok ? Icon::Information : Icon::Exclamation);
    return ok;
}

void runmaint()
{
    // No screen may hold rows of the tables the maintenance changes.
    if (QMdiArea *area = Launcher::instance().host()) {
        // The list is a copy, so windows that go away while closing do not disturb the loop. It
        // runs backwards, from the newest screen to the oldest.
        const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            (*it)->close();
    }
    frmdbcmaint screen(QApplication::activeWindow());
    screen.exec();
}

} // namespace bw
