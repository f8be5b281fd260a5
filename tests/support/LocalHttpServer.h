#pragma once

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A web server on this computer for the tests: answers GET requests from a table of paths, 404 for the rest,
// and records the paths asked for. Runs on the test's own thread (the code under test waits in event loops).
class LocalHttpServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    // The address of the server's root, with a trailing slash.
    QString root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    void set(const QString& path, const QByteArray& body, int status = 200) { m_answers[path] = {status, body}; }

    QStringList asked;

private:
    void serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_pending[socket] += socket->readAll();
            const QByteArray& request = m_pending[socket];
            if (!request.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(first.value(1)));
            m_pending.remove(socket);
            asked << path;
            const Answer answer = m_answers.value(path, Answer{404, "not here"});
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) +
                               (answer.status == 200 ? " OK" : " Failed") +
                               "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                               QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QMap<QTcpSocket*, QByteArray> m_pending;
};
