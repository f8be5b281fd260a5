/*
 * Sends one plain-text message with an optional attached file over SMTP using a libcurl easy
 * handle. recipients validates and splits an address field. send checks both address fields, then
 * builds the smtp or smtps URL, the TLS policy, the login, the envelope addresses, the Date, From,
 * To and Subject headers and a MIME body, and performs the transfer. Easy owns the libcurl objects
 * of that transfer and frees them when send returns. progress lets another thread stop the
 * transfer through the cancel flag.
 */
#include "MailSender.h"

#include "TextContext.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <curl/curl.h>
#include <memory>

VORNIK_TEXT_CONTEXT("MailSender")

namespace MailSender {

namespace {

// A header text that may hold letters beyond ASCII, as RFC 2047 encoded words of at most 75 characters each
// (whole characters in each), separated by spaces.
QByteArray headerText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Any byte outside printable ASCII, including tab, CR and LF, makes the whole text encoded, so
    // a line break cannot split the header.
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && uchar(c) >= 0x20 && uchar(c) < 0x7f;
    if (ascii)
        return utf8;
    QByteArrayList words;
    QByteArray chunk;
    for (const uint c : text.toUcs4()) {
        const QByteArray one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1).toUtf8();
        // 45 bytes of UTF-8 become 60 base64 characters, plus 12 for the =?UTF-8?B? and ?=
        // markers: 72, within 75. The check runs before a character is added, so no character is
        // split between two words.
        if (chunk.size() + one.size() > 45) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += one;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join(' ');
}

QByteArray bracketed(const QString& address)
{
    return "<" + address.toUtf8() + ">";
}

struct Easy
{
    // Each pointer stays null until send creates that object; the destructor frees whatever was
    // made, whichever return send takes.
    CURL* curl = curl_easy_init();
    curl_mime* mime = nullptr;
    curl_slist* recipients = nullptr;
    curl_slist* headers = nullptr;
    ~Easy()
    {
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
        curl_mime_free(mime);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

int progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK; with no
    // flag the transfer goes on.
    return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QStringList recipients(const QString& field)
{
    static const QRegularExpression address(QStringLiteral("^[^@\\s<>,;\"]+@[^@\\s<>,;\"]+$"));
    QStringList result;
    for (const QString& part : field.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        const QString one = part.trimmed();
        if (one.isEmpty())
            continue;
        if (!address.match(one).hasMatch())
            return {};
        result << one;
    }
    return result;
}

bool send(const MailMessage& message, QString* error, const std::atomic<bool>* cancel)
{
    // libcurl's global setup runs once, on the first call, and its outcome is kept for every later
    // call.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready)
        return fail(error, tx("Knihovnu pro odesílání pošty nelze spustit."));
    const QStringList to = recipients(message.to);
    if (to.isEmpty())
        return fail(error, tx("Adresa příjemce není platná: %1").arg(message.to));
    const QStringList sender = recipients(message.from);
    if (sender.size() != 1)
        return fail(error, tx("Adresa odesílatele není platná: %1").arg(message.from));

    Easy easy;
    if (!easy.curl)
        return fail(error, tx("Knihovnu pro odesílání pošty nelze spustit."));
    CURL* curl = easy.curl;
    char errorText[CURL_ERROR_SIZE] = {};
    // Port 465 means TLS from the first byte (smtps); any other port starts plain and is upgraded
    // by the policy below.
    const bool implicitTls = message.port == 465;
    const QByteArray host = message.server.trimmed().toUtf8();
    const QByteArray url = (implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
                           (host.contains(':') ? "[" + host + "]" : host) + ":" + QByteArray::number(message.port);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // A password never travels unencrypted: with a login the server must offer TLS, without one it is used
    // when offered.
    const bool login = !message.user.isEmpty();
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(implicitTls || login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // A stalled server: less than 1 byte a second for a minute ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const QByteArray user = message.user.toUtf8();
    const QByteArray password = message.password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = bracketed(sender.first());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    for (const QString& one : to)
        easy.recipients = curl_slist_append(easy.recipients, bracketed(one).constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, easy.recipients);
    // These become the headers of the MIME message; To lists the checked addresses, not the field
    // as typed.
    for (const QByteArray& header :
         {"Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8(), "From: " + from,
          "To: " + to.join(QStringLiteral(", ")).toUtf8(), "Subject: " + headerText(message.subject)})
        easy.headers = curl_slist_append(easy.headers, header.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, easy.headers);

    easy.mime = curl_mime_init(curl);
    curl_mimepart* text = curl_mime_addpart(easy.mime);
    const QByteArray body = message.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    if (!message.attachment.isEmpty()) {
        const QByteArray path = QFile::encodeName(message.attachment);
        curl_mimepart* file = curl_mime_addpart(easy.mime);
        // An attachment that cannot be read ends the send before anything is transmitted.
        if (curl_mime_filedata(file, path.constData()) != CURLE_OK)
            return fail(error, tx("Přílohu nelze přečíst: %1").arg(message.attachment));
        const QByteArray name = QFileInfo(message.attachment).fileName().toUtf8();
        curl_mime_filename(file, name.constData());
        // Only the file name's extension picks the type: .pdf in any letter case gives
        // application/pdf, anything else application/octet-stream.
        curl_mime_type(file, name.toLower().endsWith(".pdf") ? "application/pdf" : "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, easy.mime);
    // Progress callbacks are off by default; turning them on is what lets the cancel flag be
    // checked during the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));

    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_ABORTED_BY_CALLBACK && cancel && cancel->load())
        return fail(error, QString()); // stopped by the user: nothing to report
    if (result != CURLE_OK)
        return fail(error, QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result)));
    return true;
}

} // namespace MailSender
