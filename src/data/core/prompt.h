#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>

namespace bw {

// Every question and notice the application shows goes through one prompter,
// so that layers without widgets can ask and tests can answer in advance.

enum class Icon { None, Stop, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct Message {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // A box that closes by itself after this long, answering its default
    // button; 0 waits for the user.
    int closeAfterMs = 0;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer ask(const Message &message) = 0;
    // Transient notice: shown without blocking, gone at the next key press or click.
    virtual void notice(const QString &text) = 0;
    // Takes away a notice still shown, when the work it announced is done.
    virtual void clearnotice() {}
};

// The answer a box gives when the user just presses Enter.
Answer defaultAnswer(Buttons buttons);

// Answers from a queue; when the queue is empty, the default button. Keeps
// everything it was asked. Installed by tests and when no screen exists.
class ScriptedPrompter : public Prompter {
public:
    Answer ask(const Message &message) override;
    void notice(const QString &text) override;

    void queue(Answer answer) { m_answers.push_back(answer); }
    void queue(std::initializer_list<Answer> answers);
    const QList<Message> &asked() const { return m_asked; }
    const QStringList &notices() const { return m_notices; }
    bool hasPendingAnswers() const { return !m_answers.empty(); }
    void clear();

private:
    std::deque<Answer> m_answers;
    QList<Message> m_asked;
    QStringList m_notices;
};

namespace prompt {
// Installs the prompter used from now on (not owned); nullptr restores the
// built-in scripted one.
void install(Prompter *prompter);
Prompter &current();
// The prompter installed by install(), or nullptr for the built-in one.
Prompter *installed();

Answer messagebox(const QString &text, const QString &title,
                  Icon icon = Icon::None, Buttons buttons = Buttons::Ok);
// An OK box that closes by itself after `seconds` when nobody answers it.
void closingmessagebox(const QString &text, const QString &title, Icon icon, int seconds);
void notice(const QString &text);
void clearnotice();
} // namespace prompt

// Installs a scripted prompter for the lifetime of the object.
class ScopedScriptedPrompter : public ScriptedPrompter {
public:
    ScopedScriptedPrompter();
    ~ScopedScriptedPrompter() override;
    ScopedScriptedPrompter(const ScopedScriptedPrompter &) = delete;
    ScopedScriptedPrompter &operator=(const ScopedScriptedPrompter &) = delete;

private:
    Prompter *m_previous;
};

} // namespace bw
