#pragma once

#include <QString>

// The checks that decide the address book's e-mail and SMS icons and guard the messaging commands. Neither is
// applied when a contact is saved.
namespace ContactChecks {

// What cleanedNumber() answers for a number too short to be dialled.
inline const QString InvalidNumber = QStringLiteral("neplatne cislo");

// An address the mail program can take: one "@" with a non-empty name before it and a domain of at least five
// characters after it that holds a "." followed by at least two characters; both parts only of the letters
// A-Z and a-z, the digits, "_", "-" and ".".
bool isUsableEmail(const QString& email);

// The number trimmed of blanks and control characters at both ends, without any backslash, slash or blank;
// InvalidNumber when fewer than nine characters are left. Nothing else is checked.
QString cleanedNumber(const QString& phone);
bool isUsableNumber(const QString& phone);

} // namespace ContactChecks
