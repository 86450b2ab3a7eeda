/*
 * Maps a subscription code to its fixed slot in a client's record, or to -1 when it has none.
 */
#include "hostnet/client_records.h"

#include "codes/catalogue.h"

namespace hostnet {

int ClientSlotIndex(codes::MessageCode code) {
  if (!codes::IsSubscriptionCode(code)) return -1;
  const uint32_t g = codes::CodeGroupOf(code);
  const int item = static_cast<int>(codes::CodeItemOf(code));  // 1 or 2 (1-10 for 0x502)
  // Items count from 1, so the second item of a group takes the slot after the first.
  const int pair = item - 1;
  switch (g) {
    case 0x00: return 0;
    case 0x01: return 1;
    case 0x02: return 3 + pair;
    case 0x0C: return 89;
    case 0x0D: return 90;
    case 0x0E: return 91;
    case 0x0F: return 92;
    case 0x10: return 93 + pair;
    case 0x15: return 95 + pair;
    case 0x2A: return 31 + pair;
    default: break;
  }
  if (g >= 0x03 && g <= 0x0B) return 13 + 2 * static_cast<int>(g - 0x03) + pair;
  if (g >= 0x11 && g <= 0x1C) {
    int k = static_cast<int>(g - 0x11);
    // Closes the gap left by group 0x15, whose slots are 95 and up: group 0x16 gives k = 4, so
    // slots 41 and 42 follow 0x14's 39 and 40.
    if (g > 0x15) --k;  // no slot pair for the console group here
    return 33 + 2 * k + pair;
  }
  if (g >= 0x1E && g <= 0x1F) return 55 + 2 * static_cast<int>(g - 0x1E) + pair;
  if (g >= 0x20 && g <= 0x29) return 59 + 2 * static_cast<int>(g - 0x20) + pair;
  if (g >= 0x2B && g <= 0x2F) return 79 + 2 * static_cast<int>(g - 0x2B) + pair;
  return -1;
}

}  // namespace hostnet
