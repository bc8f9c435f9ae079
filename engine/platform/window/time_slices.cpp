#include "engine/platform/window/time_slices.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace eng {

#if defined(__linux__) && !defined(__ANDROID__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)

namespace {

// The kernel's struct sched_attr (glibc declares no wrapper for it).
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;  // for the fair policies: the slice asked for, in ns
  std::uint64_t deadline;
  std::uint64_t period;
};

}  // namespace

bool askForShortTimeSlices(double ms) {
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return false;
  if (attr.policy != SCHED_OTHER && attr.policy != SCHED_BATCH) return false;
  attr.size = sizeof attr;
  attr.flags = 0;
  attr.runtime = static_cast<std::uint64_t>(ms * 1e6);
  if (syscall(SYS_sched_setattr, 0, &attr, 0) != 0) return false;
  // A kernel without the request takes the call and ignores the slice.
  SchedAttr now{};
  return syscall(SYS_sched_getattr, 0, &now, sizeof now, 0) == 0 && now.runtime == attr.runtime;
}

#else

bool askForShortTimeSlices(double) { return false; }

#endif

}  // namespace eng
