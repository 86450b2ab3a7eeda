// A host server stand-in for the tests of the client library and of the
// programs that use it, built on KOVRASERVER on a loopback address of the
// test's choice (127.0.0.1 unless told otherwise): records every packet a client sends (with the
// time it arrived), answers the version subscription with the protocol
// version, and plays one cockpit device's side of the calibration
// handshakes: calibrate mode (report item 008) and the response byte (item
// 005), with a chosen status, delay or silence.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string>
#include <thread>
#include <vector>

#include "netmodule/kovra_server.h"
#include "testsupport/wait.h"

namespace hlmktest {

struct Received {
  uint32_t code;
  uint32_t value;
  uint32_t param1;
  uint32_t param2;
  uint32_t dataLen;
  uint32_t tick;  // plat::TickCount() on arrival
};

using ftdtest::WaitFor;

class HostStub {
 public:
  HostStub() = default;
  ~HostStub();

  // Starts on a free port (or the given one) of `address` (a 127.0.0.0/8
  // address); false when it cannot.
  bool Start(uint16_t port = 0, const std::string& address = "127.0.0.1");
  void Stop();
  uint16_t port() const { return port_; }

  // Protocol version answered to SUB_VERSION_001.
  void SetVersion(uint32_t v) { version_ = v; }
  // The emulated device: its class-4 group (e.g. 0x0D) and its report group
  // (0x612), and whether its reset item is 005 (backlight layout) or 004.
  void SetDevice(uint32_t deviceId, uint32_t reportGroup, bool withBacklight);
  // Plays every cockpit device of the catalogue at once, each on its own
  // report group and item layout (instead of the one SetDevice names).
  void SetAllDevices(bool on) {
    std::lock_guard<std::mutex> g(mu_);
    allDevices_ = on;
  }
  // Status the device answers to a calibration point (0: never answers).
  void SetPointAnswer(uint8_t status, uint32_t delayMs = 0) {
    std::lock_guard<std::mutex> g(mu_);
    pointStatus_ = status;
    pointDelayMs_ = delayMs;
  }
  // Whether the device follows calibrate-mode commands.
  void SetCalibrateModeAnswers(bool on) {
    std::lock_guard<std::mutex> g(mu_);
    modeAnswers_ = on;
  }

  // Sends a report to every connected client.
  int Report(uint32_t code, uint32_t value, const void* data = nullptr, uint32_t len = 0);
  // Reports the simulator paused (or running) to every connected client.
  int ReportPaused(bool paused) { return Report(0x602006, paused ? 1 : 0); }
  // Closes every client's connection (the clients see a disconnect).
  void KickAll();

  std::vector<Received> Packets();
  void ClearPackets();
  size_t ClientCount();
  size_t Connects();

 private:
  static void OnRecv(KovraServerHandle, KovraSocket s, const sockaddr_in*, uint32_t, uint32_t code, uint32_t value,
                     uint32_t p1, uint32_t p2, const uint8_t* data, uint32_t len, void* user);
  static void OnConnect(KovraServerHandle, KovraSocket s, const sockaddr_in*, void* user);
  static void OnDisconnect(KovraServerHandle, KovraSocket s, const sockaddr_in*, uint32_t, void* user);
  void Handle(KovraSocket s, uint32_t code, uint32_t value);
  void Later(KovraSocket s, uint32_t delayMs, uint32_t code, uint32_t value);

  KovraServerHandle server_ = nullptr;
  uint16_t port_ = 0;
  std::mutex mu_;
  std::vector<Received> packets_;
  std::vector<KovraSocket> clients_;
  size_t connects_ = 0;
  uint32_t version_ = 0x01000204;
  uint32_t deviceId_ = 0x0D;
  uint32_t reportGroup_ = 0x612;
  bool withBacklight_ = true;
  uint8_t pointStatus_ = 1;
  uint32_t pointDelayMs_ = 0;
  bool modeAnswers_ = true;
  bool allDevices_ = false;
  std::vector<std::thread> later_;
};

}  // namespace hlmktest
