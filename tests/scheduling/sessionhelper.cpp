// Another copy of the sessions screen for the tests, saving through the
// screen's own working set. Reads one command a line from standard input
// and answers each with one line:
//
//   open <session key>       the working copy of that session (0: all)
//   set <field> <text>       changes a field of the working row
//   answer ok|cancel         the answer to the next question
//   save                     "saved" or "not saved"
//   delete                   "deleted" or "not deleted" (Yes to the question)
//   get <field>              the working row's value
//   asked                    the texts asked since the last "asked", " | " between
//   quit
//
// or, without standard input, edits, deletes and appends rows of session and
// sess_time at random for a number of rounds and prints what came of each:
//
//   bw_sessionhelper <connection> soak <process> <rounds> <seed> <session keys,...>
//
// Each line: "edit <table> <key> <field> <value> <read value> saved|cancelled|reported <asked>"
// (read value "-" for empty), "append <table> <key> <value>", "delete <table> <key>
// deleted|reported", "silent" for a save that neither saved nor said why.

#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "scheduling/sessions/sessionworkset.h"
#include "scheduling/timeentries/timeentryset.h"

#include "support/helperconnection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>

using namespace bw;

namespace {

void reply(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int interactive(SessionWorkSet &work, ScriptedPrompter &prompter)
{
    QTextStream in(stdin);
    qsizetype seen = 0;
    for (QString line; in.readLineInto(&line);) {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString first = line.section(QLatin1Char(' '), 1, 1);
        const QString rest = line.section(QLatin1Char(' '), 2);
        if (command == QLatin1String("open")) {
            reply(work.open() && work.getsessions(first.toLongLong(), false) && work.hasCurrent()
                      ? QStringLiteral("ok")
                      : QStringLiteral("failed"));
        } else if (command == QLatin1String("set")) {
            reply(work.work()->setValue(first, rest) ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("answer")) {
            prompter.queue(first == QLatin1String("ok") ? Answer::Ok : Answer::Cancel);
            reply(QStringLiteral("ok"));
        } else if (command == QLatin1String("save")) {
            reply(work.savecurrent() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        } else if (command == QLatin1String("delete")) {
            prompter.queue(Answer::Yes);
            reply(work.deletecurrent() ? QStringLiteral("deleted") : QStringLiteral("not deleted"));
        } else if (command == QLatin1String("get")) {
            reply(work.work()->value(first).toString());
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

// One copy of many saving, deleting and appending on the same few rows.
class Soak {
public:
    Soak(SessionWorkSet &work, ScriptedPrompter &prompter, int process, quint32 seed, const QList<qint64> &keys)
        : m_work(work), m_entries(work.datasession()), m_prompter(prompter), m_process(process), m_random(seed),
          m_keys(keys)
    {
    }

    int run(int rounds)
    {
        if (!m_work.open())
            return 3;
        for (m_round = 0; m_round < rounds; ++m_round) {
            const int pick = int(m_random.bounded(100));
            if (pick < 50)
                editSession();
            else if (pick < 70)
                editEntry();
            else if (pick < 80)
                appendSession();
            else if (pick < 90)
                appendEntry();
            else
                deleteSomething();
        }
        return m_silent ? 7 : 0;
    }

private:
    QString value() const { return QStringLiteral("p%1r%2").arg(m_process).arg(m_round); }
    qint64 anyKey() { return m_keys[int(m_random.bounded(quint32(m_keys.size())))]; }

    // What a save came to: saved (every question answered OK), cancelled
    // (a question answered Cancel), or reported (a message said why not).
    QString outcome(bool saved)
    {
        int questions = 0;
        for (const Message &m : m_prompter.asked())
            questions += m.buttons == Buttons::OkCancel;
        if (!saved) {
            if (m_prompter.asked().size() == questions) {
                m_silent = true;
                reply(QStringLiteral("silent"));
            }
            return QStringLiteral("reported %1").arg(questions);
        }
        // The answers were taken in order: a Cancel among the first
        // `questions` answers discarded the change.
        return m_given.mid(0, questions).contains(Answer::Cancel) ? QStringLiteral("cancelled %1").arg(questions)
                                              : QStringLiteral("saved %1").arg(questions);
    }
    // Questions are answered OK or Cancel at random, in this order.
    void queueAnswers()
    {
        m_prompter.clear();
        m_given.clear();
        for (int i = 0; i < 8; ++i) {
            const Answer a = m_random.bounded(4) == 0 ? Answer::Cancel : Answer::Ok;
            m_given << a;
            m_prompter.queue(a);
        }
    }

    void editSession()
    {
        static const char *fields[] = {"sess_dsc", "sess_txt", "post_txt"};
        const qint64 key = anyKey();
        const QString field = QLatin1String(fields[m_random.bounded(3)]);
        if (!m_work.getsessions(key, false) || !m_work.hasCurrent())
            return; // deleted meanwhile
        Cursor *w = m_work.work();
        const QString read = w->value(field).toString();
        w->setValue(field, value());
        queueAnswers();
        const bool saved = m_work.savecurrent();
        reply(QStringLiteral("edit session %1 %2 %3 %4 %5").arg(key).arg(field, value(), orDash(read), outcome(saved)));
    }

    Cursor *entryOf(qint64 session)
    {
        m_entries.restrict(session);
        Cursor *c = m_entries.entries();
        if (!c || !c->refresh() || c->count() == 0)
            return nullptr;
        c->goIndex(int(m_random.bounded(quint32(c->count()))));
        return c;
    }

    void editEntry()
    {
        const qint64 session = anyKey();
        Cursor *c = entryOf(session);
        if (!c || !c->hasRow() || c->isDeleted())
            return;
        const qint64 key = c->value(QStringLiteral("sesst_pk")).toLongLong();
        const QString read = c->value(QStringLiteral("time_dsc")).toString();
        c->setValue(QStringLiteral("time_dsc"), value());
        queueAnswers();
        const bool saved = dalmupdate(m_work.datasession(), false, false, QStringLiteral("sess_time"));
        const QString result = outcome(saved);
        if (!saved)
            c->revert(false);
        reply(QStringLiteral("edit sess_time %1 time_dsc %2 %3 %4").arg(key).arg(value(), orDash(read), result));
    }

    void appendSession()
    {
        if (!m_work.getsessions(anyKey(), false) || !m_work.hasCurrent())
            return;
        const qint64 artist = m_work.work()->value(QStringLiteral("artist_fk")).toLongLong();
        const qint64 type = m_work.work()->value(QStringLiteral("sesstyp_fk")).toLongLong();
        queueAnswers();
        if (!m_work.addsession(true, artist, QDate::currentDate()))
            return;
        m_work.work()->setValue(QStringLiteral("sesstyp_fk"), type);
        m_work.work()->setValue(QStringLiteral("sess_dsc"), value());
        if (m_work.savecurrent())
            reply(QStringLiteral("append session %1 %2").arg(m_work.currentKey()).arg(value()));
        else
            m_work.revertcurrent();
    }

    void appendEntry()
    {
        const qint64 session = anyKey();
        m_entries.restrict(session);
        Cursor *c = m_entries.entries();
        // As the time page adds an entry: its session, billable, no preset.
        TimeEntrySet::SessionValues values;
        values.key = session;
        if (!c || !m_entries.addentry(true, values))
            return;
        const qint64 key = c->value(QStringLiteral("sesst_pk")).toLongLong(); // reserved by append()
        c->setValue(QStringLiteral("time_dsc"), value());
        queueAnswers();
        if (dalmupdate(m_work.datasession(), false, false, QStringLiteral("sess_time")))
            reply(QStringLiteral("append sess_time %1 %2").arg(key).arg(value()));
        else
            c->revert(false); // the session was deleted meanwhile: refused and told
    }

    // Deletes a session or a time entry one of the copies appended; the
    // shared rows stay for the others to edit.
    void deleteSomething()
    {
        const qint64 session = anyKey();
        Cursor *c = entryOf(session);
        if (!c || c->value(QStringLiteral("time_dsc")).toString().isEmpty())
            return;
        const qint64 key = c->value(QStringLiteral("sesst_pk")).toLongLong();
        queueAnswers();
        c->deleteRow();
        const bool saved = dalmupdate(m_work.datasession(), false, false, QStringLiteral("sess_time"));
        if (!saved)
            c->revert(false);
        reply(QStringLiteral("delete sess_time %1 %2").arg(key).arg(saved ? QStringLiteral("deleted")
                                                                        : QStringLiteral("reported")));
    }

    static QString orDash(const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; }

    SessionWorkSet &m_work;
    TimeEntrySet m_entries;
    ScriptedPrompter &m_prompter;
    int m_process;
    QRandomGenerator m_random;
    QList<qint64> m_keys;
    QList<Answer> m_given;
    int m_round = 0;
    bool m_silent = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    test::useConnection(args[1]);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    SessionWorkSet work(ds);
    if (args.size() == 2)
        return interactive(work, prompter);
    if (args.size() == 7 && args[2] == QLatin1String("soak")) {
        QList<qint64> keys;
        for (const QString &k : args[6].split(QLatin1Char(',')))
            keys << k.toLongLong();
        Soak soak(work, prompter, args[3].toInt(), args[5].toUInt(), keys);
        return soak.run(args[4].toInt());
    }
    return 2;
}
