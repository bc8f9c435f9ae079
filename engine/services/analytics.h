// The usage-analytics client: screen views and events go to a Matomo
// collector over its HTTP tracking API (bulk requests, POSTed as JSON).
//
// The frame thread only traces the call and appends one line to a queue file
// in the documents folder; one worker thread owns the network. Items leave the
// queue only after the collector answered 2xx, so they survive restarts, a
// missing network and a collector that is down; a failed send is one `warn`
// (traced with the next screen or event) until a send gets through. Nothing
// personal is sent: a random visitor id made afresh at every start (never
// stored), the app name and the package id.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace eng {

struct AnalyticsSettings {
  std::string trackingId;    // Matomo `idsite`
  std::string appName;       // also the user agent, the only client detail sent
  std::string packageId;     // names the app in the app:// URLs of the views
  std::string collectorUrl;  // the matomo.php endpoint; empty: none configured, items stay queued
  std::string documentsDir;  // holds the queue
  bool live = true;          // kept for the log only
  bool debug = false;        // logs each send to stderr

  // Tuning. The defaults suit the app; tests shorten the waits.
  std::size_t maxQueued = 1000;  // beyond this the oldest items are dropped
  std::size_t batchSize = 50;    // items per bulk request
  std::chrono::milliseconds retryFirst{5000};  // back-off after a failure, doubling...
  std::chrono::milliseconds retryMax{300000};  // ...up to this
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds requestTimeout{10000};
};

class Analytics {
 public:
  static constexpr const char* queueFileName = "analytics-queue.jsonl";
  // Where earlier versions kept a visitor id across runs; removed at start.
  static constexpr const char* kOldVisitorFileName = "analytics-visitor.txt";

  Analytics() = default;
  ~Analytics() { shutdown(); }
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Loads the queue, makes this run's visitor id and starts the worker. A second call
  // stops the running worker first.
  void init(AnalyticsSettings settings);
  // A screen view. Traced at once; queued only after init().
  void screen(const std::string& name);
  // An event of three texts. Traced at once; queued only after init().
  void event(const std::string& category, const std::string& action, const std::string& label);
  // Stops the worker, aborting a request in flight; the queue stays on disk.
  void shutdown();

  std::size_t queued() const;
  const std::string& visitorId() const { return visitorId_; }

  // One line of the queue file as an item, or a discarded value when it is not one.
  static nlohmann::ordered_json parseQueueLine(const std::string& line);

 private:
  using Clock = std::chrono::steady_clock;
  using Item = nlohmann::ordered_json;  // {"id", then "screen" or "category", "action", "label"}

  void enqueue(Item fields);
  void warnOfFailedSend();
  void loadQueue();
  void newVisitorId();
  bool rewriteQueue();  // with mutex_ held
  void run();
  std::string path(const char* fileName) const;
  void log(const std::string& msg) const;

  AnalyticsSettings settings_;
  bool ready_ = false;
  bool canSend_ = false;  // a usable http(s) collector URL is set
  std::string visitorId_;
  std::mt19937_64 rng_;   // frame thread only: item ids

  mutable std::mutex mutex_;  // guards everything below, and the queue file
  std::condition_variable wake_;
  std::deque<Item> items_;
  std::size_t fileLines_ = 0;  // lines in the queue file, dropped items included
  bool needsRewrite_ = false;
  bool appendWarned_ = false;
  // A failed send waiting to be told on the frame thread (the worker may not trace), and
  // whether this outage was told already: one warning until a send gets through.
  std::string failedSend_;
  bool outageWarned_ = false;
  Clock::time_point retryAt_{};
  std::chrono::milliseconds retryDelay_{0};

  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace eng
