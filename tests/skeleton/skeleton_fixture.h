// Helpers for the skeleton runtime tests: read a skeleton from JSON text, and a
// figure stepped the way the app's per-frame handler steps it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_json.h"

namespace skeltest {

using namespace eng::skel;

// The path starts from the source directory macro and not from the directory the tests are run in.
inline std::string fixturePath(const std::string& name) {
  return std::string(TARIMBO_SOURCE_DIR) + "/tests/skeleton/fixtures/" + name;
}

// Reads with a reader that lives only for this call; the returned pointer shares ownership of the
// data. Without a warnings list the messages are dropped.
inline std::shared_ptr<const SkeletonData> read(const std::string& json, std::vector<std::string>* warnings = nullptr,
                                                float scale = 1) {
  SkeletonJson reader([warnings](const std::string& w) {
    if (warnings) warnings->push_back(w);
  });
  // Must be set before read(), which is the one call made on this reader.
  reader.scale = scale;
  return reader.read(json);
}

// The warning callbacks hold the address of this object, so a Figure has to stay where it was
// built: a copy's callbacks would still write to the first one's list.
struct Figure {
  explicit Figure(const std::string& json, float scale = 1)
      : data(read(json, &warnings, scale)),
        stateData(std::make_shared<AnimationStateData>(data, [this](const std::string& w) { warnings.push_back(w); })),
        skeleton(data),
        state(stateData, [this](const std::string& w) { warnings.push_back(w); }) {}

  // Advance, apply, update world transforms: one frame of the app.
  void advance(float seconds) {
    // The order matters: time moves first, the pose is then taken at the new time, and world
    // transforms are worked out from that pose.
    state.update(seconds);
    state.apply(skeleton);
    skeleton.updateWorldTransform();
  }
  void play(const char* name, bool loop) { state.setAnimation(0, name, loop); }

  // The name must be one of the figure's bones, as the pointer found is dereferenced directly;
  // slot() has the same precondition.
  Bone& bone(const char* name) { return *skeleton.findBone(name); }
  Slot& slot(const char* name) { return *skeleton.findSlot(name); }
  std::string attachmentOf(const char* name) {
    const RegionAttachment* a = slot(name).attachment;
    return a ? a->name : "(none)";
  }
  std::vector<std::string> drawOrderNames() {
    std::vector<std::string> names;
    // The draw order holds indices into slots(), not slots themselves.
    for (int i : skeleton.drawOrder()) names.push_back(skeleton.slots()[i].data->name);
    return names;
  }

  // Has to stay the first member: members are built in this order, and reading the data already
  // writes warnings here.
  std::vector<std::string> warnings;
  std::shared_ptr<const SkeletonData> data;
  std::shared_ptr<AnimationStateData> stateData;
  Skeleton skeleton;
  AnimationState state;
};

}  // namespace skeltest
