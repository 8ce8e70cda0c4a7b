// Another copy of the countries screen for the tests, saving through the
// screen's own country set. Reads one command a line from standard input
// and answers each with one line:
//
//   open                     the countries, "ok" or "failed"
//   go <code>                that country's details (its lines made or shown)
//   code <code>              changes the country's code
//   line <kind> <format>     changes the format of the line of that kind
//   answer ok|cancel         the answer to the next question
//   save                     "saved" or "not saved"
//   lines                    the lines shown, "code:kind=format" with ";" between
//   asked                    the texts asked since the last "asked", " | " between
//   quit

#include "clients/reference/countryset.h"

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

bool go(CountrySet &set, const QString &code)
{
    Cursor *c = set.countries();
    for (int i = 0; i < c->count(); ++i)
        if (c->valueAt(i, c->fieldIndex(QStringLiteral("ctry_cde"))).toString().trimmed() == code)
            return c->goIndex(i) && set.showlines();
    return false;
}

bool line(CountrySet &set, qint64 kind, const QString &format)
{
    Cursor *l = set.lines();
    for (int i = 0; i < l->count(); ++i)
        if (l->valueAt(i, l->fieldIndex(QStringLiteral("cfgfld_fk"))).toLongLong() == kind)
            return l->goIndex(i) && l->setValue(QStringLiteral("cfgfmt_dsc"), format);
    return false;
}

QString lines(CountrySet &set)
{
    QStringList out;
    Cursor *l = set.lines();
    for (int i = 0; i < l->count(); ++i)
        out << QStringLiteral("%1:%2=%3")
                   .arg(l->valueAt(i, l->fieldIndex(QStringLiteral("ctry_cde"))).toString().trimmed())
                   .arg(l->valueAt(i, l->fieldIndex(QStringLiteral("cfgfld_fk"))).toLongLong())
                   .arg(l->valueAt(i, l->fieldIndex(QStringLiteral("cfgfmt_dsc"))).toString().trimmed());
    return out.join(QLatin1Char(';'));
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
    QTextStream in(stdin);
    qsizetype seen = 0;
    for (QString text; in.readLineInto(&text);) {
        const QString command = text.section(QLatin1Char(' '), 0, 0);
        const QString first = text.section(QLatin1Char(' '), 1, 1);
        const QString rest = text.section(QLatin1Char(' '), 2);
        if (command == QLatin1String("open")) {
            reply(set.open() ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("go")) {
            reply(go(set, first) ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("code")) {
            reply(set.countries()->setValue(QStringLiteral("ctry_cde"), first) ? QStringLiteral("ok")
                                                                               : QStringLiteral("failed"));
        } else if (command == QLatin1String("line")) {
            reply(line(set, first.toLongLong(), rest) ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("answer")) {
            prompter.queue(first == QLatin1String("ok") ? Answer::Ok : Answer::Cancel);
            reply(QStringLiteral("ok"));
        } else if (command == QLatin1String("save")) {
            reply(set.save() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        } else if (command == QLatin1String("lines")) {
            reply(lines(set));
        } else if (command == QLatin1String("asked")) {
            QStringList texts;
            for (qsizetype i = seen; i < prompter.asked().size(); ++i)
                texts << prompter.asked()[i].text;
            seen = prompter.asked().size();
            reply(texts.join(QStringLiteral(" | ")));
        } else if (command == QLatin1String("quit")) {
            break;
        } else {
            reply(QStringLiteral("unknown"));
        }
    }
    return 0;
}
