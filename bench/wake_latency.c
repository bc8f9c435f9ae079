/* How late a thread paced like the window's frame thread wakes, in several
 * ways of sleeping at once, so that the machine's load weighs on each alike.
 *
 *   cc -O2 -o wake_latency bench/wake_latency.c -lpthread && ./wake_latency [SECONDS]
 *
 * Each variant is a thread that works 5 ms (a spin), then sleeps to 0.5 ms
 * before its next 60 Hz deadline, for SECONDS (60). For each it prints how late
 * the sleeps woke (median, p99, max; how many 2 ms or more, 3.5 ms or more) and,
 * of the latter, how many spent most of their lateness waiting in the run queue
 * (the thread's own schedstat), i.e. woken on time but given no processor.
 * The variants: a relative nanosleep; clock_nanosleep to the absolute time; the
 * same with a timer slack of 1 ns; with time slices of 0.1 and 0.5 ms asked for
 * (sched_setattr); nice -5 and SCHED_FIFO, which need privilege (they are
 * skipped, with a line, where refused).
 */
#define _GNU_SOURCE
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

enum { kMaxWakes = 100000 };

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* The calling thread's time waiting in the run queue so far (ms). */
static double queuedMs(void) {
  char path[64];
  snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", (long)syscall(SYS_gettid));
  FILE* f = fopen(path, "r");
  unsigned long long ran = 0, waited = 0;
  if (f) {
    if (fscanf(f, "%llu %llu", &ran, &waited) != 2) waited = 0;
    fclose(f);
  }
  return (double)waited / 1e6;
}

struct SchedAttr {
  uint32_t size, policy;
  uint64_t flags;
  int32_t nice;
  uint32_t priority;
  uint64_t runtime, deadline, period;
};

struct Variant {
  const char* name;
  int absolute;    /* clock_nanosleep to the time, else nanosleep for the length */
  int slack1ns;    /* PR_SET_TIMERSLACK 1 */
  double sliceMs;  /* sched_setattr's slice, 0: the default */
  int nice;        /* setpriority, 0: as started */
  int fifo;        /* SCHED_FIFO 1 */
  const char* refused;
  double late[kMaxWakes], queued[kMaxWakes];
  int n;
};

static int seconds = 60;

static void spin(double ms) {
  const double end = nowMs() + ms;
  while (nowMs() < end) {
  }
}

static void* run(void* arg) {
  struct Variant* v = arg;
  if (v->slack1ns) prctl(PR_SET_TIMERSLACK, 1, 0, 0, 0);
  if (v->sliceMs > 0) {
    struct SchedAttr a = {0};
    syscall(SYS_sched_getattr, 0, &a, sizeof a, 0);
    a.size = sizeof a, a.flags = 0, a.runtime = (uint64_t)(v->sliceMs * 1e6);
    if (syscall(SYS_sched_setattr, 0, &a, 0) != 0) v->refused = "sched_setattr refused";
  }
  if (v->nice && setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), v->nice) != 0) v->refused = "nice refused";
  if (v->fifo) {
    struct sched_param p = {.sched_priority = 1};
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) != 0) v->refused = "SCHED_FIFO refused";
  }
  if (v->refused) return NULL;
  double deadline = nowMs();
  const double end = deadline + seconds * 1000.0;
  while (nowMs() < end && v->n < kMaxWakes) {
    spin(5);
    deadline += 1000.0 / 60;
    const double wake = deadline - 0.5, q0 = queuedMs();
    if (wake < nowMs()) {
      deadline = nowMs();
      continue;
    }
    struct timespec ts;
    const double ms = v->absolute ? wake : wake - nowMs();
    ts.tv_sec = (time_t)(ms / 1000);
    ts.tv_nsec = (long)((ms - (double)ts.tv_sec * 1000) * 1e6);
    if (v->absolute)
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL);
    else
      nanosleep(&ts, NULL);
    v->late[v->n] = nowMs() - wake;
    v->queued[v->n] = queuedMs() - q0;
    v->n++;
  }
  return NULL;
}

static int ascending(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc > 1) seconds = atoi(argv[1]);
  static struct Variant vs[] = {
      {.name = "nanosleep"},
      {.name = "clock_nanosleep", .absolute = 1},
      {.name = "  + slack 1 ns", .absolute = 1, .slack1ns = 1},
      {.name = "  + slice 0.1 ms", .absolute = 1, .sliceMs = 0.1},
      {.name = "  + slice 0.5 ms", .absolute = 1, .sliceMs = 0.5},
      {.name = "  + nice -5", .absolute = 1, .nice = -5},
      {.name = "  + SCHED_FIFO", .absolute = 1, .fifo = 1},
  };
  const int k = sizeof vs / sizeof *vs;
  pthread_t t[sizeof vs / sizeof *vs];
  for (int i = 0; i < k; i++) pthread_create(&t[i], NULL, run, &vs[i]);
  for (int i = 0; i < k; i++) pthread_join(t[i], NULL);
  static double sorted[kMaxWakes];
  for (int i = 0; i < k; i++) {
    struct Variant* v = &vs[i];
    if (v->refused || v->n == 0) {
      printf("%-18s %s\n", v->name, v->refused ? v->refused : "no wakes");
      continue;
    }
    int over2 = 0, over35 = 0, queued = 0;
    for (int j = 0; j < v->n; j++) {
      over2 += v->late[j] >= 2;
      if (v->late[j] >= 3.5) over35++, queued += v->queued[j] > v->late[j] / 2;
    }
    memcpy(sorted, v->late, (size_t)v->n * sizeof *sorted);
    qsort(sorted, (size_t)v->n, sizeof *sorted, ascending);
    printf("%-18s %5d wakes, late median %.2f p99 %.2f max %.2f ms; >= 2 ms %d, >= 3.5 ms %d (%d of them queued)\n",
           v->name, v->n, sorted[v->n / 2], sorted[(int)(v->n * 0.99)], sorted[v->n - 1], over2, over35, queued);
  }
  return 0;
}
