/*
 * Refuses an address without a scheme and host, naming it in the message; otherwise FileDownload
 * does the download.
 */
#include "ReportDownload.h"

#include "FileDownload.h"

#include <QCoreApplication>
#include <QUrl>

namespace ReportDownload {

bool fetch(const QString& url, const QString& path, QString* error, int timeoutMs)
{
    // FileDownload always gets somewhere to write its reason, even when the caller passed none.
    QString ignored;
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QUrl address(url);
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        return fail(
            QCoreApplication::translate("ReportEngine", "Umístění pro stažení sestav není nastaveno: %1").arg(url));
    return FileDownload::fetchInto(address, path, error ? error : &ignored, timeoutMs);
}

} // namespace ReportDownload
