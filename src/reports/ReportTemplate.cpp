/*
 * Turns the text of a report template into a ReportTemplate and checks the template's own queries.
 * parse walks the marker comments in order, hands page directives to readPageDirective, and
 * collects the HTML between markers into whichever of header, body or footer the latest section
 * marker chose. load only reads the file and passes its text to parse. isReadOnlySelect first
 * removes literals and comments with withoutLiterals, so words inside strings cannot trigger the
 * keyword checks, and then checks what is left.
 */
#include "ReportTemplate.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

// Translates in the "ReportEngine" context, not in a context of its own.
QString tr(const char* text)
{
    return QCoreApplication::translate("ReportEngine", text);
}

void readPageDirective(const QString& arguments, ReportTemplate* t)
{
    // Each key=value pair is read separately, and a value runs to the next whitespace. For
    // example, "margins=12, 10" gives "12," for margins, which splits into two parts and is
    // therefore ignored.
    static const QRegularExpression pair(QStringLiteral("(\\w+)\\s*=\\s*([^\\s]+)"));
    for (auto it = pair.globalMatch(arguments); it.hasNext();) {
        const auto m = it.next();
        const QString key = m.captured(1).toLower();
        const QString value = m.captured(2);
        if (key == QLatin1String("size")) {
            const QString v = value.toLower();
            // An unknown size leaves the page size as it was: A4, unless an earlier directive
            // changed it.
            if (v == QLatin1String("a4"))
                t->pageSize = QPageSize(QPageSize::A4);
            else if (v == QLatin1String("a5"))
                t->pageSize = QPageSize(QPageSize::A5);
            else if (v == QLatin1String("a3"))
                t->pageSize = QPageSize(QPageSize::A3);
            else if (v == QLatin1String("letter"))
                t->pageSize = QPageSize(QPageSize::Letter);
        } else if (key == QLatin1String("orientation")) {
            // Any value that starts with "land" in any case, such as "land" or "LANDSCAPE", gives
            // landscape; every other value gives portrait.
            t->orientation = value.startsWith(QLatin1String("land"), Qt::CaseInsensitive) ? QPageLayout::Landscape
                                                                                          : QPageLayout::Portrait;
        } else if (key == QLatin1String("margins")) {
            const QStringList parts = value.split(QLatin1Char(','));
            QList<double> mm;
            for (const QString& p : parts)
                mm << p.toDouble();
            // One value sets all four margins, and four values set left, top, right and bottom;
            // any other count changes nothing. A part that is not a number becomes 0, so
            // "margins=a" gives zero margins.
            if (mm.size() == 1)
                t->margins = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
            else if (mm.size() == 4)
                t->margins = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
        }
    }
}

// The statement without string literals, quoted names and comments, for the keyword checks.
QString withoutLiterals(const QString& sql, bool* unterminated)
{
    QString out;
    *unterminated = false;
    // A quoted text up to the next matching quote becomes " x ". A doubled quote, as in 'it''s',
    // closes the literal and opens it again, which gives two placeholders that the checks treat
    // the same way.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0) {
                *unterminated = true;
                return out;
            }
            out += QStringLiteral(" x ");
            // i lands on the closing quote, and the loop's ++i steps past it.
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment ends at its newline, and the newline is skipped with it, since i
            // moves onto it and the loop steps over. A comment with no newline runs to the end of
            // the text.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            out += QLatin1Char(' ');
            i = end < 0 ? sql.size() : end;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // When a block comment or a quote has no end, the caller refuses the statement; out
            // then holds only the text before it.
            if (end < 0) {
                *unterminated = true;
                return out;
            }
            out += QLatin1Char(' ');
            // end + 1 is the closing slash, and ++i moves past it.
            i = end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

