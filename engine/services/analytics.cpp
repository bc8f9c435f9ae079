#include "engine/services/analytics.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

#include "engine/base/trace.h"
#include "engine/base/files.h"
#include "engine/base/json_guard.h"
#include "engine/services/http_post.h"

namespace eng {

namespace {

// The kinds of item and their fields, in the order they are traced and stored.
const std::vector<std::vector<std::string>> kKinds = {{"screen"}, {"category", "action", "label"}};

// Item field -> Matomo tracking parameter.
struct Param {
  const char* field;
  const char* name;
};
constexpr Param kParams[] = {{"screen", "action_name"}, {"category", "e_c"}, {"action", "e_a"}, {"label", "e_n"}};

// A queue file bigger than this is not ours: treated as broken rather than read.
constexpr std::uintmax_t kMaxQueueFileBytes = 8u << 20;
// An item is one flat object of a few short texts.
constexpr size_t kMaxLineBytes = 4096;
constexpr int kMaxItemDepth = 2;

std::string dumpLine(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool isItem(const nlohmann::ordered_json& j) {
  if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || j["id"].get_ref<const std::string&>().empty())
    return false;
  for (const auto& fields : kKinds) {
    if (j.size() != fields.size() + 1) continue;
    bool all = std::all_of(fields.begin(), fields.end(),
                           [&](const std::string& f) { return j.contains(f) && j[f].is_string(); });
    if (all) return true;
  }
  return false;
}

}  // namespace

nlohmann::ordered_json Analytics::parseQueueLine(const std::string& line) {
  auto j = parseJsonGuarded<nlohmann::ordered_json>(line, kMaxItemDepth);
  if (j.is_discarded() || !isItem(j)) return nlohmann::ordered_json(nlohmann::json::value_t::discarded);
  return j;
}

namespace {

std::string hex16(std::mt19937_64& rng) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
  return buf;
}

// Matomo requests over the platform's HTTP, used by the worker thread alone.
class Sender {
 public:
  Sender(const AnalyticsSettings& s, std::atomic<bool>& stop) : s_(s), http_(s, stop) {}

  bool usable() const { return http_.usable(); }

  std::string escape(const std::string& s) const { return http_.escape(s); }

  // One Matomo tracking request, as a query string.
  std::string request(const nlohmann::ordered_json& item, const std::string& visitorId) const {
    std::string q = "?idsite=" + escape(s_.trackingId) + "&rec=1&apiv=1&_id=" + visitorId;
    // The item's own id: stable across resends, so a collector can drop a repeat.
    q += "&rand=" + escape(item["id"].get<std::string>());
    for (const Param& p : kParams)
      if (item.contains(p.field)) q += std::string("&") + p.name + "=" + escape(item[p.field].get<std::string>());
    std::string page = item.contains("screen") ? escape(item["screen"].get<std::string>()) : "";
    q += "&url=" + escape("app://" + s_.packageId + "/" + page);
    q += "&ua=" + escape(s_.appName);
    return q;
  }

  bool post(const std::string& body, std::string& error) { return http_.post(body, error); }

 private:
  const AnalyticsSettings& s_;
  HttpPoster http_;
};

}  // namespace

void Analytics::init(AnalyticsSettings settings) {
  shutdown();
#if TARIMBO_NO_STATISTICS
  // Built without an HTTP client (no libcurl): screens and events are traced, nothing is
  // queued or sent.
  (void)settings;
  trace().warn("usage statistics are not built into this program");
#else
  settings_ = std::move(settings);
  settings_.maxQueued = std::max<std::size_t>(settings_.maxQueued, 1);
  settings_.batchSize = std::max<std::size_t>(settings_.batchSize, 1);
  std::random_device rd;
  rng_.seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd());

  canSend_ = isHttpUrl(settings_.collectorUrl);
  if (!settings_.collectorUrl.empty() && !canSend_)
    trace().warn("analytics collector URL is not http or https; nothing will be sent");

  {
    std::lock_guard lk(mutex_);
    items_.clear();
    fileLines_ = 0;
    needsRewrite_ = false;
    appendWarned_ = false;
    failedSend_.clear();
    outageWarned_ = false;
    retryAt_ = {};
    retryDelay_ = std::chrono::milliseconds(0);
    loadQueue();
  }
  newVisitorId();
  log(std::string("started (") + (settings_.live ? "live" : "test") + "), " + std::to_string(items_.size()) +
      " items queued");

  ready_ = true;
  stop_ = false;
  worker_ = std::thread([this] { run(); });
#endif
}

void Analytics::shutdown() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lk(mutex_);  // under the lock, so the worker cannot miss the wake-up
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void Analytics::screen(const std::string& name) {
  warnOfFailedSend();
  trace().event("analytics", {{"screen", name}});
  enqueue({{"screen", name}});
}

void Analytics::event(const std::string& category, const std::string& action, const std::string& label) {
  warnOfFailedSend();
  trace().event("analytics", {{"category", category}, {"action", action}, {"label", label}});
  enqueue({{"category", category}, {"action", action}, {"label", label}});
}

std::size_t Analytics::queued() const {
  std::lock_guard lk(mutex_);
  return items_.size();
}

