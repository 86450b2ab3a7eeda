// The console's ports.
//
// Setting: FTD_PORT_BASE, default 16235: the peer link's UDP port; the host
// server's port for a single computer is one above it (16236), for a
// networked simulator two above it (16237). Tests give each console its own
// base so that several run side by side. A value that is not a number from 1
// to 65533 is ignored (default used, one line logged).
#pragma once
#include <cstdint>

namespace skelvar {

inline constexpr uint16_t kDefaultPortBase = 16235;

uint16_t PortBase();
inline uint16_t PeerPort() { return PortBase(); }
inline uint16_t SingleComputerHostPort() { return static_cast<uint16_t>(PortBase() + 1); }
inline uint16_t NetworkHostPort() { return static_cast<uint16_t>(PortBase() + 2); }

}  // namespace skelvar
