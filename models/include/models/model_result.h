// Result codes shared by the model libraries' step functions.
#pragma once

#include <cstdint>

namespace models {

inline constexpr int kResultOk = 0;
// A record pointer is null, or (force models) a time step or another input
// that cannot give a finite force.
inline constexpr int kResultBadParameter = 87;
// Another step of the same model is running.
inline constexpr int kResultBusy = 329;

// Version word of every model library: 1.0.0.0, one byte per part.
inline constexpr uint32_t kModelVersion = 0x01000000u;

}  // namespace models
