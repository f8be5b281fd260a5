/*
 * Appends the word and a newline to the file in VORNIK_READY_FILE; when unset or unopenable
 * nothing happens.
 */
#include "ReadyMarker.h"

#include <QFile>

namespace ReadyMarker {

void note(const QString& what)
{
    const QString path = qEnvironmentVariable("VORNIK_READY_FILE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((what + QLatin1Char('\n')).toUtf8());
}

} // namespace ReadyMarker
