/*
 * Decides whether the program goes on past the login stage. With user management off, it loads the
 * user "admin" into the data module's globals, marks it as LoginOff and goes on. Otherwise it runs
 * the login window modally and returns what that window's loggedIn says about the fields it was
 * left with. When logins are remembered, the window is filled from the extra settings file before
 * it opens and that file is written again after it closes.
 */
#include "LoginDecision.h"

#include "AppPaths.h"
#include "DataModule.h"
#include "ExtraSettings.h"
#include "IniFile.h"
#include "LoginDialog.h"
#include "Users.h"

#include <QLineEdit>

namespace LoginDecision {

bool run(DataModule& dm, const Options& options, LoginDialog& login)
{
    if (!options.usersOn) {
        dm.globals() = Users::loggedInUser(&dm.db(), dm.globals(), QStringLiteral("admin"));
        dm.globals().userType = Users::LoginOff;
        return true;
    }
    const QString extraIni = AppPaths::extraIni();
    if (options.rememberLogin) {
        IniFile ini;
        ini.load(extraIni);
        ExtraSettings extra;
        extra.read(ini);
        // The stored name and password are only put into the fields. The user still has to press
        // the button, so nothing is checked before exec.
        login.setCredentials(extra.jmenole, extra.heslole);
    }
    login.exec();
    // The fields are written back after every exec, whether the login succeeded or not. A failed
    // write is reported and does not end the program.
    if (options.rememberLogin) {
        QString error;
        if (!ExtraSettings::rememberLogin(extraIni, login.userName(), login.password(), &error))
            dm.reportError(error);
    }
    return login.loggedIn();
}

} // namespace LoginDecision
