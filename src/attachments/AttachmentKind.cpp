/*
 * Defines the three attachment kinds, for loans, devices and contacts; each is one static record
 * built on first use and returned by reference, and all lists them in that order. The two question
 * builders turn a kind's lists of lexicon items into dialog text. parentStatement builds the query
 * for the parent rows that hold the given keys.
 */
#include "AttachmentKind.h"

#include "Lexicon.h"
#include "SearchStatement.h"

#include <QCoreApplication>
#include <QStringList>

const AttachmentKind& AttachmentKind::loans()
{
    // Built once, on the first call, and then shared by every caller for the rest of the run.
    static const AttachmentKind kind{
        "prilohyzapujckaf",
        "prilohyzapujckagrid",
        QStringLiteral("loanattachments"),
        QStringLiteral("borrowedid"),
        QStringLiteral("loans"),
        QStringLiteral("id"),
        140,
        {6},
        {7},
        Lexicon::Error,
        QT_TRANSLATE_NOOP("AttachmentsWindow", "filtrovat zápůjčky obsahující tuto přílohu"),
        QT_TRANSLATE_NOOP("AttachmentsWindow", "filtrovat zápůjčky obsahující jakoukoliv přílohu"),
        "filtrovatzpjkyobsahujctutoplohu1",
        "filtrovatzpjkyobsahujcjakoukolivplohu1",
        Placement::Default};
    return kind;
}

const AttachmentKind& AttachmentKind::devices()
{
    static const AttachmentKind kind{
        "deviceatf",
        "deviceatgrid",
        QStringLiteral("devicesattachments"),
        QStringLiteral("devicenumber"),
        QStringLiteral("devices"),
        QStringLiteral("devicenumber"),
        5,
        {6},
        {7},
        Lexicon::Error,
        QT_TRANSLATE_NOOP("AttachmentsWindow", "filtrovat zařízení obsahující tuto přílohu"),
        QT_TRANSLATE_NOOP("AttachmentsWindow", "filtrovat zařízení obsahující jakoukoliv přílohu"),
        "filtrovatzazenobsahujctutoplohu1",
        "filtrovatzazenobsahujcjakoukolivplohu1",
        Placement::CentredOnTop};
    return kind;
}

const AttachmentKind& AttachmentKind::contacts()
{
    static const AttachmentKind kind{
        "prilohyzakaznikf",
        "prilohyzakaznikgrid",
        QStringLiteral("contactattachments"),
        QStringLiteral("contactid"),
        QStringLiteral("contacts"),
        QStringLiteral("contactid"),
        31,
        {32, Lexicon::Irreversible},
        {33, Lexicon::Irreversible},
        Lexicon::Question,
        QT_TRANSLATE_NOOP("AttachmentsWindow", "filtrovat klienty obsahující tuto přílohu"),
        QT_TRANSLATE_NOOP("AttachmentsWindow", "filtrovat klienty obsahující jakoukoliv přílohu"),
        "filtrovatzkaznkuobsahujctutoplohu1",
        "filtrovatzkaznkyobsahujcjakoukolivplohu1",
        Placement::Centred};
    return kind;
}

const QList<const AttachmentKind*>& AttachmentKind::all()
{
    static const QList<const AttachmentKind*> kinds{&loans(), &devices(), &contacts()};
    return kinds;
}

QString AttachmentKind::removeOneQuestion(const Lexicon& lexicon) const
{
    QString text;
    // The items are concatenated with no separator, unlike removeAllQuestion.
    for (const int item : removeOneItems)
        text += lexicon.text(item); // item 32 ends with its own space
    return text;
}

QString AttachmentKind::removeAllQuestion(const Lexicon& lexicon) const
{
    QStringList parts;
    for (const int item : removeAllItems)
        parts << lexicon.text(item);
    // Here the items are joined with one space, so for contacts this gives item 33, a space, then
    // the Irreversible text.
    return parts.join(QLatin1Char(' '));
}

QString AttachmentKind::parentStatement(const QList<qint64>& keys) const
{
    // No keys gives an empty statement rather than a query.
    if (keys.isEmpty())
        return {};
    // Puts the newest parent first; for devices, for example, the statement ends in " order by
    // devicenumber desc".
    return SearchStatement::keysIn(parentTable, parentKey, keys) + QStringLiteral(" order by ") + parentKey +
           QStringLiteral(" desc");
}
