#pragma once

#include <QString>

// Files that hold a password (the remembered login, the connection file) are for their owner only. Creates
// the file empty when it is missing, with read and write for the owner alone, before anything is written
// into it; a file that exists is narrowed to the same. Later safe writes keep these permissions.
bool makeOwnerOnly(const QString& path, QString* error);