std::string Analytics::path(const char* fileName) const {
  return (std::filesystem::path(settings_.documentsDir) / fileName).string();
}

void Analytics::log(const std::string& msg) const {
  if (settings_.debug) std::fprintf(stderr, "analytics: %s\n", msg.c_str());
}

void Analytics::warnOfFailedSend() {
  std::string error;
  {
    std::lock_guard lk(mutex_);
    error.swap(failedSend_);
  }
  // The reason only: the collector's address is the settings', not news.
  if (!error.empty()) trace().warn("usage statistics could not be sent (" + error + "); they are kept to send later");
}

void Analytics::enqueue(Item fields) {
  if (!ready_) return;
  Item item = {{"id", hex16(rng_)}};
  for (auto& [k, v] : fields.items()) item[k] = v;
  std::string line = dumpLine(item) + "\n";
  {
    std::lock_guard lk(mutex_);
    items_.push_back(std::move(item));
    while (items_.size() > settings_.maxQueued) items_.pop_front();
    // Dropped items stay in the file until the worker compacts it; the slack
    // keeps that rewrite off the frame thread and rare.
    if (++fileLines_ > 2 * settings_.maxQueued) needsRewrite_ = true;
    std::FILE* f = std::fopen(path(queueFileName).c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok && !appendWarned_) {
      appendWarned_ = true;
      trace().warn("could not write the analytics queue; items are kept for this run only");
    }
  }
  wake_.notify_all();
}

void Analytics::loadQueue() {
  std::string file = path(queueFileName);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;  // nothing queued yet
  auto size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || size > kMaxQueueFileBytes || !in) {
    trace().warn("analytics queue is unreadable; starting with an empty queue");
    needsRewrite_ = true;
    return;
  }
  std::size_t broken = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    ++fileLines_;
    auto j = line.size() <= kMaxLineBytes ? parseQueueLine(line) : nlohmann::ordered_json();
    if (!j.is_discarded() && isItem(j))
      items_.push_back(std::move(j));
    else
      ++broken;
  }
  // A broken line (a torn last append, a foreign file) loses that line only.
  if (broken) {
    trace().warn("analytics queue had " + std::to_string(broken) + " unreadable lines; they are dropped");
    needsRewrite_ = true;
  }
  while (items_.size() > settings_.maxQueued) {
    items_.pop_front();
    needsRewrite_ = true;
  }
}

void Analytics::newVisitorId() {
  // A fresh id every start: nothing sent can tie two runs of the app together. An id
  // file an earlier version kept is removed.
  visitorId_ = hex16(rng_);
  std::error_code ec;
  std::filesystem::remove(path(kOldVisitorFileName), ec);
}

bool Analytics::rewriteQueue() {
  std::string text;
  for (const Item& item : items_) text += dumpLine(item) + "\n";
  needsRewrite_ = false;
  if (!writeFileAtomically(path(queueFileName), text)) {
    // The worker may not trace (the trace belongs to the frame thread).
    std::fprintf(stderr, "analytics: could not rewrite the queue file\n");
    return false;
  }
  fileLines_ = items_.size();
  return true;
}

void Analytics::run() {
#if !TARIMBO_NO_STATISTICS
  Sender sender(settings_, stop_);
  if (!sender.usable()) log("no HTTP client; items stay queued");
  std::unique_lock lk(mutex_);
  while (!stop_) {
    if (needsRewrite_) rewriteQueue();
    if (!canSend_ || !sender.usable() || items_.empty()) {
      wake_.wait(lk);
      continue;
    }
    if (Clock::now() < retryAt_) {
      wake_.wait_until(lk, retryAt_);
      continue;
    }
    std::size_t n = std::min(settings_.batchSize, items_.size());
    std::vector<Item> batch(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(n));
    lk.unlock();

    nlohmann::ordered_json requests = nlohmann::ordered_json::array();
    std::set<std::string> ids;
    for (const Item& item : batch) {
      requests.push_back(sender.request(item, visitorId_));
      ids.insert(item["id"].get<std::string>());
    }
    std::string body = dumpLine({{"requests", requests}});
    std::string error;
    bool ok = sender.post(body, error);

    lk.lock();
    if (ok) {
      // By id, not by count: the bound may have dropped some of them meanwhile.
      items_.erase(std::remove_if(items_.begin(), items_.end(),
                                  [&](const Item& i) { return ids.count(i["id"].get<std::string>()) > 0; }),
                   items_.end());
      rewriteQueue();
      retryDelay_ = std::chrono::milliseconds(0);
      outageWarned_ = false;
      log("sent " + std::to_string(n) + " items");
    } else {
      retryDelay_ = retryDelay_.count() == 0 ? settings_.retryFirst : std::min(2 * retryDelay_, settings_.retryMax);
      retryAt_ = Clock::now() + retryDelay_;
      if (!outageWarned_) {
        failedSend_ = error;
        outageWarned_ = true;
      }
      log("send failed (" + error + "); retrying in " + std::to_string(retryDelay_.count()) + " ms");
    }
  }
  if (needsRewrite_) rewriteQueue();
#endif
}

}  // namespace eng
