#include "ConnectionInfo.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QStringList>
#include <algorithm>

namespace {

// Splits "a=1;b=\"x;y\"" into pairs; values may be quoted with " or ', a doubled quote stands for itself.
QList<QPair<QString, QString>> splitInitString(const QString& text)
{
    QList<QPair<QString, QString>> pairs;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        const int semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            i = semi < 0 ? n : semi + 1; // a piece without "=" carries nothing
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text.at(i) == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            const QChar quote = text.at(i++);
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            const int next = text.indexOf(QLatin1Char(';'), i);
            i = next < 0 ? n : next + 1;
        } else {
            const int next = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, (next < 0 ? n : next) - i).trimmed();
            i = next < 0 ? n : next + 1;
        }
        if (!key.isEmpty())
            pairs.append({key.toLower(), value});
    }
    return pairs;
}

bool isSpace(QChar c)
{
    return c.isSpace();
}

// As OLE DB quotes a value: in double quotes, or in single quotes when it holds double quotes only; the
// quote inside is doubled. Anything the reader would cut, trim or take for a quote needs it.
QString quoted(const QString& value)
{
    const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\'')) ||
                       (!value.isEmpty() && (isSpace(value.front()) || isSpace(value.back())));
    if (!needs)
        return value;
    const QChar quote =
        value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\'')) ? QLatin1Char('\'') : QLatin1Char('"');
    QString v = value;
    v.replace(quote, QString(quote) + quote);
    return quote + v + quote;
}

bool isCatalogKey(const QString& key)
{
    return key == QLatin1String("initial catalog") || key == QLatin1String("database");
}

// 0 for an empty text, -1 for anything but a port number.
int portNumber(const QString& text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? port : -1;
}

// Splits "host:port", "host,port" and "[v6]:port". A host with more than one colon is an IPv6 address
// without a port: its last group is no port.
void splitHostAndPort(QString* host, QString* portText)
{
    const QString source = *host;
    if (source.startsWith(QLatin1Char('['))) {
        const qsizetype close = source.indexOf(QLatin1Char(']'));
        if (close < 0)
            return;
        const QString rest = source.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')) && !rest.startsWith(QLatin1Char(',')))
            return;
        *host = source.mid(1, close - 1);
        *portText = rest.mid(1);
        return;
    }
    qsizetype sep = source.lastIndexOf(QLatin1Char(','));
    if (sep < 0 && source.count(QLatin1Char(':')) == 1)
        sep = source.indexOf(QLatin1Char(':'));
    if (sep <= 0)
        return;
    *host = source.left(sep).trimmed();
    *portText = source.mid(sep + 1).trimmed();
}

// The server a data source names, and the port it carries (empty when none); a part after the separator
// that is no number leaves the data source whole.
QString serverOf(const QString& dataSource, QString* portText)
{
    QString host = dataSource;
    QString port;
    splitHostAndPort(&host, &port);
    const bool digits =
        std::all_of(port.cbegin(), port.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!digits)
        return dataSource;
    *portText = port;
    return host;
}

// The data source as written, so that it reads back as this server: in brackets when it would otherwise be
// cut at a colon or comma ("[a:1]" read once gives the server "a:1"), or with an empty port after a comma
// when it holds a bracket itself.
QString serverAsWritten(const QString& server)
{
    for (const QString& written : {server, QLatin1Char('[') + server + QLatin1Char(']'), server + QLatin1Char(',')}) {
        QString ignored;
        if (serverOf(written, &ignored) == server)
            return written;
    }
    return server;
}

} // namespace

bool ConnectionInfo::parse(const QString& initString, ConnectionInfo* info, QString* error)
{
    ConnectionInfo result;
    QString provider;
    QString portText;
    for (const auto& [key, value] : splitInitString(initString)) {
        if (key == QLatin1String("provider"))
            provider = value;
        else if (key == QLatin1String("data source") || key == QLatin1String("server") || key == QLatin1String("host"))
            result.dataSource = value;
        else if (isCatalogKey(key))
            result.catalog = value;
        else if (key == QLatin1String("user id") || key == QLatin1String("uid") || key == QLatin1String("user"))
            result.user = value;
        else if (key == QLatin1String("password") || key == QLatin1String("pwd"))
            result.password = value;
        else if (key == QLatin1String("port"))
            portText = value.trimmed();
    }
    // "host:port" or "host,port" in the data source, as other tools write it.
    if (!provider.isEmpty() && provider.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0) {
        QString hostPort;
        result.dataSource = serverOf(result.dataSource, &hostPort);
        if (portText.isEmpty())
            portText = hostPort;
    }
    result.port = portNumber(portText);
    if (result.port < 0) {
        if (error)
            *error =
                QCoreApplication::translate("ConnectionInfo", "Port \"%1\" není číslo od 1 do 65535.").arg(portText);
        return false;
    }
    if (provider.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
        result.engine = Engine::SQLite;
    } else if (provider.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0 ||
               provider.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0) {
        result.engine = Engine::PostgreSQL;
    } else {
        if (error) {
            *error =
                provider.isEmpty()
                    ? QCoreApplication::translate("ConnectionInfo", "Připojení neuvádí typ databáze (Provider).")
                    : QCoreApplication::translate("ConnectionInfo", "Typ databáze \"%1\" není podporován; použijte "
                                                                    "Provider=SQLite nebo Provider=PostgreSQL.")
                          .arg(provider);
        }
        return false;
    }
    if (info)
        *info = result;
    return true;
}

QString ConnectionInfo::toInitString() const
{
    QStringList parts;
    parts << QStringLiteral("Provider=") + engineName();
    parts << QStringLiteral("Data Source=") +
                 quoted(engine == Engine::PostgreSQL ? serverAsWritten(dataSource) : dataSource);
    if (engine == Engine::PostgreSQL && port > 0)
        parts << QStringLiteral("Port=") + QString::number(port);
    parts << QStringLiteral("Initial Catalog=") + quoted(catalog);
    if (engine == Engine::PostgreSQL) {
        parts << QStringLiteral("User ID=") + quoted(user);
        parts << QStringLiteral("Password=") + quoted(password);
    }
    return parts.join(QLatin1Char(';'));
}

QString ConnectionInfo::catalogOf(const QString& initString)
{
    QString catalog;
    for (const auto& [key, value] : splitInitString(initString)) {
        if (isCatalogKey(key))
            catalog = value;
    }
    return catalog;
}
