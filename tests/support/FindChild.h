#pragma once

#include <QObject>
#include <QtGlobal>

// A control of a window by its object name, as the language files and the user's tools know it. A missing
// control ends the test at once with its name, rather than crashing on a null pointer later.
template <class T> T* child(const QObject& root, const char* name)
{
    T* found = root.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s named \"%s\"", T::staticMetaObject.className(), name);
    return found;
}
