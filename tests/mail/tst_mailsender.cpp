/*
 * Tests MailSender and MailAccount against a LocalSmtpServer that runs in the test's own thread.
 * sendNow runs each send on a worker thread while the test thread keeps handling events, so the
 * server can answer; the checks then read what the server recorded in its received list. The tests
 * cover parsing of the recipient field, a full message with an encoded subject and a base64
 * attachment, three failures (a refused recipient, a closed port, a missing file), header
 * injection and subject splitting, refusing a login without encryption, and storing an account
 * without its password.
 */
#include "LocalSmtpServer.h"
#include "MailAccount.h"
#include "MailSender.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Sends on a worker thread while this one serves the local mail server.
bool sendNow(const MailMessage& message, QString* error)
{
    bool sent = false;
    // The lambda captures sent and error by reference; they stay valid because the loop below
    // waits for the thread to finish before the function returns.
    QThread* thread = QThread::create([&] { sent = MailSender::send(message, error); });
    thread->start();
    // wait(10) returns false while the worker still runs; handling events in between lets the
    // server's sockets on this thread reply, otherwise the worker would wait on a server that
    // never answers.
    while (!thread->wait(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    delete thread;
    // One more pass handles events the server still has queued after the worker ended, such as the
    // closing connection, before the caller reads server.received.
    QCoreApplication::processEvents();
    return sent;
}

// A message from the counter to the recipients, through the local server.
MailMessage toLocalServer(const LocalSmtpServer& server, const QString& to)
{
    MailMessage message;
    // Loopback address plus the port the local server listens on.
    message.server = QStringLiteral("127.0.0.1");
    message.port = server.port();
    message.from = QStringLiteral("pult@pujcovna.cz");
    message.to = to;
    return message;
}

// The decoded body of the MIME part that carries the named file.
QByteArray attachedFile(const QByteArray& data, const QByteArray& name)
{
    // Finds the part by its quoted filename parameter; an absent name gives an empty result, so
    // the comparison fails instead of reading past the data.
    const qsizetype header = data.indexOf("filename=\"" + name + "\"");
    if (header < 0)
        return {};
    // The part body starts after the blank line that ends the part's headers.
    const qsizetype start = data.indexOf("\r\n\r\n", header) + 4;
    // It ends at the next line break followed by boundary dashes.
    const qsizetype end = data.indexOf("\r\n--", start);
    // The base64 text is split into lines, so line breaks are removed before decoding.
    return QByteArray::fromBase64(data.mid(start, end - start).replace("\r\n", ""));
}

} // namespace

class TestMailSender : public QObject
{
    Q_OBJECT
private slots:
    void recipients_data();
    void recipients();
    void sendsWithAttachment();
    void refusals();
    void headersStayHeaders();
    void accountRemembered();
};

void TestMailSender::recipients_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one") << "jan@example.cz" << QStringList{"jan@example.cz"};
    // Both ';' and ',' separate addresses, and blanks around them are dropped.
    QTest::newRow("two") << " a@x.cz; b@y.cz ," << QStringList{"a@x.cz", "b@y.cz"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no at") << "jan.example.cz" << QStringList{};
    // One invalid address rejects the whole field, not just itself.
    QTest::newRow("one bad") << "a@x.cz; nobody" << QStringList{};
    // A line break inside the field must reject it, so no extra header can ride in with an
    // address.
    QTest::newRow("header injection") << "a@x.cz\r\nBcc: c@z.cz" << QStringList{};
}

void TestMailSender::recipients()
{
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    QCOMPARE(MailSender::recipients(field), expected);
}

// The envelope, the headers (a Czech subject encoded), the text and the attached file arrive whole.
void TestMailSender::sendsWithAttachment()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("zápůjční list.pdf"));
    // char(i * 7) runs through every byte value (7 shares no factor with 256), including CR, LF
    // and zero, so the attachment is true binary and its 20000 bytes span many base64 lines.
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; i < 20000; ++i)
        bytes += char(i * 7);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    LocalSmtpServer server;
    MailMessage message = toLocalServer(server, QStringLiteral("novak@example.cz; jana@example.cz"));
    message.subject = QStringLiteral("Vrtačka – zápůjční list");
    // A line holding only "." would end SMTP DATA early, so the text and attachment arriving whole
    // shows it was escaped.
    message.body = QStringLiteral("Dobrý den,\nv příloze posíláme list.\n.\nS pozdravem");
    message.attachment = pdf;
    QString error;
    QVERIFY2(sendNow(message, &error), qPrintable(error));
    QCOMPARE(server.received.size(), 1);
    const LocalSmtpServer::Mail& mail = server.received.first();
    QCOMPARE(mail.from, QByteArray("pult@pujcovna.cz"));
    // The envelope keeps both recipients in the order written.
    QCOMPARE(mail.to, (QList<QByteArray>{"novak@example.cz", "jana@example.cz"}));
    // This subject is short enough to be one B-encoded word of its whole UTF-8 text.
    QVERIFY(mail.data.contains("Subject: =?UTF-8?B?" + message.subject.toUtf8().toBase64() + "?="));
    QVERIFY(mail.data.contains("To: novak@example.cz, jana@example.cz"));
    QVERIFY(mail.data.contains("From: <pult@pujcovna.cz>"));
    // The filename parameter is searched as raw UTF-8 of the accented name.
    QCOMPARE(attachedFile(mail.data, QFileInfo(pdf).fileName().toUtf8()), bytes);
    // "ý" is C3 BD in UTF-8, so the text part must be quoted-printable.
    QVERIFY(mail.data.contains("Dobr=C3=BD den"));
}

