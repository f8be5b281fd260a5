#include "VornikApplication.h"

#include "DataModule.h"
#include "DbError.h"

#include <QIcon>

VornikApplication::VornikApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vornik"));
    setApplicationVersion(QStringLiteral(VORNIK_VERSION));
    setOrganizationName(QStringLiteral("vornik"));
    // Built into the program; every window (the splash among them) shows it, and the desktop entry names it.
    setWindowIcon(QIcon(QStringLiteral(":/vornik.png")));
    setDesktopFileName(QStringLiteral("vornik"));
}

bool VornikApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        DataModule::instance().reportError(e.message());
    } catch (const std::exception& e) {
        DataModule::instance().reportError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
