/*
 * Starts several helper processes on the same rows of one store, waits for them, and compares what
 * they printed with what the store then holds. runSoak does this in one call: it sorts the printed
 * lines into edits, appends and deletions, asks the store for the final values, and returns
 * tallies and problems in a SoakResult. The check rests on the helper's line format and on its
 * values, which name process and round as in p3r17, so both sides must change together. The store
 * is queried after the last wait, when the values no longer move.
 */
#pragma once

// Eight copies of the sessions screen (bw_sessionhelper soak) editing,
// deleting and appending the same rows of session and sess_time at once,
// and the check of what came of it: every change stored, merged or told to
// the copy that made it. Used by the test suite (few rounds) and bench/
// (many).

#include "data/store/store.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStringList>

#include <memory>

namespace bw::test {

// A caller judges by problems; the counters tell how much was exercised. reported takes in refused
// edits and refused deletions, and appended counts rows of both tables.
struct SoakResult {
    QStringList problems; // empty: nothing lost, nothing silent
    int saved = 0, cancelled = 0, reported = 0, appended = 0, deleted = 0;
};

// Starts `copies` soak processes of `helper` on `keys` (sessions with one
// time entry each at least) and checks the store afterwards.
inline SoakResult runSoak(const QString &helper, const QString &connection, Store &store, const QList<qint64> &keys,
                          int copies, int rounds)
{
    SoakResult result;
    QStringList keyList;
    for (qint64 k : keys)
        keyList << QString::number(k);
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < copies; ++i) {
        // All copies start before the first is waited for, so that they run at the same time.
        // Process numbers from 1 keep their values apart, and the fixed seeds repeat the random
        // picks, though not the interleaving.
        auto p = std::make_unique<QProcess>();
        p->start(helper, {connection, QStringLiteral("soak"), QString::number(i + 1), QString::number(rounds),
                          QString::number(1000 + i), keyList.join(QLatin1Char(','))});
        running.push_back(std::move(p));
    }
    QStringList lines;
    for (auto &p : running) {
        // Up to an hour is allowed per copy. The helper exits with 7 after a silent save and with
        // 3 if its screen did not open, so both end up here.
        if (!p->waitForFinished(3600000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            result.problems << QStringLiteral("a copy ended with %1: %2")
                                   .arg(p->exitCode())
                                   .arg(QString::fromUtf8(p->readAllStandardError()).left(500));
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                lines << QString::fromUtf8(line.trimmed());
    }

    // What each copy was told, per stored value of a field.
    struct Edit {
        QString value, read, outcome;
        int asked = 0;
    };
    QHash<QString, QList<Edit>> edits; // "table key field"
    QHash<QString, QString> appendedEntries; // key -> time_dsc
    QList<qint64> appendedSessions;
    QSet<qint64> deletedEntries;
    for (const QString &line : lines) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w.value(0) == QLatin1String("silent")) {
            result.problems << QStringLiteral("a save neither saved nor said why");
        } else if (w.value(0) == QLatin1String("edit") && w.size() == 8) {
            // For example "edit session 12 sess_dsc p1r4 p2r3 saved 1": value p1r4, read p2r3,
            // outcome saved, one question. A read value with a space in it would give more than
            // eight words and count as an unexpected line.
            Edit e{w[4], w[5] == QLatin1String("-") ? QString() : w[5], w[6], w[7].toInt()};
            edits[w[1] + u' ' + w[2] + u' ' + w[3]] << e;
            result.saved += e.outcome == QLatin1String("saved");
            result.cancelled += e.outcome == QLatin1String("cancelled");
            result.reported += e.outcome == QLatin1String("reported");
        } else if (w.value(0) == QLatin1String("append") && w.size() == 4) {
            ++result.appended;
            if (w[1] == QLatin1String("session"))
                appendedSessions << w[2].toLongLong();
            else
                appendedEntries.insert(w[2], w[3]);
        } else if (w.value(0) == QLatin1String("delete") && w.size() == 4) {
            if (w[3] == QLatin1String("deleted")) {
                ++result.deleted;
                // The helper deletes time entries but no sessions, so the key alone identifies the
                // row.
                deletedEntries.insert(w[2].toLongLong());
            } else {
                ++result.reported;
            }
        } else {
            result.problems << QStringLiteral("unexpected line: ") + line;
        }
    }

    // An empty text may mean an empty field or a missing row; live tells the two apart. Names go
    // into the SQL as text, and just the key is bound.
    auto stored = [&](const QString &table, const QString &key, const QString &field, bool *live) {
        const QString pk = table == QLatin1String("session") ? QStringLiteral("session_pk") : QStringLiteral("sesst_pk");
        const QueryResult r = store.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(field, table, pk),
                                           {key.toLongLong()});
        *live = !r.rows.isEmpty();
        return r.rows.isEmpty() ? QString() : r.rows[0].value(0).toString().trimmed();
    };
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        const QStringList k = it.key().split(QLatin1Char(' '));
        if (k[0] == QLatin1String("sess_time") && deletedEntries.contains(k[1].toLongLong()))
            continue;
        bool live = false;
        const QString last = stored(k[0], k[1], k[2], &live);
        if (!live) {
            result.problems << QStringLiteral("%1 %2 is gone, and no copy deleted it").arg(k[0], k[1]);
            continue;
        }
        for (const Edit &e : *it) {
            if (e.outcome != QLatin1String("saved")) {
                if (e.value == last)
                    result.problems << QStringLiteral("%1: %2 was stored though its copy was told it was not")
                                           .arg(it.key(), e.value);
                continue;
            }
            if (e.value == last)
                continue;
            // Replaced: by a copy that had read it, or that was asked first.
            bool seen = false;
            // Lines are gathered copy by copy and carry no common time, so the search covers all
            // edits of the field. If p1r4 was replaced, a saved edit that had read p1r4 accounts
            // for it.
            for (const Edit &later : *it)
                seen = seen || (later.outcome == QLatin1String("saved") && (later.read == e.value || later.asked > 0));
            if (!seen)
                result.problems << QStringLiteral("%1: %2 was saved and then overwritten unseen (now %3)")
                                       .arg(it.key(), e.value, last);
        }
    }
    for (qint64 key : appendedSessions)
        if (store.select(QStringLiteral("SELECT 1 FROM session WHERE session_pk = ?"), {key}).rows.isEmpty())
            result.problems << QStringLiteral("appended session %1 is missing").arg(key);
    for (auto it = appendedEntries.cbegin(); it != appendedEntries.cend(); ++it) {
        const bool live = !store.select(QStringLiteral("SELECT 1 FROM sess_time WHERE sesst_pk = ?"), {it.key().toLongLong()})
                               .rows.isEmpty();
        // Equal means wrong either way: live though deleted, or missing though nobody deleted it.
        if (live == deletedEntries.contains(it.key().toLongLong()))
            result.problems << QStringLiteral("appended time entry %1 is %2").arg(it.key(), live ? "still there" : "missing");
    }
    if (store.settings().backend == StoreSettings::Backend::SQLite) {
        // SQLite answers with a single row "ok" when it finds nothing wrong.
        const QueryResult check = store.select(QStringLiteral("PRAGMA integrity_check"));
        if (check.rows.value(0).value(0).toString() != QLatin1String("ok"))
            result.problems << QStringLiteral("integrity check: ") + check.rows.value(0).value(0).toString();
    }
    return result;
}

} // namespace bw::test
