#pragma once

#include "FilterFile.h"
#include "Globals.h"
#include "Lexicon.h"
#include "RowStatus.h"
#include "SearchStatement.h"

#include <QStringList>
#include <functional>

class ListQueryModel;

// What makes one list different from another; ListView and ListFilters do the rest the same way for each.
struct ListDescription
{
    // The grid's layout is kept in grids.ini under this window name.
    QString windowName;
    // The column that names a row for the whole program (positioning, deletion, attachments).
    QString keyField = QStringLiteral("id");
    // Several rows can be selected at once (Ctrl+click, Shift+click); every action but a few works on the
    // current row.
    bool multiSelection = false;
    // Widened on a first start so a date with its time fits.
    QStringList dateFields;
    // The list's filter file and where its default statement is kept for the other windows.
    FilterFileKind filterKind;
    QString Globals::*defaultStatement = nullptr;
    // Where "podle všeho" looks, given the columns of the current result.
    std::function<SearchStatement::Source(const QStringList& resultColumns)> searchSource;
    // Lexicon items of the search prompt's caption and text, and of the notice that the filter file is missing.
    int searchCaptionItem = Lexicon::SearchCaption;
    int searchPromptItem = -1;
    int missingFilterFileItem = -1;
    // The current row's status line and attachments icon; empty for a list that shows neither.
    std::function<RowStatus(const ListQueryModel& model, int row)> rowStatus;
    // Permanent deletion of a row after asking; true when it was deleted. Empty for a list without deletion.
    std::function<bool(const ListQueryModel& model, int row)> deleteRow;
};
