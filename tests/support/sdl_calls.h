// Counts the SDL calls made off the test's thread while it lives: SDL built
// without threads (the browser's) guards its shared state (the pixel formats,
// among others) with locks that do nothing, so the engine's workers must not call
// it at all. What SDL allocates or frees goes through these hooks, so the calls
// that matter (surfaces, pixel formats, audio streams, chunks) show.
#pragma once

#include <SDL.h>

#include <atomic>
#include <thread>

namespace eng::test {

class SdlCallsOffThisThread {
 public:
  SdlCallsOffThisThread() {
    home_ = std::this_thread::get_id();
    count_ = 0;
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    SDL_SetMemoryFunctions(
        [](size_t n) { return note(), malloc_(n); }, [](size_t n, size_t s) { return note(), calloc_(n, s); },
        [](void* p, size_t n) { return note(), realloc_(p, n); }, [](void* p) { note(), free_(p); });
  }
  ~SdlCallsOffThisThread() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  int count() const { return count_; }

 private:
  static void note() {
    if (std::this_thread::get_id() != home_) ++count_;
  }
  static inline std::thread::id home_;
  static inline std::atomic<int> count_{0};
  static inline SDL_malloc_func malloc_;
  static inline SDL_calloc_func calloc_;
  static inline SDL_realloc_func realloc_;
  static inline SDL_free_func free_;
};

}  // namespace eng::test
