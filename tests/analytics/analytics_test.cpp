/*
 * Runs eng::Analytics against a Collector on the loopback address and compares what arrived with
 * what was queued, what is left in the queue file and which warnings the engine gave. The fixture
 * gives a test its own documents folder and an engine whose warnings land in a vector. Within a
 * test, the lifetime of one Analytics object stands for one run of the app, and a later object on
 * the same folder takes up the queue left there. Sending happens on another thread, so the tests
 * wait for the collector, and where the queue must be empty also for queued() to reach 0.
 */
#include "engine/services/analytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/trace.h"
#include "tests/analytics/collector.h"
#include "tests/support/engine_up.h"

using collector::Answer;
using collector::Collector;
using collector::Params;
using collector::Request;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// What a tracking request stands for: the screen name, or "category/action/label".
std::string what(const Params& p) {
  // A missing key reads as an empty string, so a request with none of these parameters gives "//"
  // and fails a comparison instead of throwing.
  auto get = [&](const char* k) { return p.count(k) ? p.at(k) : std::string(); };
  if (p.count("action_name")) return get("action_name");
  return get("e_c") + "/" + get("e_a") + "/" + get("e_n");
}

std::vector<std::string> whats(const std::vector<Params>& ps) {
  std::vector<std::string> out;
  for (const auto& p : ps) out.push_back(what(p));
  return out;
}

// Waits for a condition the worker thread brings about; the bound is generous.
template <class Pred>
bool eventually(Pred done, std::chrono::milliseconds timeout = 15s) {
  auto until = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it gets at least one try even with a timeout of
  // zero.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Builds a predicate for Collector::waitFor. It counts items and not requests, because how items
// are grouped into batches depends on timing, and it skips requests that were not answered Ok: two
// items refused once and then accepted count as 2, not 4. waitFor runs it with the collector's
// mutex held, so it must work on `rs` alone; calling requests() or delivered() from it would
// deadlock.
auto deliveredCount(size_t n) {
  return [n](const std::vector<Request>& rs) {
    size_t got = 0;
    for (const auto& r : rs)
      if (r.answer == Answer::Ok) got += r.items.size();
    return got >= n;
  };
}

// A port with nothing listening on it.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind() picks a free one, which getsockname() then reads back.
  // listen() is never called, so a connection to that port is refused.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() replaces the X's in place, which is why the string is mutable and is copied to
    // `dir` only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "tarimbo-analytics-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    bringUp({});
  }
  void TearDown() override {
    // The engine goes before the folder, since it may be tracing into a file in there.
    engine.reset();
    fs::remove_all(dir);
  }
  // A fresh engine that collects the warnings.
  void bringUp(eng::test::EngineOptions o) {
    engine.reset();
    // Replaces any handler the caller passed in `o`, so warnings always reach the fixture's
    // vector.
    o.onWarn = [this](const std::string& m) { warnings.push_back(m); };
    engine.emplace(std::move(o));
  }
  // Starts a case of a table afresh: empty documents folder, no warnings.
  void clearDir() {
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    warnings.clear();
  }

  // With the default empty url there is no collector, and items just collect in the queue file.
  eng::AnalyticsSettings settings(const std::string& url = "") const {
    eng::AnalyticsSettings s;
    s.trackingId = "7";
    s.appName = "Tarimbo Shapes";
    s.packageId = "com.tarimbo.shapes";
    s.collectorUrl = url;
    s.documentsDir = dir;
    // Short back-off, so that several attempts fit into the short sleeps and waits of the tests.
    s.retryFirst = 20ms;
    s.retryMax = 100ms;
    return s;
  }

  std::string queuePath() const { return dir + "/" + eng::Analytics::queueFileName; }
  std::vector<std::string> queueLines() const {
    std::vector<std::string> out;
    // A file that does not exist yields no lines, so an empty result means either a missing or an
    // empty queue.
    std::ifstream in(queuePath());
    for (std::string l; std::getline(in, l);)
      if (!l.empty()) out.push_back(l);
    return out;
  }
  void write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next init() looks for it.
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }

  std::string dir;
  std::vector<std::string> warnings;
  // Declared after `warnings` and so destroyed before it: the engine's handler writes to that
  // vector.
  std::optional<eng::test::EngineUp> engine;
};

