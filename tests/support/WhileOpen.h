#pragma once

#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <functional>

// Opens a modal window by the trigger; inside runs while it is open; then it is closed if still open.
inline void whileOpen(QDialog* dialog, const std::function<void()>& trigger, const std::function<void()>& inside)
{
    bool ran = false;
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        inside();
        if (dialog->isVisible())
            dialog->reject();
    });
    trigger();
    QVERIFY(ran);
}
