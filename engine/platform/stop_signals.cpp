/*
 * The handler only stores the signal's number in a flag that ordinary code polls, so no shutdown
 * work runs inside it.
 */
#include "engine/platform/stop_signals.h"

#include <csignal>

namespace eng {

namespace {
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void onStopSignal(int sig) { gStopSignal = sig; }
}  // namespace

void catchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  // Interrupted system calls that can be restarted resume instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

int stopSignal() { return gStopSignal; }

}  // namespace eng
