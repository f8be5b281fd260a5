/*
 * Lists, by object name, the windows lngtool can build, each paired with a factory that constructs
 * it against a DataModule.
 */
#include "LngToolWindows.h"

#include "AddressBookWindow.h"
#include "AppPaths.h"
#include "ConnectionDialog.h"
#include "ContactCardDialog.h"
#include "DataModule.h"
#include "DeviceCardDialog.h"
#include "DevicesWindow.h"
#include "ImportWindow.h"
#include "LoanCardDialog.h"
#include "LoginDialog.h"
#include "MainWindow.h"
#include "SplashScreen.h"

// lngtool matches its window arguments against these names and deletes the created widgets with
// qDeleteAll once their captions are read. The connectiondialog entry ignores the DataModule and
// is built from AppPaths::udlFile().
QList<ToolWindow> lngToolWindows()
{
    // Only the constructors run: no database, no start-up sequence.
    return {
        {QStringLiteral("zapujckyf"), [](DataModule& dm) { return new MainWindow(dm); }},
        {QStringLiteral("zapujckaf"), [](DataModule& dm) { return new LoanCardDialog(dm); }},
        {QStringLiteral("Form1"), [](DataModule& dm) { return new DevicesWindow(dm); }},
        {QStringLiteral("devicef"), [](DataModule& dm) { return new DeviceCardDialog(dm); }},
        {QStringLiteral("adresarf"), [](DataModule& dm) { return new AddressBookWindow(dm); }},
        {QStringLiteral("adresaf"), [](DataModule& dm) { return new ContactCardDialog(dm); }},
        {QStringLiteral("importf"), [](DataModule& dm) { return new ImportWindow(dm); }},
        {QStringLiteral("loginf"), [](DataModule& dm) { return new LoginDialog(dm); }},
        {QStringLiteral("connectiondialog"), [](DataModule&) { return new ConnectionDialog(AppPaths::udlFile()); }},
    };
}
