#pragma once

// The side of a test helper process (bw_sessionhelper, bw_countryhelper)
// that reads one command a line from standard input and answers each with
// one line. The commands every helper knows:
//
//   answer ok|cancel         the answer to the next question
//   asked                    the texts asked since the last "asked", " | " between
//   quit

#include "data/core/prompt.h"

#include <QString>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace bw::test {

inline void reply(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Runs the commands until "quit" or the end of input; `command` answers a
// helper's own ones (the command, its first word, the rest) and returns
// false for one it does not know.
inline void readcommands(ScriptedPrompter &prompter,
                         const std::function<bool(const QString &, const QString &, const QString &)> &command)
{
    QTextStream in(stdin);
    qsizetype seen = 0;
    for (QString line; in.readLineInto(&line);) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const QString first = line.section(QLatin1Char(' '), 1, 1);
        const QString rest = line.section(QLatin1Char(' '), 2);
        if (name == QLatin1String("quit"))
            return;
        if (name == QLatin1String("answer")) {
            prompter.queue(first == QLatin1String("ok") ? Answer::Ok : Answer::Cancel);
            reply(QStringLiteral("ok"));
        } else if (name == QLatin1String("asked")) {
            QStringList texts;
            for (qsizetype i = seen; i < prompter.asked().size(); ++i)
                texts << prompter.asked()[i].text;
            seen = prompter.asked().size();
            reply(texts.join(QStringLiteral(" | ")));
        } else if (!command(name, first, rest)) {
            reply(QStringLiteral("unknown"));
        }
    }
}

} // namespace bw::test
