#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

// An SQL LIKE pattern ("%" any run, "_" any one character, an optional escape character) compiled once and
// matched against many texts without regard to letter case in any alphabet. The embedded engine calls it
// for every row a search reads, so the pattern is folded once, and a text is folded character by character as
// it is read: a text of plain ASCII (most numbers, dates and many names) is matched on its bytes, any other
// in a buffer on the stack, without allocating.
class LikePattern
{
public:
    LikePattern(const QString& pattern, QChar escape);

    bool matches(const QString& text) const;
    // The text as SQLite hands it over: UTF-8 bytes.
    bool matchesUtf8(const char* text, qsizetype size) const;

    QString source() const { return m_source; }
    QChar escape() const { return m_escape; }

private:
    static constexpr char32_t AnyRun = 0xFFFFFFFF; // never a character
    static constexpr char32_t AnyOne = 0xFFFFFFFE;

    QString m_source;
    QChar m_escape;
    std::vector<char32_t> m_tokens; // folded characters, AnyRun and AnyOne
    QByteArray m_asciiTokens;       // the same when every literal is ASCII ('\x01' any run, '\x02' any one)
    bool m_ascii = true;
};
