#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The text of a PDF as pdftotext (poppler-utils) reads it (pages end with a form feed); empty when the tool is
// missing or fails.
inline QString pdfRawText(const QString& pdf, bool layout = false)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(tool, args);
    if (!p.waitForFinished(30000))
        return QString();
    // A no-break space (the Czech thousands separator) reads as a plain one.
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xA0), QLatin1Char(' '));
}

// The same with every run of white space (line ends of wrapped table cells too) made one blank.
inline QString pdfText(const QString& pdf, bool layout = false)
{
    return pdfRawText(pdf, layout).simplified();
}

// The text of each page, white space made one blank as above.
inline QStringList pdfPages(const QString& pdf)
{
    QStringList pages = pdfRawText(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

inline bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}
