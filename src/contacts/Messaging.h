#pragma once

#include <QString>
#include <QStringList>

// E-mail and SMS to a contact. Neither sends anything itself: the e-mail goes to the desktop's mail program as
// a mail link, the SMS to the separate SMS module next to the program.
namespace Messaging {

// "mailto:" and the address, with no subject or body of its own.
QString mailLink(const QString& email);

// Whether the SMS function is there: "textiro" or "textiro3" (with or without ".exe") in the program folder.
bool smsAvailable(const QString& programFolder);
// The module that is started: "textiro3" or "textiro3.exe" in the program folder; empty when neither is there.
QString smsModule(const QString& programFolder);
// The module's five arguments, each passed on its own, so a number or a name with a double quote or a blank in
// it reaches the module as one argument.
QStringList smsArguments(const QString& phone, const QString& firm);

} // namespace Messaging
