#pragma once

#include <QList>
#include <QString>
#include <optional>

// The days whose shown date ("1.3.2025 01.03.2025") holds a word, as runs of day numbers, so that a search for
// "3.2025" reads the loans of March 2025 through the date columns' indexes instead of looking at every row's
// text. The runs are counted within a window of days (the days a table holds when the search starts, at most
// two centuries); a day outside it is compared by its shown text.
namespace ShownDays {

struct Window
{
    qint64 start = 0; // day numbers: start <= day < end
    qint64 end = 0;
    bool isEmpty() const { return end <= start; }
};

struct Run
{
    qint64 first; // day numbers: the run is first <= day < end, a day with a time of day included
    qint64 end;
    bool operator==(const Run&) const = default;
};

// The days from the first that shows a date (9.1.1900) to the end of 2099: beyond them a window is cut (few dates
// are there, and they are compared by text).
Window century();
// The window of days from first to last (day numbers of any time of day), within century().
Window between(double first, double last);

// Whether a date's shown text can hold the word: digits and dots only (a colon is in the time of a date, which
// is no part of its date).
bool canHold(const QString& word);

// The runs of days in the window whose shown date holds the word, or nothing when they are more than most (a
// word such as "1.1", which some day of every month holds, is better compared by text).
std::optional<QList<Run>> runsHolding(const QString& word, const Window& window, int most);

} // namespace ShownDays
