#pragma once

#include <QString>

// Downloads one file over HTTP(S) into a path, synchronously (the window waits). The
// bytes go to a temporary file beside the target that is renamed over it only when the download is complete;
// a failed or empty download leaves nothing behind. False with the reason in *error.
namespace ReportDownload {
bool fetch(const QString& url, const QString& path, QString* error, int timeoutMs = 30000);
} // namespace ReportDownload