ReportTemplate ReportTemplate::parse(const QString& source)
{
    ReportTemplate t;
    // The match is lazy, so each marker ends at the first "-->" and its arguments cannot contain
    // "-->". The word after "@" picks the kind, without regard to case.
    static const QRegularExpression marker(QStringLiteral("<!--@(\\w+)([\\s\\S]*?)-->"));
    QString* section = nullptr;
    bool sawBody = false;
    qsizetype from = 0;
    QString before; // text before the first section marker
    for (auto it = marker.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        // Text since the previous marker goes to the section chosen by the latest section marker.
        // Page, query and labels markers do not change that section, so the text after them
        // continues it.
        const QString text = source.mid(from, m.capturedStart() - from);
        if (section)
            *section += text;
        else
            before += text;
        from = m.capturedEnd();
        const QString kind = m.captured(1).toLower();
        const QString args = m.captured(2);
        if (kind == QLatin1String("page")) {
            readPageDirective(args, &t);
        } else if (kind == QLatin1String("query")) {
            // The query name is what comes before the first colon. A marker with no colon, or with
            // the colon straight after the word "query", is dropped.
            const qsizetype colon = args.indexOf(QLatin1Char(':'));
            if (colon > 0)
                t.queries.append({args.left(colon).trimmed(), args.mid(colon + 1).trimmed()});
        } else if (kind == QLatin1String("labels")) {
            t.labels = args.trimmed();
        } else if (kind == QLatin1String("header")) {
            // A repeated section marker points at the same section again, so later text is
            // appended to it.
            section = &t.header;
        } else if (kind == QLatin1String("body")) {
            section = &t.body;
            sawBody = true;
        } else if (kind == QLatin1String("footer")) {
            section = &t.footer;
        }
    }
    const QString rest = source.mid(from);
    if (section)
        *section += rest;
    else
        before += rest;
    // Without a body marker, the text outside every section (everything before the first section
    // marker) becomes the body; with a body marker, that text is dropped. Example: "<!--@page
    // size=A5--><p>x</p>" has no section marker, so its body is "<p>x</p>" on an A5 page.
    if (!sawBody)
        t.body = before + t.body;
    return t;
}

bool ReportTemplate::load(const QString& path, ReportTemplate* result, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A leading UTF-8 byte order mark is removed so it does not become the first character of the
    // template text. Once the file has opened, load returns true whatever the bytes contain.
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    *result = parse(QString::fromUtf8(bytes));
    return true;
}

bool ReportTemplate::isReadOnlySelect(const QString& sql, QString* error)
{
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    bool unterminated = false;
    // Example: "select ';' from t;" becomes "select  x  from t;"; the trailing semicolon is then
    // chopped, no ';' is left, and the text starts with select, so it passes.
    QString bare = withoutLiterals(sql, &unterminated).trimmed();
    if (unterminated)
        return refuse(tr("Dotaz sestavy má neukončený řetězec nebo komentář."));
    // Only trailing semicolons are allowed, and any that remains means a second statement.
    while (bare.endsWith(QLatin1Char(';')))
        bare = bare.chopped(1).trimmed();
    if (bare.contains(QLatin1Char(';')))
        return refuse(tr("Dotaz sestavy smí obsahovat jen jeden příkaz select."));
    // \b requires select to be a whole word, so "selection ..." is refused.
    static const QRegularExpression first(QStringLiteral("^select\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!first.match(bare).hasMatch())
        return refuse(tr("Dotaz sestavy musí být příkaz select."));
    // The words are matched whole, in any case, anywhere in the statement. "select * into t2 from
    // t" is refused on "into", and the message names the word. A bare column called "commit" is
    // refused as well, because names are not told apart from keywords.
    static const QRegularExpression writes(
        QStringLiteral("\\b(insert|update|delete|drop|alter|create|into|attach|detach|pragma|truncate|grant|revoke|"
                       "vacuum|reindex|copy|call|exec|execute|merge|lock|commit|rollback|begin|savepoint|release|"
                       "analyze|load_extension|lo_import|lo_export|pg_read_file|pg_read_binary_file|pg_ls_dir|"
                       "pg_sleep|set_config|nextval|setval|dblink)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = writes.match(bare);
    if (m.hasMatch())
        return refuse(tr("Dotaz sestavy smí data jen číst (nalezeno: %1).").arg(m.captured(1)));
    return true;
}
