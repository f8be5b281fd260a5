#pragma once

#include <QString>

// For functions that report a failure as false plus a readable text: fills *error when the caller asked for
// it and returns false, so a failing branch reads "return fail(error, text);".
inline bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}
