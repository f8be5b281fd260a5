#pragma once

#include "NewVersion.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <functional>

// The network side of updates: asking for the version document, waiting for the answer (the windows go on
// painting, user input to them is held back) or not. It gives up after a time without data.
class UpdateClient
{
public:
    explicit UpdateClient(int stallTimeoutMs = 30000);

    // Whether the computer reports a way to the Internet; a location on this computer needs none, and where the
    // system cannot tell, the answer is yes (the request itself will fail).
    static bool internetAvailable(const QUrl& location);

    // The version document; a failure of any kind comes back in the record's state.
    NewVersion fetchVersion(const QUrl& document);
    // Asks for the document without waiting; done gets the record on the thread of the windows.
    void fetchVersionLater(const QUrl& document, std::function<void(const NewVersion&)> done);

private:
    QNetworkRequest request(const QUrl& url) const;

    QNetworkAccessManager m_network;
    int m_stallTimeoutMs;
};
