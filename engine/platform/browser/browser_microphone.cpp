// The browser's microphone: the page's getUserMedia (web/site/microphone.js), captured at
// the recording's rate by the page's own audio context. The browser asks the child's
// parent for permission on the first open, after open has returned; a refusal then is
// failed(), and the recorder treats it as a microphone that never opened.
#include <emscripten.h>

#include <cstdlib>

#include "engine/platform/browser/browser_platform.h"

namespace eng {

namespace {

// clang-format off
EM_JS(int, mic_open, (int rate), { return Module.mic.open(rate) ? 1 : 0; });
// The memory's current view: another thread may have grown it since this one last looked.
EM_JS(int, mic_read, (int16_t* out, int max), { return Module.mic.read(GROWABLE_HEAP_I16(), out, max); });
EM_JS(void, mic_close, (), { Module.mic.close(); });
EM_JS(int, mic_failed, (), { return Module.mic.failed() ? 1 : 0; });
EM_JS(char*, mic_error, (), { return stringToNewUTF8(Module.mic.error()); });
// clang-format on

class BrowserMicrophone final : public Microphone {
 public:
  ~BrowserMicrophone() override { close(); }
  bool open(int sampleRate, double) override {
    open_ = mic_open(sampleRate) != 0;
    return open_;
  }
  void read(double, std::vector<int16_t>& out) override {
    int16_t buf[4096];
    for (int n; (n = mic_read(buf, 4096)) > 0;) out.insert(out.end(), buf, buf + n);
  }
  void close() override {
    if (open_) mic_close();
    open_ = false;
  }
  bool failed() const override { return mic_failed() != 0; }
  std::string error() const override {
    char* e = mic_error();
    std::string s = e ? e : "";
    free(e);
    return s;
  }

 private:
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Microphone> makeBrowserMicrophone() { return std::make_unique<BrowserMicrophone>(); }

}  // namespace eng
