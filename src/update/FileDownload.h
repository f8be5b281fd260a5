#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

// Downloading an address into a file: the bytes are written as they come, the SHA-256 of them is kept, and the
// call waits for the end while the windows go on painting (user input to them is held back). It gives up after
// a time without data, and a redirect never leads to a less safe scheme.
namespace FileDownload {

using Progress = std::function<void(qint64 received, qint64 total)>;

// The failure of a finished request (an answer other than 200 too); empty when it brought the whole answer.
QString failureOf(QNetworkReply* reply);

// Writes what the address holds to the path (created or truncated) and flushes it to the disk; *sha256 gets the
// hash of the bytes. False with *error on any failure (an answer other than 200 too); the path is removed then.
bool fetch(const QUrl& url, const QString& path, const Progress& progress, QByteArray* sha256, QString* error,
           int stallTimeoutMs = 30000);

// The same, into a temporary file beside the target that is renamed over it only once complete and not empty:
// a failure leaves the target as it was.
bool fetchInto(const QUrl& url, const QString& target, QString* error, int stallTimeoutMs = 30000);

} // namespace FileDownload
