/*
 * Builds the bars and sets what their touch test reads: one neighbour list shared by the whole
 * family and a margin copied to each bar.
 */
#include "games/trace_bar.h"

namespace tarimbo::tracing {

namespace {

// The reference cast throws `std::bad_cast` for a plain rect, so pass only bars made by
// `newTraceBar`.
BarShape& touchArea(const TraceBarPtr& bar) { return dynamic_cast<BarShape&>(*bar); }

}  // namespace

TraceBarPtr newTraceBar(float cornerRadius) {
  if (cornerRadius <= 0) return eng::make<TraceBar<eng::Rect>>();
  auto bar = eng::make<TraceBar<eng::RoundedRect>>();
  bar->cornerRadius = cornerRadius;
  return bar;
}

void joinBars(const std::vector<TraceBarPtr>& bars) {
  // Weak references, because each bar holds this list and is in it; strong ones would keep the
  // bars alive for good.
  auto family = std::make_shared<std::vector<std::weak_ptr<const BarShape>>>();
  for (auto& b : bars) family->push_back(std::dynamic_pointer_cast<const BarShape>(b));
  for (auto& b : bars) touchArea(b).family = family;
}

void setTouchSlop(const std::vector<TraceBarPtr>& bars, float slop) {
  for (auto& b : bars) touchArea(b).touchSlop = slop;
}

}  // namespace tarimbo::tracing
