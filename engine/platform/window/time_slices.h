// How soon a sleeping frame thread gets a processor back. On a busy machine a
// thread that wakes at its deadline waits in the run queue behind threads that
// are in the middle of their time slice (a few milliseconds each), so a frame
// paced to the display is shown late. Linux's fair scheduler lets a thread ask
// for shorter slices: it is then picked soon after it wakes, and cut short as
// often, for the same share of the processor. No privilege is needed.
#pragma once

namespace eng {

// Asks for time slices of `ms` for the calling thread and the threads it starts
// from now on (they inherit it). Keeps the thread's policy and nice value; does
// nothing where the scheduler has no such request (other systems, Linux before
// 6.12) or the thread is not under the fair scheduler. Whether it took.
bool askForShortTimeSlices(double ms);

}  // namespace eng
