#pragma once

#include <QString>

// For programs that drive this one (the process tests, a session manager's scripts): when the environment
// variable VORNIK_READY_FILE names a file, a line is added to it each time the program starts waiting for the
// user ("window" once the main window is up, "question" when a box opens), so they need not guess with a
// fixed wait. Without the variable nothing is written.
namespace ReadyMarker {
void note(const QString& what);
}
