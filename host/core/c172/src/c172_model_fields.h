// Where the C172R electrical model's input record takes its breaker and fault
// fields from; shared by the cockpit thread's model step and the simulator
// reading thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hostcore::c172 {

// Little-endian writes into the model's input record.
inline void Put8(uint8_t* in, std::size_t n, unsigned v) { in[n] = static_cast<uint8_t>(v); }
inline void Put16(uint8_t* in, std::size_t n, unsigned v) {
  in[n] = static_cast<uint8_t>(v & 0xFF);
  in[n + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Breaker field of the input record <- breaker panel byte, bit (a set bit is
// a pulled breaker).
struct BreakerField {
  uint8_t field, byte, bit;
};
inline constexpr BreakerField kBreakers[] = {
    {2, 48, 4},  {25, 49, 2}, {30, 48, 3}, {32, 51, 4}, {34, 50, 1}, {36, 49, 5}, {38, 49, 6},
    {40, 49, 3}, {42, 49, 7}, {44, 50, 0}, {48, 50, 7}, {50, 51, 0}, {52, 51, 1}, {54, 51, 2},
    {56, 51, 3}, {58, 48, 5}, {59, 48, 6}, {60, 48, 7}, {61, 49, 1}, {62, 49, 0}, {63, 50, 4},
    {64, 50, 3}, {65, 50, 2}, {66, 50, 5}, {67, 50, 6}, {68, 51, 5}, {69, 51, 6}, {70, 51, 7},
    {71, 52, 0}, {72, 52, 1}, {73, 52, 2},
};

// FaultWord bit n -> input field.
inline constexpr uint8_t kFaultFields[10] = {0, 1, 28, 3, 16, 17, 18, 19, 24, 31};

}  // namespace hostcore::c172
