// The analytics collector's transport: JSON POSTs to one URL. The desktop sends with
// libcurl, the browser with its own fetch; the queue and the retries are analytics'.
#pragma once

#include <atomic>
#include <string>

namespace eng {

struct AnalyticsSettings;

// True for an http or https URL; anything else (or no parsable URL) is refused.
bool isHttpUrl(const std::string& url);

class HttpPoster {
 public:
  // `stop` turning true ends a request under way.
  HttpPoster(const AnalyticsSettings& settings, std::atomic<bool>& stop);
  ~HttpPoster();
  HttpPoster(const HttpPoster&) = delete;
  HttpPoster& operator=(const HttpPoster&) = delete;

  bool usable() const;
  // Percent-encodes all but the unreserved characters.
  std::string escape(const std::string& s) const;
  // POSTs the body; true on a 2xx answer. `error` says why not.
  bool post(const std::string& body, std::string& error);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace eng
