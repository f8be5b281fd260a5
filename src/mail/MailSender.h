#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

// One e-mail with one attached file, sent through an SMTP server with libcurl. The connection is upgraded to TLS
// when the server offers it, and must be when a login is given (port 465: TLS from the start); the server's
// certificate is checked.
struct MailMessage
{
    QString server;
    int port = 25;
    QString user; // empty: no login
    QString password;
    QString from;
    QString to; // one or more addresses, separated by "," or ";"
    QString subject;
    QString body;
    QString attachment; // path of the file
};

namespace MailSender {

// The addresses of a recipient field; empty when one of them is not an address.
QStringList recipients(const QString& field);
// Sends the message; false with *error (the server's or the connection's own words) when it is not accepted,
// false with an empty *error when *cancel stopped it. Blocks until done: call it off the interface thread.
bool send(const MailMessage& message, QString* error, const std::atomic<bool>* cancel = nullptr);

} // namespace MailSender
