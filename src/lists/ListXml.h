#pragma once

#include "GridCsv.h"

#include <QByteArray>
#include <QLocale>
#include <QSet>
#include <QString>

class ListQueryModel;

// The XML export of a list, shared by the loans list and the devices list: UTF-8 without a
// byte-order mark, lines ending in CR LF, the declaration, a root element, one element per row of the list's
// current statement and in it one element per column of the result, named after the column, holding the value
// as text by the regional format. No indentation, no attributes; "&", "<" and ">" as entities.
//
// An element name is always a valid XML name (a filter may alias a column as anything: "číslo
// zařízení", "1st", "a:b"), and characters XML 1.0 forbids (control characters other than tab and line
// breaks, lone surrogates, U+FFFE, U+FFFF) are dropped, so the file always parses.
namespace ListXml {

struct Format
{
    QString root;           // "vemorabook", "korvanta"
    QString row;            // "loan", "device"
    QSet<QString> dates;    // fields holding day numbers
    QSet<QString> booleans; // written as True or False
};

// A column name made a valid XML element name: characters a name cannot hold become "_", a name that cannot
// start as it does gets "_" in front, an empty one is "_".
QString elementName(const QString& column);
// Text for an element's content: forbidden characters dropped, "&", "<", ">" as entities.
QString escapedText(const QString& text);

// Builds the whole document from the statement's rows, read afresh (the list does not move). False with *error
// when reading fails. progress is told the rows done after each block.
bool build(ListQueryModel& model, const Format& format, const QLocale& locale, QByteArray* document, QString* error,
           const GridCsv::Progress& progress = {});

} // namespace ListXml
