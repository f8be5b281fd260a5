#pragma once

#include "Database.h"
#include "TestEnv.h"

#include <QList>
#include <QString>
#include <QThread>
#include <functional>

// Several workstations working on one database at the same moment: each runs `work` on a thread of its own
// with a connection of its own. Returns each workstation's failure text (empty when it had none).
inline QStringList runWorkstations(int count, const ConnectionInfo& info,
                                   const std::function<void(Database& db, int workstation)>& work)
{
    QStringList errors(count);
    QList<QThread*> threads;
    for (int w = 0; w < count; ++w) {
        threads << QThread::create([&, w] {
            try {
                Database db(TestEnv::uniqueDatabaseName(QStringLiteral("w")));
                db.open(info);
                work(db, w);
            } catch (const DbError& e) {
                errors[w] = e.message();
            }
        });
    }
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    return errors;
}
