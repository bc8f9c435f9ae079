// The collector's transport in the browser: the browser's own HTTP (a synchronous
// XMLHttpRequest, which a Web worker may make), waited for on the analytics worker, never
// on the page's thread. A request gets the settings' request timeout: a collector that
// takes the connection and never answers holds the worker that long, and no longer.
#include <emscripten/emscripten.h>

#include <cctype>

#include "engine/services/analytics.h"
#include "engine/services/http_post.h"

// The status of the answer; 0: none (no network, refused, or a collector that does not
// allow this page's origin); -1: none in time; -2: no XMLHttpRequest here (Node).
EM_JS(int, browser_post_json, (const char* url, const char* body, int size, int timeoutMs), {
  if (typeof XMLHttpRequest == 'undefined') return -2;
  var xhr = new XMLHttpRequest();
  try {
    xhr.open('POST', UTF8ToString(url), false);
    xhr.timeout = timeoutMs;
    xhr.setRequestHeader('Content-Type', 'application/json');
    // A copy: a request may not send the program's shared memory itself.
    xhr.send(HEAPU8.slice(body, body + size));
    return xhr.status;
  } catch (e) {
    return e.name == 'TimeoutError' ? -1 : 0;
  }
});

EM_JS(int, browser_can_post, (), { return typeof XMLHttpRequest != 'undefined'; });

namespace eng {

bool isHttpUrl(const std::string& url) {
  const auto colon = url.find("://");
  if (colon == std::string::npos || url.size() == colon + 3) return false;
  std::string scheme = url.substr(0, colon);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

struct HttpPoster::Impl {
  std::string url;
  int timeoutMs = 0;
};

// `stop` cannot end a synchronous request; the timeout bounds how long shutdown waits.
HttpPoster::HttpPoster(const AnalyticsSettings& s, std::atomic<bool>&) : impl_(new Impl) {
  impl_->url = s.collectorUrl;
  impl_->timeoutMs = static_cast<int>(s.requestTimeout.count());
}

HttpPoster::~HttpPoster() { delete impl_; }

bool HttpPoster::usable() const { return browser_can_post() != 0; }

std::string HttpPoster::escape(const std::string& s) const {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool HttpPoster::post(const std::string& body, std::string& error) {
  const int status = browser_post_json(impl_->url.c_str(), body.data(), static_cast<int>(body.size()), impl_->timeoutMs);
  if (status >= 200 && status <= 299) return true;
  if (status == -2)
    error = "no HTTP client";
  else if (status == -1)
    error = "no answer in " + std::to_string(impl_->timeoutMs) + " ms";
  else if (status == 0)
    error = "no answer";
  else
    error = "HTTP " + std::to_string(status);
  return false;
}

}  // namespace eng
