/*
 * Works out a new scroll position for a move and clamps it between 0 and the limit, so with extent
 * 500 and page 200 a step from 290 to 310 ends at 300.
 */
#include "instruments/scroll.h"

#include <algorithm>

namespace instruments {

int ScrollLimit(int extent, int page) { return std::max(0, extent - std::max(0, page)); }

int Scroll(int position, ScrollMove move, const ScrollSteps& steps, int extent, int page) {
  const int limit = ScrollLimit(extent, page);
  int to = position;
  switch (move) {
    case ScrollMove::LineBack: to = position - steps.lineBack; break;
    case ScrollMove::LineForward: to = position + steps.lineForward; break;
    case ScrollMove::PageBack: to = position - steps.pageBack; break;
    case ScrollMove::PageForward: to = position + steps.pageForward; break;
    case ScrollMove::Top: to = steps.top; break;
    // A negative bottom step stands for the limit itself.
    case ScrollMove::Bottom: to = steps.bottom >= 0 ? steps.bottom : limit; break;
  }
  return std::clamp(to, 0, limit);
}

}  // namespace instruments
