// Another copy of the invoice editor for the tests, saving through the
// editor's own working set. Reads one command a line from standard input
// and answers each with one line:
//
//   open <session> <project>      the invoice as the editor finds it: "ok <key>"
//   line <qty> <item key>         a new charge or payment line at the item's price
//   answer ok|cancel              the answer to the next question
//   save                          "saved" or "not saved"
//   asked                         the texts asked since the last "asked", " | " between
//   quit

#include "billing/invoice/invoiceworkset.h"
#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"

#include "support/helpercommands.h"
#include "support/helperconnection.h"

#include <QCoreApplication>

using namespace bw;

using test::reply;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    test::useConnection(QString::fromLocal8Bit(argv[1]));
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    test::readcommands(prompter, [&](const QString &command, const QString &first, const QString &rest) {
        if (command == QLatin1String("open")) {
            reply(work.open(first.toLongLong(), rest.toLongLong()) ? QStringLiteral("ok %1").arg(work.invoiceKey())
                                                                   : QStringLiteral("failed"));
        } else if (command == QLatin1String("line")) {
            Cursor *set = work.lines();
            const bool done = work.addline(set) && work.setitem(set, rest.toLongLong()) && work.setquantity(set, first);
            reply(done ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("save")) {
            reply(work.save() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        } else {
            return false;
        }
        return true;
    });
    return 0;
}
