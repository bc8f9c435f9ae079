/* A frame timer independent of the app: preloaded into a window run, it reads
 * the monotonic clock around every SDL_RenderPresent and adds up the time the
 * presenting thread sleeps (SDL_Delay, nanosleep, clock_nanosleep, usleep,
 * sched_yield), so each frame's own work is what lies between one present's
 * return and the next present's call, less those sleeps.
 *
 *   FRAME_TIMER_OUT=FILE LD_PRELOAD=frame_timer.so APP ...
 *
 * FILE gets one line per present: its number, when it returned (ms after the
 * process started as the kernel saw it, so from exec), the frame's own work,
 * the time slept, the present's own time, the gap since the previous present
 * returned, and the frame's own work in the thread's processor time (what it
 * did, less what it spent in those sleeps and yields: on a busy machine the
 * wall-clock work also counts the time the thread waited for a processor).
 * Then what tells a late frame's cause, over the whole frame (from one
 * present's return to the next's): how much later than asked its sleeps woke
 * (in all, and the latest one; a yield asks for no time), how often the kernel took the processor from
 * the thread (involuntary switches) and how many page faults it took; and the
 * time from the end of its last sleep or yield to the present's call.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static FILE* out;
static double startMs;          /* the process's start, monotonic ms */
static double lastReturn = -1;  /* the previous present's return */
static __thread double slept;   /* per thread: only the presenting one counts */
static __thread double sleptCpu; /* processor time spent inside those sleeps (yields spin) */
static double lastReturnCpu;
static long long frames;
static __thread double overslept;    /* sleeps' wake-ups past what they asked */
static __thread double worstOversleep;
static __thread double lastWake = -1; /* when the last sleep or yield returned */
static long lastSwitches, lastFaults;

static double clockMs(clockid_t id) {
  struct timespec t;
  clock_gettime(id, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}
static double nowMs(void) { return clockMs(CLOCK_MONOTONIC); }
static double cpuMs(void) { return clockMs(CLOCK_THREAD_CPUTIME_ID); }

/* The process's start from /proc/self/stat (clock ticks since boot), which is
 * CLOCK_BOOTTIME's base; shifted onto the monotonic clock. */
static double processStartMs(void) {
  FILE* f = fopen("/proc/self/stat", "r");
  if (!f) return nowMs();
  char buf[4096];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  char* p = strrchr(buf, ')');
  if (!p) return nowMs();
  /* Field 22 (starttime); p is at the end of field 2. */
  int field = 2;
  unsigned long long ticks = 0;
  for (char* s = p + 1; *s; ++s)
    if (*s == ' ' && ++field == 22) {
      ticks = strtoull(s + 1, NULL, 10);
      break;
    }
  struct timespec boot, mono;
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_MONOTONIC, &mono);
  double offset = ((double)boot.tv_sec - (double)mono.tv_sec) * 1000.0 + ((double)boot.tv_nsec - (double)mono.tv_nsec) / 1e6;
  return (double)ticks * 1000.0 / (double)sysconf(_SC_CLK_TCK) - offset;
}

static double constructedMs;

__attribute__((constructor)) static void start(void) {
  startMs = processStartMs();
  constructedMs = nowMs() - startMs;
}

/* Opened at the first present, so that only the process that presents writes
 * (a wrapper such as time(1) has the library preloaded too). */
static void openOut(void) {
  const char* path = getenv("FRAME_TIMER_OUT");
  out = fopen(path && *path ? path : "/dev/stderr", "w");
  if (out) fprintf(out, "# frame returned_ms work_ms slept_ms present_ms gap_ms cpu_ms overslept_ms worst_oversleep_ms "
                      "switches faults after_wake_ms (loaded at %.1f ms)\n", constructedMs);
}

