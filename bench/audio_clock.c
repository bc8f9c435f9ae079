/* Preloaded into a window run to put the sound written by SDL's disk audio
 * driver and the app's trace on one clock (bench/highlight_latency.sh).
 *
 * Every fwrite to AUDIO_CLOCK_SOUND (the disk driver's file) logs "a NS BYTES",
 * every fwrite to AUDIO_CLOCK_TRACE (the trace) "t NS LINE", and every return
 * of SDL_RenderPresent "p NS", NS being CLOCK_MONOTONIC in nanoseconds, to
 * AUDIO_CLOCK_OUT. The disk driver writes one mixed buffer per fwrite, at the
 * moment a sound card would be handed it.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kUnknown, kSound, kTrace, kOther };
static unsigned char kind[4096];
static int out = -1;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static long long nowNs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int sameFile(const char* fdPath, const char* want) {
  char a[PATH_MAX], b[PATH_MAX];
  return want && realpath(fdPath, a) && realpath(want, b) && strcmp(a, b) == 0;
}

static int classify(int fd) {
  if (fd < 0 || fd >= (int)sizeof kind) return kOther;
  if (kind[fd] == kUnknown) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    kind[fd] = sameFile(link, getenv("AUDIO_CLOCK_SOUND"))   ? kSound
               : sameFile(link, getenv("AUDIO_CLOCK_TRACE")) ? kTrace
                                                             : kOther;
  }
  return kind[fd];
}

static void logLine(const char* s, size_t n) {
  pthread_mutex_lock(&lock);
  if (out < 0) {
    const char* path = getenv("AUDIO_CLOCK_OUT");
    out = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -2;
  }
  if (out >= 0 && write(out, s, n) < 0) out = -2;
  pthread_mutex_unlock(&lock);
}

size_t fwrite(const void* p, size_t size, size_t n, FILE* f) {
  static size_t (*real)(const void*, size_t, size_t, FILE*);
  if (!real) real = (size_t(*)(const void*, size_t, size_t, FILE*))dlsym(RTLD_NEXT, "fwrite");
  long long t = nowNs();
  size_t done = real(p, size, n, f);
  int k = classify(fileno(f));
  char line[256];
  int len = 0;
  if (k == kSound) {
    len = snprintf(line, sizeof line, "a %lld %zu\n", t, size * n);
  } else if (k == kTrace) {
    size_t bytes = size * n;
    const char* s = p;
    while (bytes && (s[bytes - 1] == '\n')) --bytes;
    if (bytes > 200) bytes = 200;
    len = snprintf(line, sizeof line, "t %lld %.*s\n", t, (int)bytes, s);
  }
  if (len > 0) logLine(line, (size_t)len);
  return done;
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  char line[64];
  int len = snprintf(line, sizeof line, "p %lld\n", nowNs());
  logLine(line, (size_t)len);
}
