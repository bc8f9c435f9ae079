// A stand-in Matomo collector on the loopback address for the analytics tests.
// One thread serves connections one after another, answering each as its
// script says, and records the bulk requests it gets. It stops by itself
// after a bounded number of connections or a bounded time.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace collector {

enum class Answer {
  Ok,           // 200 with Matomo's bulk reply
  ServerError,  // 500
  Drop,         // reads the request, closes without answering
  Hang,         // reads the request, never answers (until the collector stops)
};

// One tracking request of a bulk POST, its query decoded as PHP would (so '+' is a blank).
using Params = std::map<std::string, std::string>;

struct Request {
  std::string method, target, contentType, userAgent;
  std::vector<Params> items;  // empty when the body was not a bulk request
  Answer answer = Answer::Ok;
};

inline std::string urlDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

inline Params parseQuery(std::string q) {
  Params p;
  if (!q.empty() && q[0] == '?') q.erase(0, 1);
  size_t start = 0;
  while (start <= q.size()) {
    size_t end = q.find('&', start);
    if (end == std::string::npos) end = q.size();
    std::string pair = q.substr(start, end - start);
    size_t eq = pair.find('=');
    if (!pair.empty()) p[urlDecode(pair.substr(0, eq))] = eq == std::string::npos ? "" : urlDecode(pair.substr(eq + 1));
    start = end + 1;
  }
  return p;
}

class Collector {
 public:
  // Connection i gets script[i]; connections past the script get Ok.
  explicit Collector(std::vector<Answer> script = {}, int maxConnections = 64,
                     std::chrono::seconds lifetime = std::chrono::seconds(60))
      : script_(std::move(script)), maxConnections_(maxConnections) {
    ::setenv("no_proxy", "127.0.0.1", 1);  // the client must reach us directly
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;  // any free port
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    deadline_ = std::chrono::steady_clock::now() + lifetime;
    thread_ = std::thread([this] { serve(); });
  }
  ~Collector() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + "/matomo.php";
  }
  int connections() const { return connections_; }

  std::vector<Request> requests() const {
    std::lock_guard lk(m_);
    return requests_;
  }
  // Every tracking request of the successfully answered POSTs, in arrival order.
  std::vector<Params> delivered() const {
    std::vector<Params> out;
    for (const auto& r : requests())
      if (r.answer == Answer::Ok) out.insert(out.end(), r.items.begin(), r.items.end());
    return out;
  }
  // Waits until `done` holds for the recorded requests; false after `timeout`.
  bool waitFor(const std::function<bool(const std::vector<Request>&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(15)) const {
    std::unique_lock lk(m_);
    return changed_.wait_for(lk, timeout, [&] { return done(requests_); });
  }

 private:
  void serve() {
    while (!stop_ && connections_ < maxConnections_ && std::chrono::steady_clock::now() < deadline_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      Answer answer = connections_ < static_cast<int>(script_.size()) ? script_[connections_] : Answer::Ok;
      ++connections_;
      handle(c, answer);
      ::close(c);
    }
  }

  // Reads with a bound on the wait so that a silent client cannot hold us.
  bool readMore(int c, std::string& buf) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char tmp[4096];
      ssize_t n = ::recv(c, tmp, sizeof tmp, 0);
      if (n <= 0) return false;
      buf.append(tmp, static_cast<size_t>(n));
      return true;
    }
    return false;
  }

  static std::string header(const std::string& head, const std::string& name) {
    std::string lower = head;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) return "";
    size_t from = at + 3 + name.size();
    size_t end = head.find("\r\n", from);
    std::string v = head.substr(from, end - from);
    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
    return v;
  }

  void handle(int c, Answer answer) {
    std::string buf;
    size_t headEnd;
    while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos)
      if (!readMore(c, buf)) return;
    std::string head = buf.substr(0, headEnd);
    size_t length = std::strtoul(header(head, "content-length").c_str(), nullptr, 10);
    while (buf.size() < headEnd + 4 + length)
      if (!readMore(c, buf)) return;

    Request r;
    size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    r.method = head.substr(0, sp1);
    r.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    r.contentType = header(head, "content-type");
    r.userAgent = header(head, "user-agent");
    r.answer = answer;
    auto body = nlohmann::json::parse(buf.substr(headEnd + 4, length), nullptr, false);
    if (body.is_object() && body.contains("requests") && body["requests"].is_array())
      for (const auto& q : body["requests"])
        if (q.is_string()) r.items.push_back(parseQuery(q.get<std::string>()));
    size_t itemCount = r.items.size();
    record(std::move(r));

    if (answer == Answer::Ok || answer == Answer::ServerError) {
      std::string payload = answer == Answer::Ok ? R"({"status":"success","tracked":)" +
                                                       std::to_string(itemCount) + R"(,"invalid":0})"
                                                 : "error";
      std::string reply = std::string(answer == Answer::Ok ? "HTTP/1.1 200 OK" : "HTTP/1.1 500 Internal Server Error") +
                          "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                          std::to_string(payload.size()) + "\r\n\r\n" + payload;
      ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    if (answer == Answer::Hang)
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  void record(Request r) {
    {
      std::lock_guard lk(m_);
      requests_.push_back(std::move(r));
    }
    changed_.notify_all();
  }

  std::vector<Answer> script_;
  int maxConnections_;
  int fd_ = -1;
  int port_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex m_;
  mutable std::condition_variable changed_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace collector