/* Involuntary context switches and page faults of the calling thread so far. */
static void threadUsage(long* switches, long* faults) {
  struct rusage u;
  if (getrusage(RUSAGE_THREAD, &u) != 0) {
    *switches = *faults = 0;
    return;
  }
  *switches = u.ru_nivcsw;
  *faults = u.ru_minflt + u.ru_majflt;
}

#define NEXT(type, name, args)                                 \
  static type(*real)args;                                      \
  if (!real) real = (type(*) args)dlsym(RTLD_NEXT, #name)

void SDL_RenderPresent(void* renderer) {
  NEXT(void, SDL_RenderPresent, (void*));
  const double call = nowMs(), callCpu = cpuMs();
  const double work = lastReturn < 0 ? call - startMs - slept : call - lastReturn - slept;
  const double cpuWork = callCpu - lastReturnCpu - sleptCpu;
  const double rest = slept;
  const double afterWake = lastWake < 0 ? 0.0 : call - lastWake;
  real(renderer);
  const double ret = nowMs();
  long switches, faults;
  threadUsage(&switches, &faults);
  if (!out && frames == 0) openOut();
  if (out) {
    fprintf(out, "%lld %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %ld %ld %.3f\n", frames + 1, ret - startMs, work,
            rest, ret - call, lastReturn < 0 ? 0.0 : ret - lastReturn, cpuWork, overslept, worstOversleep,
            switches - lastSwitches, faults - lastFaults, afterWake);
    fflush(out);
  }
  ++frames;
  lastReturn = ret;
  lastReturnCpu = cpuMs();
  lastSwitches = switches;
  lastFaults = faults;
  slept = sleptCpu = overslept = worstOversleep = 0;
  lastWake = -1;
}

/* Sleeps of the presenting thread (others keep their own count, never read);
 * a sleep inside another (SDL_Delay's nanosleep) is counted once. */
static __thread int depth;
static __thread double sleepCpuStart;
static double sleepStart(void) {
  if (depth++ == 0) sleepCpuStart = cpuMs();
  return nowMs();
}
static void asleep(double from) {
  if (--depth == 0) {
    lastWake = nowMs();
    slept += lastWake - from;
    sleptCpu += cpuMs() - sleepCpuStart;
  }
}
/* A sleep that woke `late` ms after the time it asked for. */
static void wokeLate(double late) {
  if (late < 0) late = 0;
  overslept += late;
  if (late > worstOversleep) worstOversleep = late;
}
static double timespecMs(const struct timespec* t) { return (double)t->tv_sec * 1000.0 + (double)t->tv_nsec / 1e6; }

void SDL_Delay(uint32_t ms) {
  NEXT(void, SDL_Delay, (uint32_t));
  double t = sleepStart();
  real(ms);
  asleep(t);
}

int nanosleep(const struct timespec* req, struct timespec* rem) {
  NEXT(int, nanosleep, (const struct timespec*, struct timespec*));
  double t = sleepStart();
  int r = real(req, rem);
  if (r == 0) wokeLate(nowMs() - t - timespecMs(req));
  asleep(t);
  return r;
}

int clock_nanosleep(clockid_t id, int flags, const struct timespec* req, struct timespec* rem) {
  NEXT(int, clock_nanosleep, (clockid_t, int, const struct timespec*, struct timespec*));
  double t = sleepStart();
  int r = real(id, flags, req, rem);
  if (r == 0) wokeLate((flags & TIMER_ABSTIME) ? clockMs(id) - timespecMs(req) : nowMs() - t - timespecMs(req));
  asleep(t);
  return r;
}

int usleep(useconds_t us) {
  NEXT(int, usleep, (useconds_t));
  double t = sleepStart();
  int r = real(us);
  asleep(t);
  return r;
}

/* A yield asks for no time at all: all it takes is late (another thread ran its
 * slice meanwhile). */
int sched_yield(void) {
  NEXT(int, sched_yield, (void));
  double t = sleepStart();
  int r = real();
  wokeLate(nowMs() - t);
  asleep(t);
  return r;
}
