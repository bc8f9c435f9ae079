#include "record/record_contents.h"

#include <algorithm>
#include <string_view>

namespace tarimbo {

namespace {

std::vector<PageContentsTable> recordPages() {
  std::vector<PageContentsTable> p;
  for (int n = 1; n <= 6; ++n) p.push_back(readModeContents(n));

  // Page two: the bottle table stands further left, the queen comes with the page
  // (above the board cover), and the next board fades in as slowly as the first.
  for (auto& s : p[1].body)
    if (s.kind == BuildStep::Kind::Picture && std::string_view(s.picture.name) == "bottleTable") s.picture.at.dx = -235;
  p[1].body.insert(p[1].body.end(), p[1].atShow.begin(), p[1].atShow.end());
  p[1].atShow.clear();
  p[1].boardFadeInMs = 800;

  // Page four: every object is placed from the content centre + 80.
  std::erase_if(p[3].body, [](const BuildStep& s) { return s.kind == BuildStep::Kind::MoveTable; });

  // Page five: food spots 10 and 12 are smaller.
  static SpotGroup food;
  for (auto& s : p[4].body) {
    if (s.kind != BuildStep::Kind::Spots || !s.spots || s.spots->kind != SpotKind::Food) continue;
    food = *s.spots;
    food.spots.at(9) = {-58, -155, 50, 25, "circle"};
    food.spots.at(11) = {-58, -123, 27, 25, "circle"};
    s.spots = &food;
  }

  // Page six: the speaker turns go on from wherever the app run has them.
  p[5].drawsFirstSpeaker = false;
  return p;
}

}  // namespace

const PageContentsTable& recordModeContents(int page) {
  static const std::vector<PageContentsTable> pages = recordPages();
  return pages[static_cast<size_t>(std::clamp(page, 1, 6) - 1)];
}

}  // namespace tarimbo
