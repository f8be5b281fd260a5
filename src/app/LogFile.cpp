#include "LogFile.h"

#include "AppPaths.h"
#include "Clock.h"
#include "DayNumber.h"
#include "Failure.h"
#include "Shell.h"

#include <QLocale>
#include <QSaveFile>

namespace LogFile {

bool show(Shell& shell, const QString& log, QString* error)
{
    // The moment as a day number in the user's number format, without group separators, names the file.
    const double now = DayNumber::fromDateTime(Clock::instance().now());
    QLocale locale = Clock::instance().locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString path = AppPaths::tempFolder() + locale.toString(now, 'g', 15) + QStringLiteral(".txt");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    file.write(log.toUtf8());
    if (!file.commit())
        return fail(error, file.errorString());
    return shell.openFile(path, error);
}

} // namespace LogFile