TEST_F(AnalyticsTest, QueuedItemsAreDeliveredOnceInOrderAcrossARestart) {
  {  // no collector yet: everything waits in the queue
    eng::Analytics a;
    a.init(settings());
    a.screen("on load");
    a.screen("story page 1");
    a.event("Game Complete", "Food Game", "Squares");
    EXPECT_EQ(a.queued(), 3u);
  }
  EXPECT_EQ(queueLines().size(), 3u);

  Collector col;
  std::string visitor, laterVisitor;
  {
    eng::Analytics b;
    b.init(settings(col.url()));
    ASSERT_TRUE(col.waitFor(deliveredCount(3)));
    b.screen("story page 2");
    ASSERT_TRUE(col.waitFor(deliveredCount(4)));
    // The collector records a request before it answers it, so the items may still be queued here.
    // Ending the run before the reply is handled could leave them for the next run to send again.
    ASSERT_TRUE(eventually([&] { return b.queued() == 0; }));
    visitor = b.visitorId();
  }
  EXPECT_TRUE(queueLines().empty());
  {  // a third run resends nothing: its first batch holds only its own item
    eng::Analytics c;
    c.init(settings(col.url()));
    c.screen("marker");
    ASSERT_TRUE(col.waitFor(deliveredCount(5)));
    laterVisitor = c.visitorId();
  }
  // Each start makes a new visitor id, and none is left on the device.
  EXPECT_NE(laterVisitor, visitor);
  for (const auto& f : fs::directory_iterator(dir)) {
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str().find(visitor), std::string::npos) << f.path();
  }

  auto items = col.delivered();
  EXPECT_EQ(whats(items), (std::vector<std::string>{"on load", "story page 1", "Game Complete/Food Game/Squares",
                                                    "story page 2", "marker"}));
  ASSERT_EQ(visitor.size(), 16u);
  EXPECT_EQ(visitor.find_first_not_of("0123456789abcdef"), std::string::npos);
  std::set<std::string> rands;
  for (const auto& p : items) {
    EXPECT_EQ(p.at("idsite"), "7");
    EXPECT_EQ(p.at("rec"), "1");
    EXPECT_EQ(p.at("apiv"), "1");
    // `p` refers into `items`, so comparing addresses singles out the last one, "marker", the only
    // item sent by run c. The three items queued by run a carry run b's id: the id belongs to the
    // run that sends.
    EXPECT_EQ(p.at("_id"), &p == &items.back() ? laterVisitor : visitor);
    EXPECT_EQ(p.at("ua"), "Tarimbo Shapes");
    rands.insert(p.at("rand"));
  }
  EXPECT_EQ(rands.size(), items.size());
  EXPECT_EQ(items[0].at("url"), "app://com.tarimbo.shapes/on%20load");
  EXPECT_EQ(items[2].count("action_name"), 0u);
  EXPECT_EQ(items[2].at("url"), "app://com.tarimbo.shapes/");
  for (const auto& r : col.requests()) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/matomo.php");
    EXPECT_EQ(r.contentType, "application/json");
    EXPECT_EQ(r.userAgent, "Tarimbo Shapes");
  }
}

TEST_F(AnalyticsTest, TextsReachTheCollectorExactlyAsGiven) {
  // Each name holds characters that mean something on the way: & and = divide a query, + decodes
  // to a blank, % starts an escape, and the quote and backslash are special in the JSON body.
  const std::vector<std::string> names = {"গল্প ১", "a&b=c", "50% + more", "?#/\\\" end"};
  Collector col;
  eng::Analytics a;
  a.init(settings(col.url()));
  for (const auto& n : names) a.screen(n);
  a.event("x&y", "1+1", "গ=ঘ");
  ASSERT_TRUE(col.waitFor(deliveredCount(names.size() + 1)));
  auto items = col.delivered();
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(items[i].at("action_name"), names[i]);
    // The name is a path segment of the app URL: encoded there, and again as a parameter.
    const std::string prefix = "app://com.tarimbo.shapes/";
    // rfind() with position 0 can match only at the start, so this is a "starts with" test.
    ASSERT_EQ(items[i].at("url").rfind(prefix, 0), 0u);
    // parseQuery() has undone the outer encoding already; this undoes the inner one. A blank is
    // %20 in the path and therefore %2520 in the request.
    EXPECT_EQ(collector::urlDecode(items[i].at("url").substr(prefix.size())), names[i]);
  }
  EXPECT_EQ(what(items.back()), "x&y/1+1/গ=ঘ");
}

