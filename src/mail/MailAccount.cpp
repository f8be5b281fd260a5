/*
 * Reads and writes this workstation's mail account in the "mail" section of extra.ini through
 * IniFile. load fills server, port, sender and user into an otherwise default MailMessage. store
 * makes the file owner-only before rewriting those four keys.
 */
#include "MailAccount.h"

#include "IniFile.h"
#include "OwnerOnlyFile.h"

namespace MailAccount {

namespace {
const QString Section = QStringLiteral("mail");
}

MailMessage load(const QString& extraIniPath)
{
    MailMessage account;
    IniFile ini;
    // A file that cannot be loaded gives the defaults: empty server, sender and user, and port 25.
    if (!ini.load(extraIniPath))
        return account;
    account.server = ini.value(Section, QStringLiteral("server"));
    account.port = ini.intValue(Section, QStringLiteral("port"), 25);
    // A remembered port outside 1..65535 falls back to 25.
    if (account.port < 1 || account.port > 65535)
        account.port = 25;
    account.from = ini.value(Section, QStringLiteral("from"));
    account.user = ini.value(Section, QStringLiteral("user"));
    return account;
}

bool store(const QString& extraIniPath, const MailMessage& account, QString* error)
{
    // extra.ini may hold the remembered login: it stays readable by its owner only.
    if (!makeOwnerOnly(extraIniPath, error))
        return false;
    return IniFile::modify(
        extraIniPath,
        [&](IniFile& ini) {
            // Server and sender are trimmed on the way in; the user name is kept exactly as typed.
            ini.setValue(Section, QStringLiteral("server"), account.server.trimmed());
            ini.setInt(Section, QStringLiteral("port"), account.port);
            ini.setValue(Section, QStringLiteral("from"), account.from.trimmed());
            ini.setValue(Section, QStringLiteral("user"), account.user);
        },
        error);
}

} // namespace MailAccount
