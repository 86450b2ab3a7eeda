// The host-wide records that the network service reads and writes besides
// the device blocks: the simulator digest, the three G1000 bezel records, and
// the small settings and flags that commands change. They live in hostcore's
// host globals (hostcore::Host()); the names here are the network service's
// names for the same storage, so the dispatcher, the report publisher, the
// supervision loop and the cockpit threads all see one aircraft model byte,
// one digest and one set of bezel records. All of it is guarded by
// hostcore::HostStateLock() (the aircraft model byte is atomic besides).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hostcore/host_globals.h"

namespace hostnet {

// The host's 100-byte digest of simulator and device state (published in a
// mapping by the cockpit reading thread). The network service writes byte 57
// (G1000 program runs) and bytes 60-62 (bezel units connected).
using SimDigest = hostcore::SimDigest;

inline constexpr std::size_t kDigestG1000Runs = hostcore::kDigestBridgeG1000;
inline constexpr std::size_t kDigestPfdConnected = hostcore::kDigestPfdConnected;
inline constexpr std::size_t kDigestMfdConnected = hostcore::kDigestMfdConnected;
inline constexpr std::size_t kDigestAudioConnected = hostcore::kDigestAudioConnected;

// State of one G1000 display bezel (PFD or MFD) and of the audio panel.
using BezelStateRecord = hostcore::BezelStateRecord;
using AudioPanelStateRecord = hostcore::AudioPanelStateRecord;

// Host globals that commands change (all under HostStateLock): aircraftModel
// (atomic), useElecModel, faultWord, port, simPath, simParam, the three
// console percents, simStopNotice, digest, pfd, mfd, audio, powerStateBits;
// BezelBytes(unit) and BezelSize(unit).
using HostShared = hostcore::HostGlobals;

// The host's one instance: hostcore::Host().
HostShared& HostSharedState();

}  // namespace hostnet
