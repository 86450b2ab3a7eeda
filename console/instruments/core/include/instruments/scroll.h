// How a page's scroll bars move its content: the six moves of a bar, the
// pixels each moves and where its ends take the view. Positions count the
// pixels by which the content is moved up or left.
#pragma once
#include <cstdint>

namespace instruments {

// The moves of a scroll bar (and of the keys that stand for them).
enum class ScrollMove : uint8_t { LineBack, LineForward, PageBack, PageForward, Top, Bottom };

// What each move does in one direction.
struct ScrollSteps {
  int lineBack = 1, lineForward = 1;  // arrows: up/left, down/right
  int pageBack = 1, pageForward = 1;  // page areas
  int wheelNotch = 0;                 // pixels a wheel notch moves; 0: the wheel does not scroll
  int top = 0;                        // where Top goes
  int bottom = -1;                    // where Bottom goes; -1: the end of the range
};

// One direction of a page's scroll view (instruments/scroll_view.h).
struct ScrollAxis {
  ScrollSteps steps;
  int extent = 0;  // the content's size this way; 0: the view does not scroll this way
  int range = 0;   // non-zero: the range is 0..range whatever the view's size
  int page = 0;    // the bar's page (its thumb's share); 0: the view's size
};

struct ScrollConfig {
  ScrollAxis horizontal, vertical;
  bool originOnResize = true;  // a resize brings the view back to the origin
};

// The last position of a range whose content is `extent` pixels seen through
// `page` pixels (never below 0).
int ScrollLimit(int extent, int page);
// The position after `move` from `position`, kept within 0..ScrollLimit.
int Scroll(int position, ScrollMove move, const ScrollSteps& steps, int extent, int page);

// Turns of a mouse wheel counted in whole notches (120 eighths of a degree
// each); what is not yet a notch is kept for the next turn, so that fine
// wheels and touch pads scroll too.
class WheelNotches {
 public:
  // The whole notches completed by `delta` (positive: away from the user).
  int Take(int delta) {
    rest_ += delta;
    const int notches = rest_ / 120;
    rest_ -= notches * 120;
    return notches;
  }

 private:
  int rest_ = 0;
};

}  // namespace instruments
