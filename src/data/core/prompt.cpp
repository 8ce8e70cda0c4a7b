/*
 * Routes questions and notices to the installed prompter, or to a built-in scripted one when none
 * is installed. The free functions build a Message and pass it to current(), which chooses the
 * target anew on each call. A scripted prompter records the message and answers from its queue,
 * then with default answers once the queue is empty.
 */
#include "prompt.h"

namespace bw {

Answer defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::YesNoCancel:
    case Buttons::YesNo:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    }
    return Answer::Ok;
}

Answer ScriptedPrompter::ask(const Message &message)
{
    m_asked.append(message);
    if (m_answers.empty())
        return defaultAnswer(message.buttons);
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedPrompter::notice(const QString &text)
{
    m_notices.append(text);
}

void ScriptedPrompter::queue(std::initializer_list<Answer> answers)
{
    for (Answer a : answers)
        m_answers.push_back(a);
}

void ScriptedPrompter::clear()
{
    m_answers.clear();
    m_asked.clear();
    m_notices.clear();
}

namespace {
ScriptedPrompter &builtin()
{
    static ScriptedPrompter instance;
    return instance;
}
// Not owned: an installed prompter must stay alive until another one, or nullptr, takes its place.
Prompter *g_prompter = nullptr;
} // namespace

namespace prompt {

void install(Prompter *prompter)
{
    g_prompter = prompter;
}

Prompter *installed()
{
    return g_prompter;
}

Prompter &current()
{
    return g_prompter ? *g_prompter : builtin();
}

Answer messagebox(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    return current().ask(Message{text, title, icon, buttons});
}

void closingmessagebox(const QString &text, const QString &title, Icon icon, int seconds)
{
    // The message carries milliseconds, so 5 seconds are passed on as 5000.
    current().ask(Message{text, title, icon, Buttons::Ok, seconds * 1000});
}

void notice(const QString &text)
{
    current().notice(text);
}

void clearnotice()
{
    current().clearnotice();
}

} // namespace prompt

ScopedScriptedPrompter::ScopedScriptedPrompter()
    : m_previous(prompt::installed())
{
    // The previous prompter was already saved by the initializer above. Nested objects must be
    // destroyed in reverse order, or an outdated pointer is put back.
    prompt::install(this);
}

ScopedScriptedPrompter::~ScopedScriptedPrompter()
{
    prompt::install(m_previous);
}

} // namespace bw
