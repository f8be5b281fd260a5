#pragma once

#include <QDateTime>
#include <QString>

class Lexicon;

// "příští servis za : 12 dní": the whole days until the next service, rounded to the nearest day (halves to
// the even neighbour), or "-" when there is no next date.
QString daysToServiceText(double nextdate, const QDateTime& now);

// The list's status line for a device: lexicon 40 + ": " + days + " " + lexicon 41 + " " + lexicon 42.
QString deviceStatusLine(const Lexicon& lexicon, double nextdate, const QDateTime& now);
// The card's status line, the same without the double-click hint.
QString deviceCardStatusLine(const Lexicon& lexicon, double nextdate, const QDateTime& now);
