// What the six record pages put on their scene: the read-mode contents with the
// record mode's differences, as data (page two's bottle table further left, its
// queen built with the page and its boards fading in over 800 ms; page four
// keeping `tableX` at the content centre + 80; page five's smaller food spots 10
// and 12; page six not drawing its first speaker).
#pragma once

#include "story/page_contents.h"

namespace tarimbo {

const PageContentsTable& recordModeContents(int page);

}  // namespace tarimbo
