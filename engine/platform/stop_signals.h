// SIGINT and SIGTERM end a run cleanly: the frame loop stops at the next frame,
// the app shuts down in order and the process exits with 128 + the signal's
// number (130, 143), as a shell expects of a program it interrupted.
#pragma once

namespace eng {

// Installs the handlers (in place of SDL's, which only queue a quit event that a
// headless run never reads).
void catchStopSignals();
// The signal that asked the run to stop, or 0.
int stopSignal();

}  // namespace eng
