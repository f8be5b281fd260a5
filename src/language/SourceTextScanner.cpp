/*
 * Pulls translatable string literals out of C++ source text without compiling it. scan tokenizes
 * the code into identifiers, joined string literals and single punctuation characters, skipping
 * comments and character literals. It then looks for tr, tx, QT_TR_NOOP, translate and
 * QT_TRANSLATE_NOOP calls whose text arguments are literals. The context of a tr-style call comes
 * from a Class:: prefix, a context the file declares, or the nearest earlier class or member
 * definition found by line-based regular expressions. scanFolder runs scan over a whole folder
 * tree and merges the results per context.
 */
#include "SourceTextScanner.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace SourceTextScanner {

namespace {

// offset is where the token starts in the source, compared against ClassAt offsets to find the
// enclosing class; for a string it points at the opening quote.
struct Token
{
    enum Kind
    {
        Identifier,
        String,
        Punct
    } kind;
    QString text;
    qsizetype offset;
};

// Reads a "..." literal starting at code[i] (the opening quote); i ends after the closing quote.
QString readString(const QString& code, qsizetype& i)
{
    QString out;
    for (++i; i < code.size() && code[i] != QLatin1Char('"'); ++i) {
        if (code[i] != QLatin1Char('\\') || i + 1 >= code.size()) {
            out += code[i];
            continue;
        }
        const QChar c = code[++i];
        switch (c.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            out += c;
        }
    }
    // Steps past the closing quote; for an unterminated literal i ends one past the end, which
    // still stops tokenize's loop.
    ++i;
    return out;
}

QList<Token> tokenize(const QString& code)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < code.size()) {
        const QChar c = code[i];
        if (c.isSpace()) {
            ++i;
        } else if (code.mid(i, 2) == QLatin1String("//")) {
            // Jumps to the newline, which the next pass skips as whitespace; a line comment with
            // no newline ends the scan.
            i = code.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
        } else if (code.mid(i, 2) == QLatin1String("/*")) {
            i = code.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0)
                break;
            i += 2;
        } else if (c == QLatin1Char('"')) {
            const qsizetype start = i;
            tokens.append({Token::String, readString(code, i), start});
        } else if (c == QLatin1Char('\'')) {
            // Character literals are skipped whole, so a quote character written as a char cannot
            // open a string token.
            for (++i; i < code.size() && code[i] != QLatin1Char('\''); ++i) {
                if (code[i] == QLatin1Char('\\'))
                    ++i;
            }
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = i;
            while (i < code.size() && (code[i].isLetterOrNumber() || code[i] == QLatin1Char('_')))
                ++i;
            tokens.append({Token::Identifier, code.mid(start, i - start), start});
        } else {
            tokens.append({Token::Punct, QString(c), i});
            ++i;
        }
    }
    return tokens;
}

// Adjacent literals are one text, as the compiler joins them. Returns false when no literal stands at t.
bool readLiteral(const QList<Token>& tokens, qsizetype& t, QString* text)
{
    if (t >= tokens.size() || tokens[t].kind != Token::String)
        return false;
    text->clear();
    while (t < tokens.size() && tokens[t].kind == Token::String)
        *text += tokens[t++].text;
    return true;
}

bool isPunct(const QList<Token>& tokens, qsizetype t, char c)
{
    return t < tokens.size() && tokens[t].kind == Token::Punct && tokens[t].text == QLatin1Char(c);
}

struct ClassAt
{
    qsizetype offset;
    QString name;
};

