#pragma once

#include <QString>
#include <functional>

// A click on a column title re-sorts the list by that column. The statement keeps its own letters (text
// comparisons on our engines follow letter case, so lower-casing would change what a filter selects);
// "order by", "asc" and "desc" are found without regard to case. The new direction is "desc" after a
// statement that mentions only "asc", otherwise "asc" -- plain substring tests over the whole text, so
// "asc" or "desc" inside a literal or a column name count too. Everything after the first "order by" is
// replaced by the clicked field and the direction. A text order, when given, writes the field's place in the
// order by instead (text columns sort in Czech alphabetical order without regard to case); it must not add
// "asc" or "desc" of its own.
using TextOrder = std::function<QString(const QString& field, const QString& direction)>;
QString sortedStatement(const QString& statement, const QString& field, const TextOrder& textOrder = {});
