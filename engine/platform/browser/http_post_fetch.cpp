// The collector's transport in the browser: the page's fetch, waited for on the analytics
// worker (a Web worker), never on the page's own thread.
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>

#include "engine/services/analytics.h"
#include "engine/services/http_post.h"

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
  unsigned long timeoutMs = 0;
};

HttpPoster::HttpPoster(const AnalyticsSettings& s, std::atomic<bool>&) : impl_(new Impl) {
  impl_->url = s.collectorUrl;
  impl_->timeoutMs = static_cast<unsigned long>(s.requestTimeout.count());
}

HttpPoster::~HttpPoster() { delete impl_; }

bool HttpPoster::usable() const { return true; }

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
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
  const char* headers[] = {"Content-Type", "application/json", nullptr};
  attr.requestHeaders = headers;
  attr.requestData = body.data();
  attr.requestDataSize = body.size();
  attr.timeoutMSecs = impl_->timeoutMs;
  emscripten_fetch_t* f = emscripten_fetch(&attr, impl_->url.c_str());
  if (!f) {
    error = "fetch failed";
    return false;
  }
  const unsigned short status = f->status;
  emscripten_fetch_close(f);
  if (status == 0) {
    error = "no answer";
    return false;
  }
  if (status < 200 || status > 299) {
    error = "HTTP " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace eng
