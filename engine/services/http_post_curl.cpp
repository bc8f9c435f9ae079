/*
 * Sends JSON bodies to one URL over libcurl. The constructor sets up a single easy handle with
 * everything that stays the same between requests, post() adds the body and blocks the calling
 * thread until the transfer ends, and the destructor frees the handle. The stop flag is read
 * through its address during a transfer, so it has to outlive the poster.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/services/analytics.h"
#include "engine/services/http_post.h"

namespace eng {

namespace {

// libcurl's global setup must come before any thread uses it and its cleanup after
// the last handle of any user has gone: the process's lifetime, not an engine's
// (a test run brings many engines up and down).
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Claiming the full size tells libcurl the data was taken; a smaller count would fail the
// transfer, and with no callback the answer would go to stdout.
size_t discardBody(char*, size_t size, size_t n, void*) { return size * n; }

// Nonzero aborts the transfer: lets shutdown() end a request that hangs.
int abortOnStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

}  // namespace

bool isHttpUrl(const std::string& url) {
  initCurlOnce();
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = false;
  char* scheme = nullptr;
  // With flags 0 a text without a scheme is refused rather than completed with a guessed one.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
    std::string s = scheme;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    ok = s == "http" || s == "https";
  }
  curl_free(scheme);
  curl_url_cleanup(u);
  return ok;
}

// One libcurl easy handle.
struct HttpPoster::Impl {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
};

HttpPoster::HttpPoster(const AnalyticsSettings& s, std::atomic<bool>& stop) : impl_(new Impl) {
  initCurlOnce();
  CURL* curl = impl_->curl = curl_easy_init();
  // usable() then answers false; the header list stays null, which the destructor may still free.
  if (!curl) return;
  impl_->headers = curl_slist_append(impl_->headers, "Content-Type: application/json");
  impl_->headers = curl_slist_append(impl_->headers, "Expect:");  // no 100-continue round trip
  // libcurl copies the strings it is given but not the header list, which therefore lives in Impl
  // until the destructor.
  curl_easy_setopt(curl, CURLOPT_URL, s.collectorUrl.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, impl_->headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, s.appName.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(s.requestTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
  // Progress reports are off by default, and abortOnStop would then never be called.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortOnStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
}

HttpPoster::~HttpPoster() {
  curl_slist_free_all(impl_->headers);
  if (impl_->curl) curl_easy_cleanup(impl_->curl);
  delete impl_;
}

bool HttpPoster::usable() const { return impl_->curl != nullptr; }

std::string HttpPoster::escape(const std::string& s) const {
  char* e = curl_easy_escape(impl_->curl, s.data(), static_cast<int>(s.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

bool HttpPoster::post(const std::string& body, std::string& error) {
  CURL* curl = impl_->curl;
  // The body is not copied, so it has to last until curl_easy_perform returns.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    error = curl_easy_strerror(rc);
    return false;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error status still comes with CURLE_OK, and redirects are not followed, so a 302 fails
  // here as "HTTP 302".
  if (status < 200 || status > 299) {
    error = "HTTP " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace eng
