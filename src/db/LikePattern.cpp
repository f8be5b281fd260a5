#include "LikePattern.h"

namespace {

// Iterative matching with backtracking to the last "%": linear in practice, never recursive.
template <typename Char, typename Token>
bool matchTokens(const Token* p, qsizetype pn, const Char* t, qsizetype tn, Token anyRun, Token anyOne)
{
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            const Token token = p[pi];
            if (token == anyRun) {
                starP = pi++;
                starT = ti;
                continue;
            }
            if (token == anyOne || Token(t[ti]) == token) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < pn && p[pi] == anyRun)
        ++pi;
    return pi == pn;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

} // namespace

LikePattern::LikePattern(const QString& pattern, QChar escape) : m_source(pattern), m_escape(escape)
{
    // Folded as QString folds the texts it is compared with, so both sides agree character by character.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            for (const QChar folded : QString(pattern.at(++i)).toCaseFolded())
                m_tokens << folded.unicode();
        } else if (c == QLatin1Char('%')) {
            m_tokens << AnyRun;
        } else if (c == QLatin1Char('_')) {
            m_tokens << AnyOne;
        } else {
            for (const QChar folded : QString(c).toCaseFolded())
                m_tokens << folded.unicode();
        }
    }
    for (const char16_t token : m_tokens) {
        if (token == AnyRun)
            m_asciiTokens += '\x01';
        else if (token == AnyOne)
            m_asciiTokens += '\x02';
        else if (token < 0x80)
            m_asciiTokens += asciiLower(char(token));
        else
            m_ascii = false;
    }
}

bool LikePattern::matches(const QString& text) const
{
    const QString folded = text.toCaseFolded();
    return matchTokens(m_tokens.constData(), m_tokens.size(), reinterpret_cast<const char16_t*>(folded.utf16()),
                       folded.size(), AnyRun, AnyOne);
}

bool LikePattern::matchesUtf8(const char* text, qsizetype size) const
{
    bool asciiText = true;
    for (qsizetype i = 0; i < size && asciiText; ++i)
        asciiText = (static_cast<unsigned char>(text[i]) & 0x80) == 0;
    if (!asciiText || !m_ascii)
        return matches(QString::fromUtf8(text, size));
    // Plain ASCII on both sides: lower-case the text's letters as they are compared, in a buffer on the stack
    // for the short texts rows mostly hold.
    constexpr qsizetype Small = 256;
    char small[Small];
    QByteArray large;
    char* lowered = small;
    if (size > Small) {
        large.resize(size);
        lowered = large.data();
    }
    for (qsizetype i = 0; i < size; ++i)
        lowered[i] = asciiLower(text[i]);
    return matchTokens(m_asciiTokens.constData(), m_asciiTokens.size(), lowered, size, '\x01', '\x02');
}
