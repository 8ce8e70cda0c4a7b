// Another copy of the clients screen for the tests: the screen itself,
// off screen, saving through its own pages. Reads one command a line from
// standard input and answers each with one line:
//
//   open <client key>        the screen on that client's details
//   set <field> <text>       changes a field of the current client
//   answer ok|cancel|yes|no  the answer to the next question
//   save                     the details page's Save: "saved" or "not saved"
//   link <description>|<value>  adds a link on the Links page and saves it:
//                            "saved" or "not saved"
//   delete                   the list page's Delete (Yes): "deleted" or "not deleted"
//   asked                    the texts asked since the last "asked", " | " between
//   quit

#include "clients/clients/clientdetailspage.h"
#include "clients/clients/clientlinks.h"
#include "clients/clients/clientlinkspage.h"
#include "clients/clients/clientlistpage.h"
#include "clients/clients/frmclients.h"
#include "clients/clients/linkdetailspage.h"
#include "clients/clients/linklistpage.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/store/store.h"
#include "framework/context/contextvalues.h"

#include "support/helpercommands.h"
#include "support/helperconnection.h"

#include <QApplication>

#include <memory>

using namespace bw;

using test::reply;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    test::useConnection(args[1]);
    ScopedScriptedPrompter prompter;
    std::unique_ptr<frmclients> form;
    std::unique_ptr<ContextScope> scope;
    test::readcommands(prompter, [&](const QString &command, const QString &first, const QString &rest) {
        if (command == QLatin1String("open")) {
            form.reset();
            scope = std::make_unique<ContextScope>();
            scope->declare(cv::piArtist, first.toLongLong());
            form = std::make_unique<frmclients>();
            form->show();
            reply(form->loaded() && form->clientset().currentKey() == first.toLongLong() ? QStringLiteral("ok")
                                                                                        : QStringLiteral("failed"));
        } else if (command == QLatin1String("set")) {
            const bool set = form->clientset().clients()->setValue(first, rest);
            form->refresh();
            reply(set ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("save")) {
            reply(form->detailspage()->dosave() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        } else if (command == QLatin1String("link")) {
            const QString text = rest.isEmpty() ? first : first + QLatin1Char(' ') + rest;
            ClientLinksPage *links = form->linkspage();
            links->reload();
            links->listpage()->donew();
            Cursor *work = clientlinks::work(form->clientset().datasession());
            work->setValue(QStringLiteral("web_dsc"), text.section(QLatin1Char('|'), 0, 0));
            work->setValue(QStringLiteral("weburl_val"), text.section(QLatin1Char('|'), 1));
            form->refresh();
            reply(links->detailspage()->dosave() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        } else if (command == QLatin1String("delete")) {
            const qint64 before = form->clientset().clients()->count();
            prompter.queue(Answer::Yes);
            form->listpage()->dodelete();
            reply(form->clientset().clients()->count() < before ? QStringLiteral("deleted")
                                                                : QStringLiteral("not deleted"));
        } else {
            return false;
        }
        return true;
    });
    form.reset();
    scope.reset();
    Store::closeShared();
    return 0;
}
