#pragma once

// The commands every helper copy of a screen answers about questions:
//   answer ok|cancel   the answer to the next question
//   asked              the texts asked since the last "asked", " | " between

#include "data/core/prompt.h"

#include <QString>
#include <QStringList>

namespace bw::test {

class HelperPrompts {
public:
    explicit HelperPrompts(ScriptedPrompter &prompter) : m_prompter(prompter) {}

    // Handles the command when it is one of these, setting `reply`.
    bool handle(const QString &command, const QString &first, QString *reply)
    {
        if (command == QLatin1String("answer")) {
            m_prompter.queue(first == QLatin1String("ok") ? Answer::Ok : Answer::Cancel);
            *reply = QStringLiteral("ok");
            return true;
        }
        if (command == QLatin1String("asked")) {
            QStringList texts;
            for (qsizetype i = m_seen; i < m_prompter.asked().size(); ++i)
                texts << m_prompter.asked()[i].text;
            m_seen = m_prompter.asked().size();
            *reply = texts.join(QStringLiteral(" | "));
            return true;
        }
        return false;
    }

private:
    ScriptedPrompter &m_prompter;
    qsizetype m_seen = 0;
};

} // namespace bw::test
