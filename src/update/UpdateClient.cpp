#include "UpdateClient.h"
#include "TextContext.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <unistd.h>

VORNIK_TEXT_CONTEXT("Update")

namespace {

// The reply's failure, or empty when it brought the whole answer.
QString failureOf(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != 200)
        return tx("Server odpověděl %1 %2 (%3).")
            .arg(status)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), reply->url().toString());
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return {};
}

void wait(QNetworkReply* reply)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

UpdateClient::UpdateClient(int stallTimeoutMs) : m_stallTimeoutMs(stallTimeoutMs) {}

bool UpdateClient::internetAvailable(const QUrl& location)
{
    if (UpdateLocation::isLocal(location))
        return true;
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    const auto reachability = info->reachability();
    return reachability != QNetworkInformation::Reachability::Disconnected &&
           reachability != QNetworkInformation::Reachability::Local;
}

QNetworkRequest UpdateClient::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "*/*");
    request.setTransferTimeout(m_stallTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

NewVersion UpdateClient::fetchVersion(const QUrl& document)
{
    QNetworkRequest r = request(document);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    std::unique_ptr<QNetworkReply> reply(m_network.get(r));
    wait(reply.get());
    const QString failure = failureOf(reply.get());
    if (!failure.isEmpty()) {
        NewVersion v;
        v.state = failure;
        return v;
    }
    return NewVersion::fromDocument(reply->readAll());
}

void UpdateClient::fetchVersionLater(const QUrl& document, std::function<void(const NewVersion&)> done)
{
    QNetworkRequest r = request(document);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    QNetworkReply* reply = m_network.get(r);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        const QString failure = failureOf(reply);
        if (!failure.isEmpty()) {
            NewVersion v;
            v.state = failure;
            done(v);
            return;
        }
        done(NewVersion::fromDocument(reply->readAll()));
    });
}

bool UpdateClient::download(const QUrl& url, const QString& path, const Progress& progress, QByteArray* sha256,
                            QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = tx("Soubor %1 nelze zapsat: %2").arg(path, file.errorString());
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::unique_ptr<QNetworkReply> reply(m_network.get(request(url)));
    QString writeError;
    auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (writeError.isEmpty() && file.write(chunk) != chunk.size())
            writeError = tx("Soubor %1 nelze zapsat: %2").arg(path, file.errorString());
        hash.addData(chunk);
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), progress);
    wait(reply.get());
    take();
    QString failure = failureOf(reply.get());
    if (failure.isEmpty())
        failure = writeError;
    if (failure.isEmpty() && (!file.flush() || ::fsync(file.handle()) != 0))
        failure = tx("Soubor %1 nelze zapsat: %2").arg(path, file.errorString());
    file.close();
    if (!failure.isEmpty()) {
        file.remove();
        *error = failure;
        return false;
    }
    *sha256 = hash.result();
    return true;
}
