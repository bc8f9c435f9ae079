// Preloaded into the app (LD_PRELOAD) by the kill tests: counts the calls that touch
// one folder (opening, writing, syncing, closing, renaming or removing a file in it)
// and kills the process with SIGKILL just before call number KILL_AT_CALL, so a test
// can cut the app at every step of every write it makes.
//   KILL_AT_DIR   the folder watched (an absolute path)
//   KILL_AT_CALL  the call to die at (1 is the first); unset: never
//   KILL_AT_LOG   a file that gets one line per call ("N op path"), to count them
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

struct State {
  std::string dir;
  long killAt = -1;
  int log = -1;
  std::atomic<long> calls{0};
  std::mutex lock;
  std::set<int> fds;  // descriptors opened in the folder
  bool ready = false;
};

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

State& state() {
  static State s;
  static std::once_flag once;
  std::call_once(once, [] {
    if (const char* d = getenv("KILL_AT_DIR")) s.dir = d;
    if (const char* n = getenv("KILL_AT_CALL")) s.killAt = atol(n);
    if (const char* l = getenv("KILL_AT_LOG"))
      s.log = real<int (*)(const char*, int, ...)>("open")(l, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    s.ready = !s.dir.empty();
  });
  return s;
}

bool inDir(const char* path) {
  State& s = state();
  if (!s.ready || !path) return false;
  size_t n = s.dir.size();
  return strncmp(path, s.dir.c_str(), n) == 0 && (path[n] == '\0' || path[n] == '/');
}

bool tracked(int fd) {
  State& s = state();
  if (!s.ready || fd < 0) return false;
  std::lock_guard<std::mutex> g(s.lock);
  return s.fds.count(fd) > 0;
}

void track(int fd, bool on) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (on) s.fds.insert(fd);
  else s.fds.erase(fd);
}

// One call that touches the folder: logged, and the end of the process when its number is up.
void step(const char* op, const char* path) {
  State& s = state();
  long n = ++s.calls;
  if (s.log >= 0) {
    std::string line = std::to_string(n) + " " + op + " " + (path ? path : "") + "\n";
    ssize_t ignored = real<ssize_t (*)(int, const void*, size_t)>("write")(s.log, line.data(), line.size());
    (void)ignored;
  }
  if (n == s.killAt) raise(SIGKILL);
}

int openWith(const char* fn, int dirfd, const char* path, int flags, mode_t mode) {
  bool watched = (dirfd == AT_FDCWD || path[0] == '/') && inDir(path);
  if (watched) step(fn, path);
  int fd = dirfd == AT_FDCWD && strcmp(fn, "open") == 0
               ? real<int (*)(const char*, int, ...)>("open")(path, flags, mode)
               : real<int (*)(int, const char*, int, ...)>("openat")(dirfd, path, flags, mode);
  if (watched && fd >= 0) track(fd, true);
  return fd;
}

mode_t modeArg(int flags, va_list ap) {
  return flags & (O_CREAT | O_TMPFILE) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

}  // namespace

extern "C" {

// The mode argument is there only when the call may create a file.
int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = modeArg(flags, ap);
  va_end(ap);
  return openWith("open", AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = modeArg(flags, ap);
  va_end(ap);
  return openWith("openat", dirfd, path, flags, mode);
}
// The large-file names are the same calls on a 64-bit system.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));

FILE* fopen(const char* path, const char* how) {
  bool watched = inDir(path);
  if (watched) step("fopen", path);
  FILE* f = real<FILE* (*)(const char*, const char*)>("fopen")(path, how);
  if (watched && f) track(fileno(f), true);
  return f;
}
FILE* fopen64(const char* path, const char* how) { return fopen(path, how); }

ssize_t write(int fd, const void* buf, size_t n) {
  if (tracked(fd)) step("write", nullptr);
  return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  if (tracked(fd)) step("pwrite", nullptr);
  return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  if (tracked(fd)) step("pwrite", nullptr);
  return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, buf, n, at);
}
size_t fwrite(const void* buf, size_t size, size_t n, FILE* f) {
  if (tracked(fileno(f))) step("fwrite", nullptr);
  return real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(buf, size, n, f);
}
int ftruncate(int fd, off_t length) {
  if (tracked(fd)) step("ftruncate", nullptr);
  return real<int (*)(int, off_t)>("ftruncate")(fd, length);
}
int fsync(int fd) {
  if (tracked(fd)) step("fsync", nullptr);
  return real<int (*)(int)>("fsync")(fd);
}
int fdatasync(int fd) {
  if (tracked(fd)) step("fdatasync", nullptr);
  return real<int (*)(int)>("fdatasync")(fd);
}
int close(int fd) {
  if (tracked(fd)) {
    step("close", nullptr);
    track(fd, false);
  }
  return real<int (*)(int)>("close")(fd);
}
int fclose(FILE* f) {
  if (tracked(fileno(f))) {
    step("fclose", nullptr);
    track(fileno(f), false);
  }
  return real<int (*)(FILE*)>("fclose")(f);
}
int rename(const char* from, const char* to) {
  if (inDir(from) || inDir(to)) step("rename", to);
  return real<int (*)(const char*, const char*)>("rename")(from, to);
}
int unlink(const char* path) {
  if (inDir(path)) step("unlink", path);
  return real<int (*)(const char*)>("unlink")(path);
}
int remove(const char* path) {
  if (inDir(path)) step("remove", path);
  return real<int (*)(const char*)>("remove")(path);
}
int mkdir(const char* path, mode_t mode) {
  if (inDir(path)) step("mkdir", path);
  return real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

}  // extern "C"
