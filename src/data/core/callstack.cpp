/*
 * Keeps a stack of call levels per thread and turns it into the text of the error logs. A
 * CallScope pushes its level when constructed and pops it when destroyed, while mark() moves the
 * line of the top level. The report copies the stack in reverse and adds the source line of each
 * level. Since the stack is thread-local, a report shows only the levels of the thread that asks
 * for it.
 */
#include "callstack.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringBuilder>

#include <vector>

namespace bw {

namespace {
thread_local std::vector<CallLevel> t_levels;

QString labelled(const char *label, const QString &value)
{
    // Every label with its colon and blank takes 18 characters.
    return QString::fromLatin1(label).rightJustified(16) + QStringLiteral(": ") + value
        + QStringLiteral("\r\n");
}

QString sourceLine(const char *file, int line)
{
    // Source text is read when it is still where it was compiled (a
    // developer's machine); elsewhere the level is named without it.
    QFile source(QString::fromLocal8Bit(file));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    int number = 0;
    while (!source.atEnd()) {
        const QByteArray text = source.readLine();
        if (++number == line)
            return QString::fromUtf8(text).trimmed();
    }
    return QString();
}
} // namespace

CallScope::CallScope(const char *procedure, const char *file, int line)
{
    // Only the pointers are stored, so both strings must outlive the scope; the literals that
    // BW_SCOPE() passes do.
    t_levels.push_back(CallLevel{procedure, file, line});
}

CallScope::~CallScope()
{
    t_levels.pop_back();
}

void CallScope::mark(int line)
{
    if (!t_levels.empty())
        t_levels.back().line = line;
}

QList<CallLevel> activeCallLevels()
{
    QList<CallLevel> levels;
    levels.reserve(qsizetype(t_levels.size()));
    for (auto it = t_levels.rbegin(); it != t_levels.rend(); ++it)
        levels.append(*it);
    return levels;
}

const CallLevel *innermostCallLevel() noexcept
{
    // The pointer goes stale once this thread enters or leaves a scope, because the vector may
    // move or drop the element.
    return t_levels.empty() ? nullptr : &t_levels.back();
}

QString callStackText()
{
    const QString program = QCoreApplication::instance()
        ? QCoreApplication::applicationFilePath()
        : QStringLiteral("brindlework");
    const QList<CallLevel> levels = activeCallLevels();
    QString text;
    // Numbers count down from the depth: with three active levels the innermost is printed first
    // as Level 3 and the outermost last as Level 1.
    int level = int(levels.size());
    for (const CallLevel &entry : levels) {
        text += labelled("Level", QString::number(level--))
            % labelled("Program", program)
            % labelled("Mod/Obj Name", QString::fromLatin1(entry.procedure))
            % labelled("Mod/Obj Src File", QFileInfo(QString::fromLocal8Bit(entry.file)).fileName())
            % labelled("Line No", QString::number(entry.line))
            % labelled("Code", sourceLine(entry.file, entry.line))
            % QStringLiteral("\r\n");
    }
    return text;
}

} // namespace bw
