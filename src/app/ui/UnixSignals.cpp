#include "UnixSignals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
bool terminated = false;

void onSignal(int)
{
    // Only async-signal-safe calls here; write() may change errno under the interrupted code's feet.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = savedErrno;
}

// Boxes opened by the window (questions, inputs, file choosers) end as if the user had cancelled them,
// innermost first, so every nested event loop can unwind.
void closeOpenBoxes()
{
    for (int round = 0; round < 16; ++round) {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QDialog*>(modal);
        if (box == nullptr)
            return;
        box->done(QDialog::Rejected);
    }
}

} // namespace

namespace UnixSignals {

void closeOnTermination(QWidget* window, std::function<void()> endWork)
{
    // Non-blocking, so a burst of signals can never block the handler; not inherited by programs we start.
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, window);
    QPointer<QWidget> target(window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [target, endWork] {
        char byte;
        while (::read(signalPipe[1], &byte, 1) > 0) {
        }
        if (terminated)
            return;
        terminated = true;
        QWidget* main = target.data();
        if (main != nullptr && !main->isHidden()) {
            if (endWork)
                endWork();
            closeOpenBoxes();
            main->close();
        } else {
            QCoreApplication::exit(0); // still starting: leave whatever box is open, the start then ends
        }
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

bool terminationRequested()
{
    return terminated;
}

} // namespace UnixSignals
