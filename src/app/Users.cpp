/*
 * Holds the user rules: type checks, the lookup of a user's row for login, the comparison of a
 * login, the required-field check and the insert and update of users. loggedInUser() first clears
 * the identity fields, so a name that is not found or a closed database yields a password-less
 * record. loginMatches() rejects such a record for every non-empty password. Every write goes
 * through paramsOf(), so the stored values never carry surrounding spaces.
 */
#include "Users.h"

#include "Lexicon.h"

#include "Clock.h"
#include "Database.h"
#include "DayNumber.h"

#include <QSqlRecord>

namespace Users {

bool isRestricted(const QString& type)
{
    return type == User || type == UserReadonly;
}

bool isReadOnly(const QString& type)
{
    return type == UserReadonly;
}

Globals loggedInUser(Database* db, const Globals& current, const QString& jmeno)
{
    Globals result = current;
    result.userName = jmeno;
    result.userId = 0;
    result.password.clear();
    result.firstname.clear();
    result.lastname.clear();
    if (!db || !db->isOpen())
        return result;
    // The name is bound as a parameter, and only the first matching row is used.
    QSqlQuery q =
        db->exec(QStringLiteral("select * from users where username=:pjmeno"), {{QStringLiteral("pjmeno"), jmeno}});
    if (q.next()) {
        const QSqlRecord r = q.record();
        result.firstname = r.value(QStringLiteral("firstname")).toString();
        result.lastname = r.value(QStringLiteral("lastname")).toString();
        result.userType = r.value(QStringLiteral("usertype")).toString();
        result.userId = r.value(QStringLiteral("userid")).toInt();
        result.password = r.value(QStringLiteral("userpw")).toString();
    }
    return result;
}

bool loginMatches(const Globals& found, const QString& name, const QString& password)
{
    // An unknown user has an empty stored password here, so any entered password fails to match
    // it.
    return !name.isEmpty() && !password.isEmpty() && found.password == password && found.userName == name;
}

UserFields UserFields::trimmed() const
{
    return {username.trimmed(), userpw.trimmed(), usertype.trimmed(), firstname.trimmed(),
            lastname.trimmed(), phone.trimmed(),  email.trimmed()};
}

int missingField(const UserFields& fields)
{
    // The fields are checked after trimming, so "  " counts as missing. Only the first missing
    // item is returned, in the order name, password, type.
    const UserFields f = fields.trimmed();
    if (f.username.isEmpty())
        return Lexicon::UserNameRequired;
    if (f.userpw.isEmpty())
        return Lexicon::PasswordRequired;
    if (f.usertype.isEmpty())
        return Lexicon::UserTypeRequired;
    return 0;
}

namespace {
Database::Params paramsOf(const UserFields& fields)
{
    // The password is trimmed as well, so the stored value has no leading or trailing spaces.
    const UserFields f = fields.trimmed();
    return {{QStringLiteral("pusername"), f.username}, {QStringLiteral("puserpw"), f.userpw},
            {QStringLiteral("pusertype"), f.usertype}, {QStringLiteral("pphone"), f.phone},
            {QStringLiteral("pemail"), f.email},       {QStringLiteral("pfirstname"), f.firstname},
            {QStringLiteral("plastname"), f.lastname}};
}
} // namespace

qint64 addUser(Database& db, const UserFields& fields)
{
    Database::Params params = paramsOf(fields);
    // The added stamp is the day number of the Clock's current time.
    params.insert(QStringLiteral("padded"), DayNumber::fromDateTime(Clock::instance().now()));
    return db.insert(QStringLiteral("insert into users(username,userpw,usertype,added,phone,email,firstname,lastname) "
                                    "values (:pusername,:puserpw,:pusertype,:padded,:pphone,:pemail,:pfirstname,"
                                    ":plastname)"),
                     params, QStringLiteral("userid"));
}

void updateUser(Database& db, qint64 userid, const UserFields& fields)
{
    Database::Params params = paramsOf(fields);
    params.insert(QStringLiteral("puserid"), userid);
    // Every field is rewritten from the passed values, including the password.
    db.exec(QStringLiteral("update users set username=:pusername,userpw=:puserpw,usertype=:pusertype,phone=:pphone,"
                           "email=:pemail,firstname=:pfirstname,lastname=:plastname where userid=:puserid"),
            params);
}

} // namespace Users
