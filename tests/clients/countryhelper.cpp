// Another copy of the countries screen for the tests, saving through the
// screen's own country set. Reads one command a line from standard input
// and answers each with one line (and the commands of helpercommands.h):
//
//   open                     the countries, "ok" or "failed"
//   go <code>                that country's details (its lines made or shown)
//   code <code>              changes the country's code
//   line <kind> <format>     changes the format of the line of that kind
//   save                     "saved" or "not saved"
//   lines                    the lines shown, "code:kind=format" with ";" between

#include "clients/reference/countryset.h"

#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"

#include "shownlines.h"
#include "support/helperconnection.h"
#include "support/helpercommands.h"

#include <QCoreApplication>

using namespace bw;

namespace {
QString outcome(bool ok, const char *yes = "ok", const char *no = "failed")
{
    return QLatin1String(ok ? yes : no);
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
    CountrySet set(ds);
    test::readcommands(prompter, [&](const QString &command, const QString &first, const QString &rest) {
        if (command == QLatin1String("open"))
            test::reply(outcome(set.open()));
        else if (command == QLatin1String("go"))
            test::reply(outcome(set.gocountry(first) && set.showlines()));
        else if (command == QLatin1String("code"))
            test::reply(outcome(set.countries()->setValue(QStringLiteral("ctry_cde"), first)));
        else if (command == QLatin1String("line"))
            test::reply(outcome(set.setformat(first.toLongLong(), rest)));
        else if (command == QLatin1String("save"))
            test::reply(outcome(set.save(), "saved", "not saved"));
        else if (command == QLatin1String("lines"))
            test::reply(test::shownLines(set).join(QLatin1Char(';')));
        else
            return false;
        return true;
    });
    return 0;
}
