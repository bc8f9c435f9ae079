// Reading Spine 4.2 JSON skeleton files.
//
// Supported: the skeleton header; bones with every inherit mode; slots with colour,
// attachment and blend mode; skins of region attachments; events; animations with
// bone rotate / translate / scale / shear / inherit timelines, slot attachment and
// colour timelines, draw order and event keys, with linear, stepped and bezier
// curves. Everything else the format has (meshes, constraints, physics, deform,
// image sequences, the dark tint colour) is skipped with a warning.
//
// Reading never throws and never fails outright: a broken file gives warnings and
// harmless data (at worst an empty skeleton, which draws nothing).
#pragma once

#include <memory>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"

namespace eng::skel {

class SkeletonJson {
 public:
  explicit SkeletonJson(Warn warn = {}) : warn_(std::move(warn)) {}

  // Positions, lengths, region sizes and translation keys are multiplied by it.
  float scale = 1;

  // Never null. Text that is not a JSON object gives empty data and sets failed().
  std::shared_ptr<const SkeletonData> read(std::string_view json);
  bool failed() const { return failed_; }

 private:
  Warn warn_;
  bool failed_ = false;
};

}  // namespace eng::skel
