// Every name a screen's form gives a control is one the database has: a
// misspelt field in a form fails here, not in front of a user.

#include "../scheduling/schedfixture.h"
#include "../scheduling/screenhelper.h"
#include "lookupdialogsources.h"

#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "framework/base/txtbw.h"
#include "framework/base/xfrm.h"
#include "framework/binding/fieldsource.h"
#include "framework/binding/sessionowner.h"
#include "framework/grid/gengrid.h"
#include "framework/launcher/launcher.h"
#include "framework/lookup/cboaed.h"
#include "shell/app/components.h"

#include <QHash>

using namespace bw;

namespace {

// A field of an open cursor of the screen (its working copies included), or
// of the schema's table of that name.
bool fieldexists(const DataSession *ds, const QString &table, const QString &field)
{
    // An open cursor decides alone: if it lacks the field, the schema is not asked. The schema
    // serves for tables that are not open, or when no session is given.
    if (const Cursor *c = ds ? ds->cursor(table) : nullptr)
        return c->fieldIndex(field) >= 0;
    const TableDef *def = Schema::brindle().table(table);
    return def && def->fieldIndex(field) >= 0;
}

// What in `form` names no field: "control: table.field".
QStringList unknownnames(QWidget *form)
{
    // Walks the form and all widgets below it and looks at three places where a field is named:
    // the control source, the columns of a grid and the key and description fields of a lookup
    // combo. One widget can add several entries.
    QStringList wrong;
    const DataSession *ds = sessionOf(form);
    QList<QWidget *> controls = form->findChildren<QWidget *>();
    // findChildren() does not include the form itself, which may have a control source too.
    controls.prepend(form);
    for (QWidget *w : controls) {
        const QString name = w->objectName();
        // A widget without this property gives an empty text and is passed over.
        const QString text = w->property("controlsource").toString().trimmed();
        if (!text.isEmpty()) {
            // A source that names no table counts as wrong, even if its field exists somewhere.
            const FieldSource source(text);
            if (!source.hasTable() || !fieldexists(ds, source.table(), source.field()))
                wrong.append(name + QStringLiteral(": ") + text);
        }
        // Columns that the grid reports as defined are skipped; the others must be fields of its
        // record source.
        if (auto *grid = qobject_cast<gengrid *>(w)) {
            for (int i = 0; i < grid->columncount(); ++i) {
                const QString column = grid->columnsource(i);
                if (!grid->isdefined(column) && !fieldexists(ds, grid->recordsource(), column))
                    wrong.append(name + QStringLiteral(": ") + grid->recordsource() + u'.' + column);
            }
        }
        // No session is passed, so the combo's fields are checked against the schema, whether or
        // not its table is open on the form.
        if (auto *combo = qobject_cast<cboaed *>(w); combo && !combo->ctable().isEmpty()) {
            for (const QString &field : {combo->ckeyfield(), combo->cdescfield()})
                if (!fieldexists(nullptr, combo->ctable(), field))
                    wrong.append(name + QStringLiteral(": ") + combo->ctable() + u'.' + field);
        }
    }
    return wrong;
}

} // namespace

class tst_formfields : public QObject {
    Q_OBJECT
private slots:
    // The loop in everyScreen() goes over the launcher's registered screens, so they must be
    // registered before the first test.
    void initTestCase() { components::registerScreens(); }
    void everyScreen();
    void everyLookupDialog();
    void misspeltFieldIsFound();
};

void tst_formfields::everyScreen()
{
    test::StudioData data;
    QVERIFY(data.ready());
    ScopedScriptedPrompter prompter;
    Launcher &launcher = Launcher::instance();
    const QStringList names = launcher.registeredScreens();
    // With an empty list the loop would pass without having checked anything.
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        QWidget *screen = launcher.doform(name);
        QVERIFY2(screen, qPrintable(name));
        const QStringList wrong = unknownnames(screen);
        // The screen is dropped before the check, so a failure, which leaves the function at once,
        // does not leave it open. The findings are plain text and do not need the screen.
        launcher.drop(name);
        QVERIFY2(wrong.isEmpty(), qPrintable(name + QStringLiteral(": ") + wrong.join(QStringLiteral(", "))));
    }
    // A scripted prompter stands in for the user; a screen that asks or reports something while
    // opening fails here.
    QVERIFY(prompter.asked().isEmpty());
}

void tst_formfields::everyLookupDialog()
{
    test::StudioData data;
    QVERIFY(data.ready());
    ScopedScriptedPrompter prompter;
    DataSession ds;
    for (const QString &name : Launcher::instance().lookupDialogs()) {
        QString error;
        // The helper runs the same check on the dialog. A dialog that could not be examined is
        // reported through error, so it does not pass as one without findings.
        const QStringList wrong = test::lookInLookupDialog(ds, name, unknownnames, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(wrong.isEmpty(), qPrintable(name + QStringLiteral(": ") + wrong.join(QStringLiteral(", "))));
    }
    QVERIFY(prompter.asked().isEmpty());
}

// Tests the checker itself, as the two tests above would also pass if it found nothing. Only
// txtGood may stay unmentioned.
void tst_formfields::misspeltFieldIsFound()
{
    test::StudioData data;
    QVERIFY(data.ready());
    xfrm form;
    // Opens the table in the form's own session, so txtGood and txtTypo are looked up in a cursor.
    QVERIFY(usetable(*form.datasession(), QStringLiteral("sess_type")));
    auto *good = new txtbw(&form);
    good->setObjectName(QStringLiteral("txtGood"));
    good->setControlsource(QStringLiteral("sess_type.sestyp_dsc"));
    auto *typo = new txtbw(&form);
    typo->setObjectName(QStringLiteral("txtTypo"));
    typo->setControlsource(QStringLiteral("sess_type.sestyp_dcs"));
    auto *closed = new txtbw(&form);
    closed->setObjectName(QStringLiteral("txtClosed"));
    // artist is not opened here, so this name goes to the schema, where the table exists but the
    // field does not.
    closed->setControlsource(QStringLiteral("artist.no_such_field"));
    auto *combo = new cboaed(&form);
    combo->setObjectName(QStringLiteral("cboTypo"));
    combo->setCtable(QStringLiteral("sess_type"));
    // The key field is right and only the description is misspelt, so the combo adds one entry,
    // not two.
    combo->setCkeyfield(QStringLiteral("sesstyp_pk"));
    combo->setCdescfield(QStringLiteral("sestype_dsc"));
    auto *grid = new gengrid(&form);
    grid->setObjectName(QStringLiteral("grdTypo"));
    // Two columns, of which only sort_sq is unknown; the grid must report that one and stay silent
    // about sestyp_dsc.
    grid->setCctrlsourcestr(QStringLiteral("sestyp_dsc,sort_sq"));
    grid->setrecordsource(QStringLiteral("sess_type"));
    // The entries are expected in the order in which the controls were created.
    QCOMPARE(unknownnames(&form), QStringList({QStringLiteral("txtTypo: sess_type.sestyp_dcs"),
                                               QStringLiteral("txtClosed: artist.no_such_field"),
                                               QStringLiteral("cboTypo: sess_type.sestype_dsc"),
                                               QStringLiteral("grdTypo: sess_type.sort_sq")}));
}

QTEST_MAIN(tst_formfields)
#include "tst_formfields.moc"
