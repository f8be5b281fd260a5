#pragma once

#include "MailSender.h"

// The SMTP account of this workstation, remembered in the machine-local "extra.ini" (section "mail": server,
// port, sender, user). The password is never stored.
namespace MailAccount {

// The message with the remembered account filled in (port 25 when none is remembered).
MailMessage load(const QString& extraIniPath);
bool store(const QString& extraIniPath, const MailMessage& account, QString* error);

} // namespace MailAccount
