#pragma once

namespace bw::output {

struct MailMessage;

// Hands a message to the desktop's mail program (xdg-email) with its
// attachments, for studios without SMTP settings. False with a message
// when the program cannot be started.
bool handToDesktopMail(const MailMessage &message);

} // namespace bw::output
