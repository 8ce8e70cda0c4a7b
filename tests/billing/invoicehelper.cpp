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

#include "support/helperconnection.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace bw;

namespace {

void reply(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    test::useConnection(QString::fromLocal8Bit(argv[1]));
    ScopedScriptedPrompter prompter;
    DataSession ds;
    InvoiceWorkSet work(ds);
    QTextStream in(stdin);
    qsizetype seen = 0;
    for (QString line; in.readLineInto(&line);) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString command = words.value(0);
        if (command == QLatin1String("open")) {
            reply(work.open(words.value(1).toLongLong(), words.value(2).toLongLong())
                      ? QStringLiteral("ok %1").arg(work.invoiceKey())
                      : QStringLiteral("failed"));
        } else if (command == QLatin1String("line")) {
            Cursor *set = work.lines();
            const bool done = work.addline(set) && work.setitem(set, words.value(2).toLongLong())
                && work.setquantity(set, words.value(1));
            reply(done ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("answer")) {
            prompter.queue(words.value(1) == QLatin1String("ok") ? Answer::Ok : Answer::Cancel);
            reply(QStringLiteral("ok"));
        } else if (command == QLatin1String("save")) {
            reply(work.save() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        } else if (command == QLatin1String("asked")) {
            reply(test::askedsince(prompter, &seen));
        } else if (command == QLatin1String("quit")) {
            return 0;
        } else {
            reply(QStringLiteral("unknown"));
        }
    }
    return 0;
}
