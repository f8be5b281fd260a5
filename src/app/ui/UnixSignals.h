#pragma once

#include <functional>

class QWidget;

// Turns SIGTERM, SIGHUP and SIGINT into a normal close of the given window, so the close sequence runs
// when the desktop session ends. An open window that holds the user's typing is first ended by endWork
// (the loan card saves as "Ano" would), every box still open is closed without an answer, then the window
// closes; from then on no box is shown (the dialogs seam writes its text to the log instead).
namespace UnixSignals {
void closeOnTermination(QWidget* window, std::function<void()> endWork = {});
// True once a termination signal came; a start still under way then ends instead of opening the window.
bool terminationRequested();
} // namespace UnixSignals
