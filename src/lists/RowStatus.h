#pragma once

#include <QString>
#include <optional>

// What a list shows for its current row besides the row itself: the attachments icon and the status line.
struct RowStatus
{
    bool hasAttachments = false;
    std::optional<QString> text; // nothing: leave the status line as it is
};
