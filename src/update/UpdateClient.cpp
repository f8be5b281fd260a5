/*
 * Asks the update location for the version document, either blocking in a local event loop or with
 * a callback when the reply finishes. Both ways use the same request settings and failureOf, and
 * any failure comes back as a NewVersion whose state holds the error. internetAvailable asks
 * QNetworkInformation about reachability and answers yes whenever it cannot tell.
 */
#include "UpdateClient.h"

#include "FileDownload.h"

#include <QEventLoop>
#include <QNetworkInformation>
#include <QNetworkReply>

namespace {

using FileDownload::failureOf;

void wait(QNetworkReply* reply)
{
    // Without this check, a reply that had already finished would leave the loop waiting forever.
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
    // If no backend with reachability can be loaded, nothing is known, so the request is simply
    // tried.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    const auto reachability = info->reachability();
    // Online and Unknown count as available; only Disconnected and Local, which means a local
    // network alone, do not.
    return reachability != QNetworkInformation::Reachability::Disconnected &&
           reachability != QNetworkInformation::Reachability::Local;
}

QNetworkRequest UpdateClient::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "*/*");
    request.setTransferTimeout(m_stallTimeoutMs);
    // Redirects from https to http are not followed, and such a redirect ends in a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

NewVersion UpdateClient::fetchVersion(const QUrl& document)
{
    QNetworkRequest r = request(document);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    // The reply is deleted when this method returns, after the body has been read.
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
    // The reply is a child of m_network, so the client must outlive the request for done to be
    // called. deleteLater defers the deletion to the event loop, which keeps readAll below valid.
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
