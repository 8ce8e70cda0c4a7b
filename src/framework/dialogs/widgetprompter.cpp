/*
 * Turns messages into Qt message boxes and the pressed button back into an Answer. ask() builds
 * the box, runs it modally and translates its result; the small mapping functions keep Qt's button
 * and icon values out of the callers' sight. Notices take a separate path to the TransientNotice
 * window and do not wait for the user.
 */
#include "widgetprompter.h"

#include "transientnotice.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace bw {

namespace {

QMessageBox::Icon iconOf(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Stop:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    }
    // Reached by a value that has no case above; the box then shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton standardOf(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

} // namespace

QMessageBox *WidgetPrompter::buildBox(const Message &message, QWidget *parent)
{
    QString text = message.text;
    // CR LF pairs become single line feeds; a lone CR stays as it is.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    auto *box = new QMessageBox(iconOf(message.icon), message.title, text,
                                buttonsOf(message.buttons), parent);
    // The timer below uses the same default answer, so pressing Enter at once and letting the time
    // run out give the same result.
    box->setDefaultButton(standardOf(defaultAnswer(message.buttons)));
    // With Qt's automatic format, a message that looks like markup would be rendered instead of
    // shown as written.
    box->setTextFormat(Qt::PlainText);
    // Zero or less leaves the box open until the user answers.
    if (message.closeAfterMs > 0) {
        // Unanswered, the box answers for itself with its default button.
        auto *timer = new QTimer(box);
        timer->setObjectName(QStringLiteral("closeTimer"));
        timer->setSingleShot(true);
        timer->setInterval(message.closeAfterMs);
        const int answer = standardOf(defaultAnswer(message.buttons));
        // done() ends exec() with the button's value, which answerOf() then reads like a click.
        // The box is both the timer's parent and the connection's context, so neither outlives it.
        QObject::connect(timer, &QTimer::timeout, box, [box, answer] { box->done(answer); });
        // Counting starts when the box is built, not when it is shown.
        timer->start();
    }
    return box;
}

Answer WidgetPrompter::answerOf(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // A result that matches no button above counts as a cancel.
    default:
        return Answer::Cancel;
    }
}

Answer WidgetPrompter::ask(const Message &message)
{
    // Deletes the box on return instead of leaving it to its parent window.
    std::unique_ptr<QMessageBox> box(buildBox(message, QApplication::activeWindow()));
    return answerOf(box->exec());
}

void WidgetPrompter::notice(const QString &text)
{
    TransientNotice::display(text);
}

void WidgetPrompter::clearnotice()
{
    TransientNotice::clear();
}

} // namespace bw
