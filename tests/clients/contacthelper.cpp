// Another copy of the contacts log for the tests: the real screen, off
// screen, saving through its own details page. Reads one command a line
// from standard input and answers each with one line:
//
//   open                     creates the screen; "ok" or "failed"
//   goto <cont_pk>           makes that contact current
//   add                      the list's Add
//   set <field> <text>       changes a field of the current contact
//   choose <artist_pk>       picks that client in the combo (0: the blank entry)
//   answer ok|cancel         the answer to the next question
//   save                     the details page's save: "saved" or "not saved"
//   get <field>              the current contact's value
//   asked                    the titles and texts asked since the last "asked"
//   quit

#include "clients/contacts/contactdetailspage.h"
#include "clients/contacts/contactlistpage.h"
#include "clients/contacts/frmcontacts.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "framework/base/cbobw.h"

#include "support/helperconnection.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace bw;

namespace {

void reply(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool choose(cbobw *combo, qint64 key)
{
    for (int i = 0; i < combo->count(); ++i) {
        const qint64 item = combo->itemData(i, Qt::UserRole).toLongLong();
        if (item == key) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
            return true;
        }
    }
    return false;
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
    QTextStream in(stdin);
    qsizetype seen = 0;
    const auto ok = [](bool done) { reply(done ? QStringLiteral("ok") : QStringLiteral("failed")); };
    for (QString line; in.readLineInto(&line);) {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString first = line.section(QLatin1Char(' '), 1, 1);
        const QString rest = line.section(QLatin1Char(' '), 2);
        if (command == QLatin1String("quit"))
            return 0;
        if (command == QLatin1String("open")) {
            form = std::make_unique<frmcontacts>();
            form->show();
            ok(form->loaded());
            continue;
        }
        if (!form) {
            reply(QStringLiteral("not open"));
            continue;
        }
        Cursor *c = form->log().contacts();
        if (command == QLatin1String("goto")) {
            bool found = false;
            c->refresh();
            for (c->goTop(); !c->eof(); c->skip())
                if ((found = c->value(QStringLiteral("cont_pk")).toLongLong() == first.toLongLong()))
                    break;
            form->showdetails();
            form->refresh();
            ok(found);
        } else if (command == QLatin1String("add")) {
            form->listpage()->donew();
            ok(form->log().hasCurrent());
        } else if (command == QLatin1String("set")) {
            ok(c->setValue(first, rest));
            form->refresh();
        } else if (command == QLatin1String("choose")) {
            ok(choose(form->detailspage()->clientcombo(), first.toLongLong()));
        } else if (command == QLatin1String("answer")) {
            prompter.queue(first == QLatin1String("ok") ? Answer::Ok : Answer::Cancel);
            ok(true);
        } else if (command == QLatin1String("save")) {
            reply(form->detailspage()->dosave() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        } else if (command == QLatin1String("get")) {
            reply(c->value(first).toString());
        } else if (command == QLatin1String("asked")) {
            QStringList texts;
            for (qsizetype i = seen; i < prompter.asked().size(); ++i)
                texts << prompter.asked()[i].title + QStringLiteral(": ") + prompter.asked()[i].text;
            seen = prompter.asked().size();
            reply(texts.join(QStringLiteral(" | ")));
        } else {
            reply(QStringLiteral("unknown"));
        }
    }
    return 0;
}
