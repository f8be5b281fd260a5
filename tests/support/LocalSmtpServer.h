/*
 * Plays the server side of SMTP for each accepted connection: it greets, answers each command line
 * in turn, gathers the text after DATA into a Mail appended to `received`, and closes the
 * connection on QUIT. Each socket keeps its own Session in m_sessions, which readyRead fills and
 * which is removed when the socket is destroyed. Commands it does not know are still answered with
 * 250. Tests pass `port()` to the sender and fill `refused` before the sender connects.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

// A mail server on this computer for the tests: speaks enough SMTP for one message per connection (no TLS, no
// login) and records what arrived. Refuses the recipients listed in `refused` with 550. Runs on the test's own
// thread; the sender under test runs on another.
class LocalSmtpServer : public QObject
{
public:
    // One message as the client gave it, with addresses taken from between the angle brackets of
    // MAIL and of each accepted RCPT.
    struct Mail
    {
        QByteArray from;
        QList<QByteArray> to;
        QByteArray data;
    };

    LocalSmtpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return m_server.serverPort(); }

    QList<QByteArray> refused;
    QList<Mail> received;

private:
    struct Session
    {
        // Bytes read but not yet consumed; a partial line or an unfinished DATA section waits here
        // for the next readyRead.
        QByteArray pending;
        Mail mail;
        // True from DATA until the closing dot line; meanwhile the input is searched for the end
        // marker instead of being split into lines.
        bool inData = false;
    };

    void serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::destroyed, this, [this, socket] { m_sessions.remove(socket); });
        socket->write("220 localhost test server\r\n");
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            Session& s = m_sessions[socket];
            s.pending += socket->readAll();
            // Several commands may arrive in one read, so this loop consumes whole units until
            // none is complete.
            for (;;) {
                if (s.inData) {
                    const qsizetype end = s.pending.indexOf("\r\n.\r\n");
                    if (end < 0)
                        return;
                    // Example: with pending "Hi\r\n.\r\nQUIT\r\n", end is 2, data keeps "Hi\r\n"
                    // (end + 2 bytes), and end + 5 = 7 bytes are dropped, leaving "QUIT\r\n" for
                    // the line branch.
                    s.mail.data = s.pending.left(end + 2);
                    s.pending.remove(0, end + 5);
                    s.inData = false;
                    received << s.mail;
                    // Cleared so that a further transaction on the same connection starts from an
                    // empty Mail.
                    s.mail = {};
                    socket->write("250 queued\r\n");
                    continue;
                }
                const qsizetype end = s.pending.indexOf("\r\n");
                if (end < 0)
                    return;
                const QByteArray line = s.pending.left(end);
                s.pending.remove(0, end + 2);
                // Only the first four characters count, and case is ignored, so "mail FROM:<a@b>"
                // matches MAIL.
                const QByteArray verb = line.left(4).toUpper();
                // "RCPT TO:<x@y>" gives "x@y"; a line without brackets has both indexes at -1, so
                // mid(0, -1) returns the whole line.
                const QByteArray address = line.mid(line.indexOf('<') + 1, line.indexOf('>') - line.indexOf('<') - 1);
                if (verb == "EHLO" || verb == "HELO") {
                    socket->write("250-localhost\r\n250 8BITMIME\r\n");
                } else if (verb == "MAIL") {
                    s.mail.from = address;
                    socket->write("250 ok\r\n");
                } else if (verb == "RCPT") {
                    // The bracket-stripped address must equal an entry exactly, byte for byte.
                    if (refused.contains(address)) {
                        socket->write("550 no such mailbox here\r\n");
                    } else {
                        s.mail.to << address;
                        socket->write("250 ok\r\n");
                    }
                } else if (verb == "DATA") {
                    s.inData = true;
                    socket->write("354 go on\r\n");
                } else if (verb == "QUIT") {
                    socket->write("221 bye\r\n");
                    socket->disconnectFromHost();
                    // Anything buffered after QUIT is left unread.
                    return;
                } else {
                    socket->write("250 ok\r\n");
                }
            }
        });
    }

    QMap<QTcpSocket*, Session> m_sessions; // outlives the server, whose sockets remove themselves from it
    QTcpServer m_server;
};
