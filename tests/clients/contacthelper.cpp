// Another copy of the contacts log for the tests: the real screen, off
// screen, saving through its own details page. Besides the commands every
// helper knows (support/helpercommands.h):
//
//   open                     creates the screen; "ok" or "failed"
//   goto <cont_pk>           makes that contact current
//   add                      the list's Add
//   set <field> <text>       changes a field of the current contact
//   choose <artist_pk>       picks that client in the combo (0: the blank entry)
//   save                     the details page's save: "saved" or "not saved"
//   get <field>              the current contact's value

#include "clients/contacts/contactdetailspage.h"
#include "clients/contacts/contactlistpage.h"
#include "clients/contacts/frmcontacts.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "framework/base/cbobw.h"

#include "support/helperconnection.h"
#include "support/helpercommands.h"

#include <QApplication>

#include <memory>

using namespace bw;
using bw::test::reply;

namespace {

bool choose(cbobw *combo, qint64 key)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i, Qt::UserRole).toLongLong() == key) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
            return true;
        }
    }
    return false;
}

bool gotocontact(frmcontacts &form, qint64 key)
{
    Cursor *c = form.log().contacts();
    c->refresh();
    bool found = false;
    for (c->goTop(); !c->eof() && !found; c->skip())
        found = c->value(QStringLiteral("cont_pk")).toLongLong() == key;
    if (found)
        c->skip(-1);
    form.showdetails();
    form.refresh();
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    test::useConnection(app.arguments()[1]);
    ScopedScriptedPrompter prompter;
    std::unique_ptr<frmcontacts> form;
    const auto ok = [](bool done) { reply(done ? QStringLiteral("ok") : QStringLiteral("failed")); };
    test::readcommands(prompter, [&](const QString &command, const QString &first, const QString &rest) {
        if (command == QLatin1String("open")) {
            form = std::make_unique<frmcontacts>();
            form->show();
            ok(form->loaded());
            return true;
        }
        if (!form) {
            reply(QStringLiteral("not open"));
            return true;
        }
        Cursor *c = form->log().contacts();
        if (command == QLatin1String("goto")) {
            ok(gotocontact(*form, first.toLongLong()));
        } else if (command == QLatin1String("add")) {
            form->listpage()->donew();
            ok(form->log().hasCurrent());
        } else if (command == QLatin1String("set")) {
            ok(c->setValue(first, rest));
            form->refresh();
        } else if (command == QLatin1String("choose")) {
            ok(choose(form->detailspage()->clientcombo(), first.toLongLong()));
        } else if (command == QLatin1String("save")) {
            reply(form->detailspage()->dosave() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        } else if (command == QLatin1String("get")) {
            reply(c->value(first).toString());
        } else {
            return false;
        }
        return true;
    });
    return 0;
}
