#pragma once

#include <QString>

// The logged-in user and the folders and default statements every window reads.
struct Globals
{
    qint32 userId = 0;
    QString userName;
    QString password;
    QString firstname;
    QString lastname;
    QString userType;
    QString settingsFolder;
    QString reportsFolder;
    QString devicesDefaultFilter;
    QString loansDefaultFilter;
    QString contactsDefaultFilter;
};
