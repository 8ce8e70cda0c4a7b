/*
 * Exports the one C symbol the program looks up after loading the module. It returns a static
 * table, so the pointer stays valid while the module is loaded; its entries follow the member
 * order of Table.
 */
#include "output/email/mailparts.h"

#include "output/email/mimemessage.h"

namespace bw::output::mailparts {
void send(Transfer &transfer);
KeyringOutcome keyring(KeyringJob job, const QString &service, const QString &key, const QString &password,
                       int timeoutMs);
} // namespace bw::output::mailparts

extern "C" __attribute__((visibility("default"))) const bw::output::mailparts::Table *bw_mail_parts()
{
    using namespace bw::output;
    static const mailparts::Table table{&buildMimeMessage, &mailparts::send, &mailparts::keyring};
    return &table;
}
