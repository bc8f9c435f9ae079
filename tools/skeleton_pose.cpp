// skeleton-pose: prints the pose of a skeleton file after a list of steps, for
// artists and for checking the runtime against the format's reference runtime.
//
//   skeleton-pose FILE.json [--scale S] STEP...
//     --mix FROM TO SECONDS   cross-fade time from one animation to another
//     --play NAME [--loop]    set NAME on track 0
//     --advance SECONDS       advance the state, apply it, update world transforms
//     --setup                 bones and slots to the setup pose
//
// Steps run in the order given; then one JSON object is printed: `bones` in the
// file's order with their world transforms, `slots` in draw order with their
// attachment and colour. Bad arguments, or a file that cannot be read or parsed:
// a message on stderr and exit status 2. Runtime warnings go to stderr.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_json.h"

namespace {

using eng::skel::AnimationState;
using eng::skel::AnimationStateData;
using eng::skel::Skeleton;
using eng::skel::SkeletonJson;

constexpr const char* kUsage =
    "usage: skeleton-pose FILE.json [--scale S] STEP...\n"
    "  --mix FROM TO SECONDS   cross-fade time from one animation to another\n"
    "  --play NAME [--loop]    set NAME on track 0\n"
    "  --advance SECONDS       advance the state, apply it, update world transforms\n"
    "  --setup                 bones and slots to the setup pose\n";

struct Step {
  enum Kind { Mix, Play, Advance, Setup } kind;
  explicit Step(Kind k) : kind(k) {}
  std::string from, to;  // Mix: both names; Play: `from` is the animation
  float seconds = 0;
  bool loop = false;
};

struct Args {
  std::string file;
  float scale = 1;
  std::vector<Step> steps;
};

int fail(const std::string& problem) {
  std::cerr << "skeleton-pose: " << problem << "\n";
  return 2;
}

bool parseNumber(const std::string& s, float& out) {
  errno = 0;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(d) || std::abs(d) > FLT_MAX) return false;
  out = static_cast<float>(d);
  return true;
}

// Returns an empty string when the arguments are fine, else what is wrong with them.
std::string parseArgs(int argc, char** argv, Args& args) {
  std::vector<std::string> a(argv + 1, argv + argc);
  bool scaleGiven = false;
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& arg = a[i];
    auto value = [&]() -> const std::string* { return i + 1 < a.size() ? &a[++i] : nullptr; };
    auto seconds = [&](const std::string& option, float& out) -> std::string {
      const std::string* s = value();
      if (!s) return option + " needs SECONDS";
      if (!parseNumber(*s, out) || out < 0) return option + ": " + *s + " is not a number of seconds";
      return "";
    };
    if (arg == "--scale") {
      const std::string* s = value();
      if (!s) return "--scale needs a number";
      if (scaleGiven) return "--scale given twice";
      if (!parseNumber(*s, args.scale) || args.scale <= 0) return "--scale: " + *s + " is not a positive number";
      scaleGiven = true;
    } else if (arg == "--mix") {
      Step step(Step::Mix);
      const std::string* from = value();
      const std::string* to = from ? value() : nullptr;
      if (!from || !to) return "--mix needs FROM TO SECONDS";
      step.from = *from;
      step.to = *to;
      if (std::string problem = seconds("--mix", step.seconds); !problem.empty()) return problem;
      args.steps.push_back(step);
    } else if (arg == "--play") {
      Step step(Step::Play);
      const std::string* name = value();
      if (!name) return "--play needs an animation NAME";
      step.from = *name;
      if (i + 1 < a.size() && a[i + 1] == "--loop") {
        step.loop = true;
        ++i;
      }
      args.steps.push_back(step);
    } else if (arg == "--advance") {
      Step step(Step::Advance);
      if (std::string problem = seconds("--advance", step.seconds); !problem.empty()) return problem;
      args.steps.push_back(step);
    } else if (arg == "--setup") {
      args.steps.emplace_back(Step::Setup);
    } else if (arg == "--loop") {
      return "--loop must follow --play NAME";
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (args.file.empty()) {
      args.file = arg;
    } else {
      return "unexpected argument " + arg + " (one skeleton file only)";
    }
  }
  if (args.file.empty()) return "no skeleton file given";
  return "";
}

// Six decimals are plenty for a pose and keep the output readable.
double rounded(float v) {
  double d = std::round(static_cast<double>(v) * 1e6) / 1e6;
  return d == 0 ? 0.0 : d;  // no "-0"
}

nlohmann::ordered_json poseJson(const Skeleton& skeleton) {
  using Json = nlohmann::ordered_json;
  Json bones = Json::array();
  for (const auto& bone : skeleton.bones()) {
    bones.push_back({{"name", bone.data->name},
                     {"a", rounded(bone.a)},
                     {"b", rounded(bone.b)},
                     {"c", rounded(bone.c)},
                     {"d", rounded(bone.d)},
                     {"worldX", rounded(bone.worldX)},
                     {"worldY", rounded(bone.worldY)}});
  }
  Json slots = Json::array();
  for (int index : skeleton.drawOrder()) {
    const auto& slot = skeleton.slots()[index];
    Json attachment = slot.attachment ? Json(slot.attachment->name) : Json(nullptr);
    slots.push_back({{"name", slot.data->name},
                     {"attachment", attachment},
                     {"color", {rounded(slot.color.r), rounded(slot.color.g), rounded(slot.color.b),
                                rounded(slot.color.a)}}});
  }
  return Json{{"bones", bones}, {"slots", slots}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  Args args;
  if (std::string problem = parseArgs(argc, argv, args); !problem.empty()) {
    fail(problem);
    std::cerr << kUsage;
    return 2;
  }

  std::ifstream in(args.file, std::ios::binary);
  if (!in) return fail("cannot read " + args.file + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return fail("cannot read " + args.file);

  auto warn = [](const std::string& message) { std::cerr << "warning: " << message << "\n"; };
  SkeletonJson reader(warn);
  reader.scale = args.scale;
  auto data = reader.read(text.str());
  if (reader.failed()) return fail(args.file + " is not a skeleton file (it does not parse)");

  auto stateData = std::make_shared<AnimationStateData>(data, warn);
  AnimationState state(stateData, warn);
  Skeleton skeleton(data);  // in the setup pose, world transforms computed

  for (const Step& step : args.steps) {
    switch (step.kind) {
      case Step::Mix: stateData->setMix(step.from, step.to, step.seconds); break;
      case Step::Play: state.setAnimation(0, step.from, step.loop); break;
      case Step::Advance:
        state.update(step.seconds);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        break;
      case Step::Setup:
        skeleton.setToSetupPose();
        skeleton.updateWorldTransform();  // so the printed world transforms are the setup pose's
        break;
    }
  }
  std::cout << poseJson(skeleton).dump(2) << "\n";
  return 0;
}
