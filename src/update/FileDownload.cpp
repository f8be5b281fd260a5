/*
 * Downloads an address into a file with Qt networking, writing each chunk as it arrives and
 * feeding the same bytes to a SHA-256 hash. failureOf turns a finished reply into an error text,
 * empty on success; fetch uses it, and so does the version check elsewhere. fetch blocks in a
 * local event loop until the reply finishes, drains what is left, and then checks for failures in
 * a fixed order: the network or HTTP answer, then file writes, then flush and fsync. On any
 * failure the file is removed. fetchInto writes to a ".part" file and renames it over the target
 * only after a complete, non-empty download.
 */
#include "FileDownload.h"
#include "TextContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>
#include <memory>
#include <unistd.h>

VORNIK_TEXT_CONTEXT("Update")

namespace FileDownload {

QString failureOf(QNetworkReply* reply)
{
    // A missing status attribute reads as 0, which is the case for a non-HTTP reply or one that
    // failed before any answer came.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The server's answer is checked before error(), so for example a 404 reports status, reason
    // phrase and URL rather than the generic network text.
    if (status != 0 && status != 200)
        return tx("Server odpověděl %1 %2 (%3).")
            .arg(status)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), reply->url().toString());
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return {};
}

bool fetch(const QUrl& url, const QString& path, const Progress& progress, QByteArray* sha256, QString* error,
           int stallTimeoutMs)
{
    QFile file(path);
    // Truncate keeps a longer earlier file from leaving stale bytes after the new ones.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = tx("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "*/*");
    // The timeout counts time without data, not the whole transfer, so a slow but steady download
    // is not cut off.
    request.setTransferTimeout(stallTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QString writeError;
    // Only the first write error is kept, and writing stops after it. Hashing still goes on,
    // because the reply must be drained anyway.
    auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (writeError.isEmpty() && file.write(chunk) != chunk.size())
            writeError = tx("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        hash.addData(chunk);
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), progress);
    // If the reply has already finished, its finished signal is gone, and a loop started now would
    // never quit.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Drains bytes buffered after the last readyRead, or all of them if the reply finished before
    // the connection was made.
    take();
    QString failure = failureOf(reply.get());
    if (failure.isEmpty())
        failure = writeError;
    // fsync runs only when nothing else failed; it makes sure the data is on the disk before
    // success is reported.
    if (failure.isEmpty() && (!file.flush() || ::fsync(file.handle()) != 0))
        failure = tx("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    file.close();
    if (!failure.isEmpty()) {
        // The file is closed first, then removed, so no partial file stays under the path.
        file.remove();
        *error = failure;
        return false;
    }
    if (sha256)
        *sha256 = hash.result();
    return true;
}

bool fetchInto(const QUrl& url, const QString& target, QString* error, int stallTimeoutMs)
{
    const QString part = target + QStringLiteral(".part");
    // The mkpath result is ignored; if the folder cannot be made, fetch fails at open and reports
    // that.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!fetch(url, part, {}, nullptr, error, stallTimeoutMs))
        return false;
    // A 200 answer with no body still counts as a failure here.
    if (QFileInfo(part).size() == 0) {
        QFile::remove(part);
        *error = tx("Stažený soubor je prázdný.");
        return false;
    }
    // std::rename replaces the target in one step, so readers see either the old file or the
    // complete new one.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        *error = tx("Soubor %1 nelze nahradit.").arg(QDir::toNativeSeparators(target));
        return false;
    }
    return true;
}

} // namespace FileDownload
