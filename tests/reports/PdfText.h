#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// The text of a PDF as pdftotext (poppler-utils) reads it, with every run of white space (line ends of wrapped
// table cells too) made one blank; empty when the tool is missing or fails.
inline QString pdfText(const QString& pdf, bool layout = false)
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
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xA0), QLatin1Char(' ')).simplified();
}

inline bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}
