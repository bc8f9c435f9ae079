// The figures the art build describes (data/figures.json, written by
// art/figures/build.py): for each, by key, its skeleton file, image folder and
// scale, where it stands (an anchor the scene works out, plus an offset) and the
// animations it plays, by role.
#pragma once

#include <map>
#include <string>

#include "engine/base/geometry.h"
#include "engine/figures/skeleton_figure.h"

namespace tarimbo {

class PageHost;

struct FigureInfo {
  eng::SkeletonFile file;
  std::string anchorX = "zero", anchorY = "zero";  // the reference points' names
  float dx = 0, dy = 0;
  std::map<std::string, std::string> animations;  // role -> animation name

  // The animation played for `role`; empty when the data names none (playing it is a warn).
  std::string anim(const std::string& role) const;
};

// The figure `key`. The data file is read once per engine (and resource folder),
// with the size and depth guard of every file read. A missing, oversized or broken
// data file or an unknown key is a `warn` and a figure with no files (built, it is
// an empty figure).
FigureInfo figureInfo(const std::string& key);

// Where the figure stands: its anchor as the visible screen and `page` place it
// (page references are 0 without a page), plus its offset. `guide` is the point
// the guides' anchor names.
eng::Point figureOrigin(const FigureInfo& f, const PageHost* page, eng::Point guide = {});

}  // namespace tarimbo
