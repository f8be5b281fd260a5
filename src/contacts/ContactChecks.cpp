/*
 * Implements the contact checks declared in ContactChecks.h. E-mail addresses are split at the
 * first "@" and both parts are tested against a small set of allowed ASCII characters. Phone
 * numbers are trimmed, stripped of separators and checked only for length.
 */
#include "ContactChecks.h"

namespace ContactChecks {

namespace {

// ASCII letters, digits, "_", "-" and "." only; accented letters and any other character fail.
bool isAllowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
           u == '.';
}

bool onlyAllowed(QStringView text)
{
    for (const QChar c : text) {
        if (!isAllowed(c))
            return false;
    }
    return true;
}

// Blanks and control characters: everything up to the space.
bool isTrimmed(QChar c)
{
    return c.unicode() <= ' ';
}

} // namespace

bool isUsableEmail(const QString& email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // -1 means no "@" and 0 means an empty name. Because the split is at the first "@", a second
    // "@" lands in the domain and fails onlyAllowed.
    if (at <= 0)
        return false;
    const QStringView name = QStringView(email).left(at);
    const QStringView domain = QStringView(email).mid(at + 1);
    if (domain.size() < 5)
        return false;
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    if (dot < 0 || domain.size() - dot - 1 < 2)
        return false;
    return onlyAllowed(name) && onlyAllowed(domain);
}

QString cleanedNumber(const QString& phone)
{
    qsizetype begin = 0;
    qsizetype end = phone.size();
    while (begin < end && isTrimmed(phone.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(phone.at(end - 1)))
        --end;
    QString cleaned;
    cleaned.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = phone.at(i);
        // Only these three are dropped, so a tab or a dash inside the number stays and counts
        // toward the length.
        if (c != QLatin1Char('\\') && c != QLatin1Char('/') && c != QLatin1Char(' '))
            cleaned += c;
    }
    // " +420 123 " trims to "+420 123" and cleans to "+420123", which has 7 characters and so
    // gives InvalidNumber.
    return cleaned.size() < 9 ? InvalidNumber : cleaned;
}

bool isUsableNumber(const QString& phone)
{
    return cleanedNumber(phone) != InvalidNumber;
}

} // namespace ContactChecks
