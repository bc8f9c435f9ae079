// Runs the app binary (and the other programs built beside it) as a user would,
// headless with a script, and reads what it wrote: the files and the trace.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testrun {

namespace fs = std::filesystem;

// The whole of a file, as bytes; "" when it cannot be read.
inline std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every line of a trace file, parsed (blank lines skipped).
inline std::vector<nlohmann::json> readTrace(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

// A program of the build: the app (`tarimbo-shapes`), `skeleton-pose`, `monkey`.
inline std::string built(const std::string& program) { return std::string(TARIMBO_BUILD_DIR) + "/" + program; }

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A shell command's exit status (-1 when it did not exit) and what it printed, stderr included.
struct Output {
  int status = -1;
  std::string text;
};
inline Output runCommand(const std::string& command) {
  Output o;
  FILE* p = popen(("{ " + command + "\n} 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) o.text.append(buf, n);
  int st = p ? pclose(p) : -1;
  o.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return o;
}

inline fs::path freshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("tarimbo-test-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// The app's arguments for a headless run of `script` writing `trace`, then `more`.
inline std::vector<std::string> appArgs(const fs::path& script, const fs::path& trace, const fs::path& dataDir,
                                        std::vector<std::string> more = {}) {
  std::vector<std::string> all{"--headless", "--script", script.string(), "--trace", trace.string(),
                               "--data-dir", dataDir.string()};
  all.insert(all.end(), more.begin(), more.end());
  return all;
}
// The resource folder of the checkout.
inline std::string sourceAssets() { return std::string(TARIMBO_SOURCE_DIR) + "/assets"; }

// A resource folder that is the checkout's (linked, not copied) but for the files
// `files` names by resource path, which hold the bytes given (new ones are added).
inline fs::path assetsWith(const std::string& name, const std::map<std::string, std::string>& files) {
  fs::path dir = freshDir(name);
  // Links every entry of `src` into `dst` but those on the way to a file of ours.
  auto mirror = [&](auto& self, const fs::path& src, const fs::path& dst, const std::string& prefix) -> void {
    fs::create_directories(dst);
    for (auto& e : fs::directory_iterator(src)) {
      std::string rel = prefix + e.path().filename().string();
      bool onTheWay = false;
      for (auto& f : files) onTheWay |= f.first == rel || f.first.rfind(rel + "/", 0) == 0;
      if (!onTheWay) fs::create_symlink(e.path(), dst / e.path().filename());
      else if (e.is_directory()) self(self, e.path(), dst / e.path().filename(), rel + "/");
    }
  };
  mirror(mirror, sourceAssets(), dir, "");
  for (auto& [rel, bytes] : files) {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel, std::ios::binary) << bytes;
  }
  return dir;
}

// The checkout's resource folder but for these settings.
inline fs::path assetsWithSettings(const std::string& name, const nlohmann::json& changes) {
  auto settings = nlohmann::json::parse(std::ifstream(fs::path(sourceAssets()) / "data" / "settings.json"));
  settings.update(changes);
  return assetsWith(name, {{"data/settings.json", settings.dump(2)}});
}

// Starts the app with `args` (appArgs and the like) without waiting for it, for tests that
// signal or kill it; its pid, or -1.
inline pid_t startApp(const std::vector<std::string>& args) {
  std::string bin = built("tarimbo-shapes");
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{bin.data()};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// The first display node named `name` in a dump (or below any node or list of nodes), or null.
inline const nlohmann::json* findNode(const nlohmann::json& node, const std::string& name) {
  if (node.is_object() && node.value("name", "") == name) return &node;
  const nlohmann::json* kids = nullptr;
  if (node.is_array()) kids = &node;
  else if (node.is_object() && node.contains("children")) kids = &node["children"];
  else if (node.is_object() && node.contains("display")) kids = &node["display"];
  if (!kids) return nullptr;
  for (auto& k : *kids)
    if (auto* f = findNode(k, name)) return f;
  return nullptr;
}

struct Run {
  int status = -1;
  std::string output;  // stdout and stderr together
  fs::path dir;        // shots, dumps and the trace live here
  std::vector<nlohmann::json> trace() const { return readTrace(dir / "trace.jsonl"); }
  std::string traceText() const { return slurp(dir / "trace.jsonl"); }
  nlohmann::json dump(const std::string& name) const {
    std::ifstream in(dir / (name + ".json"));
    return nlohmann::json::parse(in);
  }
};

// Runs the app with `script` and extra arguments (shell words); the data dir is
// `dataDir` when given, else fresh.
inline Run runApp(const std::string& name, const std::string& script, const std::string& extraArgs = "",
                  const fs::path& dataDir = {}) {
  Run r;
  r.dir = freshDir(name);
  { std::ofstream(r.dir / "script.txt") << script; }
  fs::path data = dataDir.empty() ? r.dir / "data" : dataDir;
  std::string cmd = built("tarimbo-shapes");
  for (auto& a : appArgs(r.dir / "script.txt", r.dir / "trace.jsonl", data, {"--shots", r.dir.string()}))
    cmd += " " + quote(a);
  cmd += " " + extraArgs;
  if (extraArgs.find("--assets") == std::string::npos) cmd += " --assets " + quote(sourceAssets());
  auto o = runCommand(cmd);
  r.status = o.status;
  r.output = std::move(o.text);
  return r;
}

}  // namespace testrun
