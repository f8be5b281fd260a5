/*
 * Checks LikePattern, a LIKE matcher built once from a pattern and an optional escape character,
 * against a table of rows. Each row is asked twice: matches gets a QString, matchesUtf8 gets the
 * same text as a byte pointer and length, and both must give the row's answer. A separate case
 * sends bytes that are not valid UTF-8 through the byte path only.
 */
#include "LikePattern.h"

#include <QtTest>

// LIKE as the embedded engine's searches use it: the same answer for plain ASCII and for any alphabet,
// whichever way the text arrives.
class TestLikePattern : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void brokenUtf8();
};

void TestLikePattern::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("escape");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("match");
    const auto row = [](const char* name, const char* pattern, const char* escape, const char* text, bool match) {
        QTest::newRow(name) << QString::fromUtf8(pattern) << QString::fromUtf8(escape) << QString::fromUtf8(text)
                            << match;
    };
    row("ascii contains, other case", "%nov%", "", "Jan NOVAK", true);
    row("ascii no match", "%nov%", "", "Dvorak", false);
    row("czech contains, other case", "%nováK%", "", "Petr NOVÁK", true);
    // Case is folded, but accents are not: á and a stay different letters in both directions.
    row("czech pattern, ascii text", "%á%", "", "Novak", false);
    row("ascii pattern, czech text", "%novak%", "", "Novák", false);
    // In UTF-8 the á of Novák takes two bytes, so _ must consume a whole character there.
    row("one character is one letter, not one byte", "nov_k", "", "Novák", true);
    row("anchored start", "dvoř%", "", "Dvořák", true);
    row("anchored start fails", "vo%", "", "Dvořák", false);
    row("escaped percent", "%!%%", "!", "100% bavlna", true);
    row("escaped percent needs one", "%!%%", "!", "100 bavlna", false);
    row("escaped underscore", "a!_b", "!", "a_b", true);
    row("escaped underscore is not any", "a!_b", "!", "axb", false);
    row("escape at the end is itself", "ab!", "!", "ab!", true);
    row("number as shown", "%12,5%", "", "12,5", true);
    row("date part", "%.3.2025%", "", "1.3.2025", true);
    // Starting at the first a, aab fails on the third a, so the matcher must retry later starts
    // until aab lines up two places in.
    row("backtracking", "%aab%", "", "aaaab", true);
    row("empty pattern, empty text", "", "", "", true);
    row("only any", "%", "", "", true);
    row("greek", "%ΣΟΦ%", "", "σοφία", true);
    row("a letter beyond the basic plane", "%𝐀b%", "", "x𝐀B", true);
    row("kelvin sign folds to k", "%k%", "", "5 \u212A", true);
    row("non-ascii escape", "%ř%%", "ř", "100% bavlna", true);
}

void TestLikePattern::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, escape);
    QFETCH(QString, text);
    QFETCH(bool, match);
    // An empty escape column becomes a null QChar, which is what is passed when the pattern has no
    // escape character.
    const LikePattern like(pattern, escape.isEmpty() ? QChar() : escape.at(0));
    QCOMPARE(like.matches(text), match);
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(like.matchesUtf8(utf8.constData(), utf8.size()), match);
}

// Bytes that are not UTF-8 (a damaged or foreign value) read as replacement characters: no crash, no reading
// past the end, and the valid letters around them still match.
void TestLikePattern::brokenUtf8()
{
    const LikePattern like(QStringLiteral("%nov_k%"), QChar());
    for (const QByteArray& text : {QByteArray("Nov\xE1k"), QByteArray("Nov\xC3"), QByteArray("\xF0\x9F"),
                                   QByteArray("\xC3\xA1\x80nov\xFFk"), QByteArray("nov\xFF\x80\x80k")}) {
        // Only the first text and the one ending in nov, one stray byte and k are expected to
        // match, with the stray byte taking the place of the _.
        const bool expected = text == "Nov\xE1k" || text.endsWith("nov\xFFk");
        QCOMPARE(like.matchesUtf8(text.constData(), text.size()), expected);
    }
}

QTEST_GUILESS_MAIN(TestLikePattern)
#include "tst_likepattern.moc"
