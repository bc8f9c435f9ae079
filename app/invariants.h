// The app's own rules for the invariant checker (--check-invariants): the history
// index never below 1, and the input lock never held for a minute while nothing
// plays and no page picker holds it.
#pragma once

#include <string>
#include <vector>

namespace tarimbo {

// Called after every frame: a description of each rule broken now.
std::vector<std::string> invariantViolations();

}  // namespace tarimbo
