// Runs the app binary headless with a script, as a reviewer would, and reads what it wrote.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testrun {

namespace fs = std::filesystem;

struct Run {
  int status = -1;
  std::string output;  // stdout and stderr together
  fs::path dir;        // shots, dumps and the trace live here
  std::vector<nlohmann::json> trace() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  std::string traceText() const {
    std::ifstream in(dir / "trace.jsonl");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  nlohmann::json dump(const std::string& name) const {
    std::ifstream in(dir / (name + ".json"));
    return nlohmann::json::parse(in);
  }
};

inline fs::path freshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("tarimbo-test-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the app with `script` and extra arguments; the data dir is `dataDir` when given, else fresh.
inline Run runApp(const std::string& name, const std::string& script, const std::string& extraArgs = "",
                  const fs::path& dataDir = {}) {
  Run r;
  r.dir = freshDir(name);
  { std::ofstream(r.dir / "script.txt") << script; }
  fs::path data = dataDir.empty() ? r.dir / "data" : dataDir;
  std::string cmd = std::string(TARIMBO_BUILD_DIR) + "/tarimbo-shapes --headless --script " +
                    quote((r.dir / "script.txt").string()) + " --trace " + quote((r.dir / "trace.jsonl").string()) +
                    " --shots " + quote(r.dir.string()) + " --data-dir " + quote(data.string()) + " " + extraArgs + " 2>&1";
  if (extraArgs.find("--assets") == std::string::npos)
    cmd = cmd.substr(0, cmd.size() - 5) + " --assets " + quote(std::string(TARIMBO_SOURCE_DIR) + "/assets") + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = p ? pclose(p) : -1;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace testrun