// Where member function definitions and class bodies begin, with their class.
QList<ClassAt> classPositions(const QString& code)
{
    // Matches a line that starts in column zero, has no semicolon before Name::, and does not end
    // in ';', capturing Name. For example, "QString Lexicon::designText(int index)" gives Lexicon,
    // while a declaration line ending in ';' is left out.
    static const QRegularExpression definition(QStringLiteral(R"(^(?!\s)[^;\n]*?\b(\w+)::~?\w+\s*\((?![^\n]*;\s*$))"),
                                               QRegularExpression::MultilineOption);
    // A class or struct line not ending in ';', so forward declarations such as "class QWidget;"
    // are not taken as bodies.
    static const QRegularExpression classBody(QStringLiteral(R"(^(?:class|struct)\s+(\w+)[^;\n]*$)"),
                                              QRegularExpression::MultilineOption);
    QList<ClassAt> positions;
    for (const QRegularExpression* re : {&definition, &classBody}) {
        auto it = re->globalMatch(code);
        while (it.hasNext()) {
            const auto m = it.next();
            positions.append({m.capturedStart(), m.captured(1)});
        }
    }
    // Both result sets are merged into one list ordered by position, which trContext needs because
    // it stops at the first entry after the call.
    std::sort(positions.begin(), positions.end(),
              [](const ClassAt& a, const ClassAt& b) { return a.offset < b.offset; });
    return positions;
}

QString ownTrContext(const QString& code)
{
    static const QRegularExpression declared(QStringLiteral(R"re(^VORNIK_TEXT_CONTEXT\s*\(\s*"([^"]+)"\s*\))re"),
                                             QRegularExpression::MultilineOption);
    // A declared context wins; otherwise the first literal passed to translate inside a free tr
    // definition is used, or empty when neither exists.
    const QString context = declared.match(code).captured(1);
    if (!context.isEmpty())
        return context;
    static const QRegularExpression ownTr(
        QStringLiteral(R"re(QString\s+tr\s*\(\s*const\s+char\s*\*\s*\w*\s*\)\s*\{[^}]*?translate\s*\(\s*"([^"]+)")re"));
    return ownTr.match(code).captured(1);
}

} // namespace

QList<Text> scan(const QString& code, const QString& fileName)
{
    const QList<Token> tokens = tokenize(code);
    const QList<ClassAt> classes = classPositions(code);
    const QString fileContext = ownTrContext(code);
    const QString baseName = QFileInfo(fileName).completeBaseName();

    auto trContext = [&](qsizetype t) {
        // An explicit Class:: before the call, as in QObject::tr, overrides every other source;
        // the t >= 3 test keeps tokens[t - 3] in range.
        if (t >= 2 && isPunct(tokens, t - 1, ':') && isPunct(tokens, t - 2, ':') && t >= 3 &&
            tokens[t - 3].kind == Token::Identifier)
            return tokens[t - 3].text;
        if (!fileContext.isEmpty())
            return fileContext;
        QString context = baseName;
        // Keeps the last class entry starting at or before the call; with none, the file's base
        // name is used, e.g. "main" for main.cpp.
        for (const ClassAt& c : classes) {
            if (c.offset > tokens[t].offset)
                break;
            context = c.name;
        }
        return context;
    };

    QList<Text> texts;
    for (qsizetype t = 0; t + 1 < tokens.size(); ++t) {
        if (tokens[t].kind != Token::Identifier || !isPunct(tokens, t + 1, '('))
            continue;
        const QString& name = tokens[t].text;
        qsizetype a = t + 2;
        QString first;
        QString second;
        if (name == QLatin1String("tr") || name == QLatin1String("tx") || name == QLatin1String("QT_TR_NOOP")) {
            // The literal must be followed by ')' or ',', so tr("a") and tr("n=%1", n) are taken
            // but tr("a" + s) and tr(name) are not.
            if (readLiteral(tokens, a, &first) && (isPunct(tokens, a, ')') || isPunct(tokens, a, ',')))
                texts.append({trContext(t), first});
        } else if (name == QLatin1String("translate") || name == QLatin1String("QT_TRANSLATE_NOOP")) {
            // Both arguments must be literals, and the context is the first one, not the enclosing
            // class.
            if (readLiteral(tokens, a, &first) && isPunct(tokens, a, ',') && readLiteral(tokens, ++a, &second))
                texts.append({first, second});
        }
    }
    return texts;
}

QMap<QString, QMap<QString, QString>> scanFolder(const QString& folder)
{
    QMap<QString, QMap<QString, QString>> result;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Files are decoded as UTF-8, a file that cannot be opened is skipped silently, and the
        // same source found twice under one context is kept once.
        for (const Text& text : scan(QString::fromUtf8(file.readAll()), path))
            result[text.context].insert(text.source, text.source);
    }
    return result;
}

} // namespace SourceTextScanner
