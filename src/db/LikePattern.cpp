/*
 * Compiles an SQL LIKE pattern into a list of case-folded characters plus two wildcard markers,
 * then matches texts against it with one backtracking loop in matchTokens. The constructor builds
 * the char32_t tokens and, while every literal is ASCII, a parallel byte string that uses '\x01'
 * and '\x02' for the wildcards. matches folds a QString into a stack buffer before matching.
 * matchesUtf8 compares bytes directly, lower-casing them as it goes, when both the text and the
 * pattern are pure ASCII; otherwise it decodes and folds the text into the buffer first.
 */
#include "LikePattern.h"

#include <QList>
#include <QVarLengthArray>

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// One character without regard to letter case: its simple case folding.
char32_t folded(char32_t c)
{
    // ASCII is folded without the Qt call; for these characters simple case folding is just
    // lower-casing.
    if (c < 0x80)
        return char32_t(asciiLower(char(c)));
    return QChar::toCaseFolded(c);
}

// Iterative matching with backtracking to the last "%": linear in practice, never recursive. Each text
// character is taken through `read` (the ASCII path lower-cases bytes as they are compared).
template <typename Char, typename Token, typename Read>
bool matchTokens(const Token* p, qsizetype pn, const Char* t, qsizetype tn, Token anyRun, Token anyOne, Read read)
{
    // starP is the index of the last "%" seen and starT the text position up to which that "%"
    // currently absorbs characters.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            const Token token = p[pi];
            if (token == anyRun) {
                starP = pi++;
                starT = ti;
                continue;
            }
            if (token == anyOne || read(t[ti]) == token) {
                ++pi;
                ++ti;
                continue;
            }
        }
        // On a mismatch, the last "%" swallows one more text character and matching resumes just
        // after it. Example: for "a%c" against "abbc", "c" fails at "b" twice, then matches the
        // final "c".
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    // Any "%" left at the end of the pattern matches the empty rest of the text.
    while (pi < pn && p[pi] == anyRun)
        ++pi;
    return pi == pn;
}

// The next character of UTF-8 text from *i (a byte that starts no valid sequence reads as U+FFFD).
char32_t nextUtf8(const unsigned char* s, qsizetype size, qsizetype* i)
{
    const unsigned char b = s[(*i)++];
    if (b < 0x80)
        return b;
    // Only C2–DF, E0–EF and F0–F4 lead a two-, three- or four-byte sequence; C0, C1, F5 and above,
    // and stray continuation bytes start nothing.
    const int more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    if (more == 0)
        return 0xFFFD;
    // The mask keeps the lead byte's payload bits. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = b & (0x3F >> more);
    for (int left = more; left > 0; --left) {
        // A truncated sequence or a byte that is not a continuation yields U+FFFD, and *i stays on
        // that byte so that it is read again as a new start.
        if (*i >= size || (s[*i] & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (s[(*i)++] & 0x3F);
    }
    return c;
}

using Folded = QVarLengthArray<char32_t, 512>;

} // namespace

LikePattern::LikePattern(const QString& pattern, QChar escape) : m_source(pattern), m_escape(escape)
{
    const QList<uint> points = pattern.toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points.at(i);
        // An escape character that comes last has nothing to protect, so it falls through and is
        // read like any other character.
        if (!escape.isNull() && c == escape.unicode() && i + 1 < points.size())
            m_tokens.push_back(folded(points.at(++i)));
        else if (c == U'%')
            m_tokens.push_back(AnyRun);
        else if (c == U'_')
            m_tokens.push_back(AnyOne);
        else
            m_tokens.push_back(folded(c));
    }
    // A single non-ASCII literal turns the byte path off for the whole pattern.
    for (const char32_t token : m_tokens) {
        if (token == AnyRun)
            m_asciiTokens += '\x01';
        else if (token == AnyOne)
            m_asciiTokens += '\x02';
        else if (token < 0x80)
            m_asciiTokens += char(token);
        else
            m_ascii = false;
    }
}

bool LikePattern::matches(const QString& text) const
{
    Folded chars;
    for (const char32_t c : QStringView(text).toUcs4())
        chars.append(folded(c));
    return matchTokens(m_tokens.data(), qsizetype(m_tokens.size()), chars.constData(), chars.size(), AnyRun, AnyOne,
                       [](char32_t c) { return c; });
}

bool LikePattern::matchesUtf8(const char* text, qsizetype size) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    bool asciiText = true;
    // The scan stops at the first byte at 0x80 or above.
    for (qsizetype i = 0; i < size && asciiText; ++i)
        asciiText = bytes[i] < 0x80;
    if (asciiText && m_ascii)
        return matchTokens(m_asciiTokens.constData(), m_asciiTokens.size(), text, size, '\x01', '\x02', asciiLower);
    Folded chars;
    for (qsizetype i = 0; i < size;)
        chars.append(folded(nextUtf8(bytes, size, &i)));
    return matchTokens(m_tokens.data(), qsizetype(m_tokens.size()), chars.constData(), chars.size(), AnyRun, AnyOne,
                       [](char32_t c) { return c; });
}
