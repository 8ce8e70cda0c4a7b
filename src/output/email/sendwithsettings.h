#pragma once

namespace bw::output {

struct EmailSettings;
struct MailMessage;

// Sends with the stored (or asked) password of the settings' account and
// tells the user when it did not go; a refused password is forgotten so
// that the next try asks again. False when not sent or cancelled.
bool sendWithSettings(const EmailSettings &settings, const MailMessage &message);

} // namespace bw::output
