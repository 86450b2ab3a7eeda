// Helmark connected to the real host program: the rig of the host's own
// end-to-end tests (virtual cockpit, stand-in simulator and Strandel_CAN in a
// private folder on 127.0.0.1, ended by their ids) plus an open context.
// Shared by the end-to-end tests and the benchmark.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>
#include <thread>

#include "helmark/helmark.h"
#include "testsupport/host_rig.h"
#include "platform/event.h"

namespace helmarkhost {

constexpr int kAirspeedBlock = 1007;  // HardwareDataType of the airspeed gauge
// The airspeed gauge's pointer message as the virtual cockpit records it.
constexpr const char* kAirspeedPointerQuery = "pointer 2007 3101";

class HelmarkHost {
 public:
  explicit HelmarkHost(const std::string& tag) : rig(tag) {}
  ~HelmarkHost() { HLMK_Close(&h); }
  HelmarkHost(const HelmarkHost&) = delete;
  HelmarkHost& operator=(const HelmarkHost&) = delete;

  // Starts the cockpit with the devices `codes`, the simulator and the host,
  // and opens the library on the host's port; true once connected. On false
  // `error` says what failed.
  bool Start(const std::string& codes) {
    if (!rig.StartCockpit(codes)) return Fail("the virtual cockpit did not start");
    if (!rig.StartSimulator()) return Fail("the stand-in simulator did not start");
    rig.StartHost();
    if (HLMK_Open(&h, "127.0.0.1", rig.Port(), &connected) != 0) return Fail("HLMK_Open failed");
    if (!connected.Wait(90000)) return Fail("no connection to the host:\n" + rig.HostOutput());
    return true;
  }

  // True once the host's reports have filled the block `type` (its serial
  // text): the host publishes reports and the device is online.
  bool BlockReported(int type, uint32_t timeoutMs = ftdtest::kLongWaitMs) {
    return hostrig::WaitFor([&] {
      uint8_t block[256] = {};
      if (HLMK_GetHardwareData(h, type, block, sizeof block) != 0) return false;
      return std::any_of(std::begin(block), std::end(block), [](uint8_t b) { return b != 0; });
    }, timeoutMs);
  }

  // Puts the airspeed gauge in test mode (DeviceMode 2), in which the host
  // passes its pointer commands on, and has its pointer at `position`. Both
  // are sent again until the virtual gauge has the position (the gauge's block
  // at the host may come a moment after its first report).
  bool AirspeedTestMode(uint16_t position, uint32_t timeoutMs) {
    const std::string expected = "OK " + std::to_string(position);
    return hostrig::WaitFor([&] {
      if (HLMK_SetAirspeedGaugeMode(h, 2) != 0 || HLMK_SetAirspeedGaugePointer(h, position) != 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return rig.Cockpit(kAirspeedPointerQuery).value_or("") == expected;
    }, timeoutMs);
  }

  hostrig::HostRig rig;
  ControlClient* h = nullptr;
  plat::Event connected{true, false};
  std::string error;

 private:
  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
};

}  // namespace helmarkhost