// A refused recipient, a server that is not there and a missing file: not sent, with the reason.
void TestMailSender::refusals()
{
    LocalSmtpServer server;
    // The server answers RCPT for this address with a refusal, and the error must say so.
    server.refused << "nikdo@example.cz";
    MailMessage message = toLocalServer(server, QStringLiteral("nikdo@example.cz"));
    message.subject = QStringLiteral("x");
    QString error;
    QVERIFY(!sendNow(message, &error));
    QVERIFY2(error.contains(QStringLiteral("550")) || error.contains(QStringLiteral("RCPT")), qPrintable(error));
    QVERIFY(server.received.isEmpty());

    // Listening on a free port and closing it again gives a port where connecting is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    message.port = closed.serverPort();
    closed.close();
    error.clear();
    QVERIFY(!sendNow(message, &error));
    QVERIFY(!error.isEmpty());

    message.port = server.port();
    message.to = QStringLiteral("jan@example.cz");
    // A missing attachment must fail the send with a reason, and nothing may be delivered.
    message.attachment = QStringLiteral("/no/such/file.pdf");
    error.clear();
    QVERIFY(!sendNow(message, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(server.received.isEmpty());
}

// A subject cannot add header lines, a long one is cut into encoded words of at most 75 characters, and a
// login is never sent to a server that offers no encryption.
void TestMailSender::headersStayHeaders()
{
    LocalSmtpServer server;
    MailMessage message = toLocalServer(server, QStringLiteral("jan@example.cz"));
    // A line break plus Bcc inside the subject, then 60 copies of a two-byte UTF-8 character, too
    // long for one encoded word.
    message.subject = QStringLiteral("Vrtačka\r\nBcc: skryty@example.cz ") + QString(60, QChar(0x17E));
    QString error;
    QVERIFY2(sendNow(message, &error), qPrintable(error));
    QCOMPARE(server.received.size(), 1);
    const QByteArray data = server.received.first().data;
    QCOMPARE(server.received.first().to, QList<QByteArray>{"jan@example.cz"});
    // The line break must not reach the message raw and start a Bcc header.
    QVERIFY(!data.contains("\r\nBcc:"));
    const QByteArray headers = data.left(data.indexOf("\r\n\r\n"));
    const qsizetype at = headers.indexOf("Subject: ");
    QVERIFY(at >= 0);
    // 9 is the length of "Subject: "; only the first header line is taken, so every encoded word
    // must sit on it.
    const QByteArray subject = headers.mid(at + 9, headers.indexOf("\r\n", at) - at - 9);
    QString decoded;
    for (const QByteArray& word : subject.split(' ')) {
        QVERIFY2(word.size() <= 75 && word.startsWith("=?UTF-8?B?") && word.endsWith("?="), word.constData());
        // 10 and 12 strip "=?UTF-8?B?" at the front and that plus "?=" in total.
        decoded += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
    }
    // The decoded words must rebuild the exact subject, line break included, so it was carried
    // encoded.
    QCOMPARE(decoded, message.subject);

    // With credentials set, the local server offers no encryption, so the send must fail and the
    // received count stays at one.
    message.user = QStringLiteral("pult");
    message.password = QStringLiteral("tajné");
    error.clear();
    QVERIFY(!sendNow(message, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(server.received.size(), 1);
}

// The account is remembered without its password.
void TestMailSender::accountRemembered()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("extra.ini"));
    // A file that does not exist yet loads with port 25.
    QCOMPARE(MailAccount::load(ini).port, 25);
    MailMessage account;
    account.server = QStringLiteral("smtp.example.cz");
    account.port = 587;
    account.from = QStringLiteral("pult@pujcovna.cz");
    account.user = QStringLiteral("pult");
    account.password = QStringLiteral("tajné");
    QString error;
    QVERIFY2(MailAccount::store(ini, account, &error), qPrintable(error));
    const MailMessage loaded = MailAccount::load(ini);
    QCOMPARE(loaded.server, account.server);
    QCOMPARE(loaded.port, 587);
    QCOMPARE(loaded.from, account.from);
    QCOMPARE(loaded.user, account.user);
    // The password is not read back, and the next check shows it was never written.
    QVERIFY(loaded.password.isEmpty());
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("tajn"));
    // The stored file must not be readable by group or others.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

QTEST_GUILESS_MAIN(TestMailSender)
#include "tst_mailsender.moc"
