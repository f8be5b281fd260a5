#pragma once

#include <QCoreApplication>
#include <QString>

// Translatable texts take their context from the file that holds them, not from a class: a class can be
// renamed without orphaning its translations in the language files. A file names its context once, at the top
// after its includes,
//     VORNIK_TEXT_CONTEXT("MainWindow")
// and writes its texts as tx("..."), also inside member functions of QObject classes (whose own tr() would
// take the class name). lngtool finds tx() texts under the file's context.
#define VORNIK_TEXT_CONTEXT(context)                                                                                   \
    namespace {                                                                                                        \
    [[maybe_unused]] constexpr const char* TextContext = context;                                                      \
    [[maybe_unused]] QString tx(const char* source, const char* disambiguation = nullptr, int n = -1)                  \
    {                                                                                                                  \
        return QCoreApplication::translate(context, source, disambiguation, n);                                        \
    }                                                                                                                  \
    }