TEST_F(AnalyticsTest, FailedSendsAreRetriedUntilTheyGetThroughOnce) {
  const std::vector<std::vector<Answer>> scripts = {
      {Answer::ServerError},
      {Answer::Drop},
      {Answer::ServerError, Answer::Drop, Answer::ServerError},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE("failures before success: " + std::to_string(script.size()));
    clearDir();
    {  // queued beforehand, so that every attempt carries the same batch
      eng::Analytics offline;
      offline.init(settings());
      offline.screen("one");
      offline.screen("two");
    }
    // Declared before `a`, so the collector is still there while `a` is being destroyed.
    Collector col(script);
    eng::Analytics a;
    a.init(settings(col.url()));
    ASSERT_TRUE(col.waitFor(deliveredCount(2)));
    // The batch must be settled first, so that "marker" comes after the outage and travels alone.
    ASSERT_TRUE(eventually([&] { return a.queued() == 0; }));
    a.screen("marker");
    ASSERT_TRUE(col.waitFor(deliveredCount(3)));
    // One warning, told with the next screen, however many failures the outage had.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("usage statistics could not be sent (", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[0].find("127.0.0.1"), std::string::npos) << "the address is the settings', not news";

    auto rs = col.requests();
    // Guards the indexing below: the longest script has three failures, so at least four requests
    // must be there.
    ASSERT_GE(rs.size(), script.size() + 1);
    for (size_t i = 0; i < script.size(); ++i) EXPECT_EQ(whats(rs[i].items), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(whats(col.delivered()), (std::vector<std::string>{"one", "two", "marker"}));
  }
}

TEST_F(AnalyticsTest, WithoutNetworkItemsWaitForALaterRun) {
  {
    eng::Analytics a;
    a.init(settings("http://127.0.0.1:" + std::to_string(closedPort()) + "/matomo.php"));
    a.screen("one");
    a.screen("two");
    std::this_thread::sleep_for(150ms);  // several refused attempts at this back-off
    EXPECT_EQ(a.queued(), 2u);
  }
  Collector col;
  eng::Analytics b;
  b.init(settings(col.url()));
  b.screen("three");
  ASSERT_TRUE(col.waitFor(deliveredCount(3)));
  EXPECT_EQ(whats(col.delivered()), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(AnalyticsTest, WithoutAnHttpCollectorNothingIsSentAndTheQueueIsKept) {
  // Here only to show that nobody connects: the ftp and file addresses below carry its real port.
  Collector col;
  struct Case {
    std::string url;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"", false},  // none configured: the normal case, not a problem
      {col.url("ftp"), true},
      {col.url("file"), true},
      {"not a url", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("url: " + c.url);
    clearDir();
    {
      eng::Analytics a;
      a.init(settings(c.url));
      a.screen("one");
      a.event("Game Complete", "Painting Game", "All Done");
      std::this_thread::sleep_for(100ms);
      EXPECT_EQ(a.queued(), 2u);
    }
    EXPECT_EQ(col.connections(), 0);
    EXPECT_EQ(queueLines().size(), 2u);
    // One warning for the run, although two items were queued.
    EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u);
  }
}

TEST_F(AnalyticsTest, TheBoundDropsTheOldestItems) {
  auto s = settings();
  s.maxQueued = 5;
  {
    eng::Analytics a;
    a.init(s);
    for (int i = 1; i <= 12; ++i) a.screen("s" + std::to_string(i));
    EXPECT_EQ(a.queued(), 5u);
  }
  Collector col;
  s.collectorUrl = col.url();
  eng::Analytics b;
  b.init(s);
  // The file may hold more lines than the bound; loading trims it to the newest.
  ASSERT_TRUE(col.waitFor(deliveredCount(5)));
  ASSERT_TRUE(eventually([&] { return b.queued() == 0; }));
  // Twelve screens with a bound of 5 lose the first seven, which leaves s8 to s12 in their old
  // order.
  EXPECT_EQ(whats(col.delivered()), (std::vector<std::string>{"s8", "s9", "s10", "s11", "s12"}));
}

TEST_F(AnalyticsTest, BrokenFilesAreAWarningAndAHarmlessStandIn) {
  const std::string good = R"({"id":"a1","screen":"kept"})";
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    size_t warns;
    std::vector<std::string> kept;
  };
  // `warns` counts per load and not per bad line: the row "JSON that is no item" has four bad
  // lines and expects one warning. The garbage row gives its length, 9, because its first byte is
  // a NUL, which would otherwise end the string at once. In the last row the good line follows the
  // bad one, so loading has to go on past it.
  const std::vector<Case> cases = {
      {"empty queue", eng::Analytics::queueFileName, "", 0, {}},
      {"binary garbage", eng::Analytics::queueFileName, std::string("\x00\xff\xfe{{{\n\x01\n", 9), 1, {}},
      {"JSON that is no item", eng::Analytics::queueFileName, "[1,2]\n{\"id\":3,\"screen\":\"x\"}\n\"x\"\n{}\n", 1, {}},
      {"torn last append", eng::Analytics::queueFileName, good + "\n{\"id\":\"b2\",\"scr", 1, {"kept"}},
      {"an earlier version's visitor id", eng::Analytics::kOldVisitorFileName, "0123456789abcdef\n", 0, {}},
      {"an item nested deep", eng::Analytics::queueFileName,
       good + "\n{\"id\":\"b2\",\"screen\":" + std::string(100000, '[') + std::string(100000, ']') + "}\n", 1,
       {"kept"}},
      {"an item line far too long", eng::Analytics::queueFileName,
       "{\"id\":\"b2\",\"screen\":\"" + std::string(1 << 20, 'x') + "\"}\n" + good + "\n", 1, {"kept"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearDir();
    write(c.file, c.text);
    Collector col;
    {
      eng::Analytics a;
      a.init(settings(col.url()));
      a.screen("after");
      ASSERT_TRUE(col.waitFor(deliveredCount(c.kept.size() + 1)));
      ASSERT_TRUE(eventually([&] { return a.queued() == 0; }));
      EXPECT_EQ(a.visitorId().size(), 16u);
    }
    auto expected = c.kept;
    expected.push_back("after");
    EXPECT_EQ(whats(col.delivered()), expected);
    EXPECT_EQ(warnings.size(), c.warns);
    EXPECT_TRUE(queueLines().empty());  // the broken content is gone for good
    EXPECT_FALSE(fs::exists(fs::path(dir) / eng::Analytics::kOldVisitorFileName));
  }
}

TEST_F(AnalyticsTest, ScreenAndEventWriteTheirTraceLines) {
  const std::string tracePath = dir + "/trace.jsonl";
  // Replaces the engine from SetUp. The fixed clock makes every "t" 1250, so the file can be
  // compared as a whole.
  bringUp({.traceFile = tracePath, .clock = [] { return 1250.0; }});
  {
    eng::Analytics a;
    a.init(settings());
    a.screen("story page 1");
    a.event("Game Complete", "Painting Game", "All Done");
  }
  // Taken down before the file is read, so that no trace line is still to come.
  engine.reset();

  std::ifstream in(tracePath);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "{\"t\":1250,\"ev\":\"analytics\",\"screen\":\"story page 1\"}\n"
            "{\"t\":1250,\"ev\":\"analytics\",\"category\":\"Game Complete\",\"action\":\"Painting Game\","
            "\"label\":\"All Done\"}\n");
}

TEST_F(AnalyticsTest, TheFrameThreadNeverWaitsForTheNetwork) {
  // The first connection is never answered, and the collector's single thread stays with it until
  // it is stopped.
  Collector col({Answer::Hang});
  auto s = settings(col.url());
  s.connectTimeout = 60s;
  s.requestTimeout = 60s;  // a call that waited for it would take a minute
  eng::Analytics a;
  a.init(s);
  a.screen("first");
  ASSERT_TRUE(col.waitFor([](const std::vector<Request>& rs) { return !rs.empty(); }));  // request in flight

  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) a.screen("more");
  // Ten seconds is ample for a slow machine yet far below the 60 s timeouts, so a call that waited
  // for the network would show.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  // "first" is still counted along with the 100 others, because an item leaves the queue only once
  // its request has succeeded.
  EXPECT_EQ(a.queued(), 101u);

  start = std::chrono::steady_clock::now();
  a.shutdown();  // aborts the hanging request
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(queueLines().size(), 101u);  // the aborted batch is still queued
}

}  // namespace
