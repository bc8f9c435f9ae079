/*
 * Checks, on Linux only, that a thread's request for a short scheduler slice takes hold, leaves
 * its nice value alone and passes to threads it starts later. The values are read back from the
 * kernel with a raw system call.
 */
#include "engine/platform/window/time_slices.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__) && defined(SYS_sched_getattr)

struct Attr {
  uint32_t size, policy;
  uint64_t flags;
  int32_t nice;
  uint32_t priority;
  uint64_t runtime, deadline, period;
};

Attr attrOfThisThread() {
  Attr a{};
  // Pid 0 means the calling thread. If the call fails, the zeros stay and the checks below fail.
  syscall(SYS_sched_getattr, 0, &a, sizeof a, 0);
  return a;
}

// On a thread of its own, so the test's own threads keep their scheduling.
TEST(TimeSlices, AShortSliceKeepsTheThreadsNiceValueAndGoesToTheThreadsItStarts) {
  std::thread([] {
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5), 0);
    if (!eng::askForShortTimeSlices(0.1)) GTEST_SKIP() << "the scheduler takes no slice request here";
    const Attr mine = attrOfThisThread();
    // 0.1 ms is 100000 ns.
    EXPECT_EQ(mine.runtime, 100000u);
    EXPECT_EQ(mine.nice, 5) << "asking for a slice undid the nice value the thread was started with";
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), 5);
    Attr child{};
    // Joined at once, so `child` is filled before it is read.
    std::thread([&child] { child = attrOfThisThread(); }).join();
    EXPECT_EQ(child.runtime, 100000u);
  }).join();
}

#endif

}  // namespace
