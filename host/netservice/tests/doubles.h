// Test doubles of the host network service: a recording CAN driver, a
// recording simulator link, a recording sender, and a fixture that owns a
// service over its own lock, device blocks and host records.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostcore/device_intake.h"
#include "hostnet/net_service.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace hostnet_test {

struct DriverCall {
  std::string op;
  int32_t arg;
  bool operator==(const DriverCall&) const = default;
};

inline void PrintTo(const DriverCall& c, std::ostream* os) { *os << c.op << "(" << c.arg << ")"; }

class RecordingDriver final : public hostnet::DeviceDriver {
 public:
  int32_t Call(hostnet::DriverOp op, int32_t arg) override {
    std::lock_guard<std::mutex> hold(mu);
    const bool takesArg = hostnet::DriverOpArgForm(op) != hostnet::DriverArgForm::None;
    calls.push_back({std::string(hostnet::DriverOpName(op)), takesArg ? arg : 0});
    return 1;
  }
  std::vector<DriverCall> Take() {
    std::lock_guard<std::mutex> hold(mu);
    std::vector<DriverCall> out;
    out.swap(calls);
    return out;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> hold(mu);
    return calls.size();
  }
  std::mutex mu;
  std::vector<DriverCall> calls;
};

struct LinkCall {
  std::string fn;
  int64_t index = 0;
  double value = 0;
  std::string text;
  std::string text2;
};

class RecordingLink final : public hostnet::SimLink {
 public:
  int SetData(int id, double value) override { return Add({"SetData", id, value, "", ""}); }
  int SetA2AData(uint32_t index, double value) override { return Add({"SetA2AData", index, value, "", ""}); }
  int SetGPSDataF(uint32_t index, double value) override { return Add({"SetGPSDataF", index, value, "", ""}); }
  int SetGPSDataS(uint32_t index, const char* text) override { return Add({"SetGPSDataS", index, 0, text, ""}); }
  int FlightPlanLoad(const char* path) override { return Add({"FlightPlanLoad", 0, 0, path, ""}); }
  int RunProcess(const char* path, const char* params, int runType, int showMode) override {
    return Add({"RunProcess", runType * 10 + showMode, 0, path, params});
  }
  int EndProcessByProcessName(const char* name) override { return Add({"EndProcessByProcessName", 0, 0, name, ""}); }
  // Lookups are counted, not recorded: `running` copies of every name run.
  int FindProcess(const char*) override {
    ++finds;
    return running.load();
  }

  int Add(LinkCall c) {
    if (onCall) onCall(c);
    std::lock_guard<std::mutex> hold(mu);
    calls.push_back(std::move(c));
    return 0;
  }
  std::vector<LinkCall> Take() {
    std::lock_guard<std::mutex> hold(mu);
    std::vector<LinkCall> out;
    out.swap(calls);
    return out;
  }
  // Sees each call as it is made (before it is recorded), on the caller's thread.
  std::function<void(const LinkCall&)> onCall;
  std::mutex mu;
  std::vector<LinkCall> calls;
  std::atomic<int> running{0};
  std::atomic<int> finds{0};
};

struct SentPacket {
  uint32_t code, value, param1, param2;
  std::string payload;
};

class RecordingSender final : public hostnet::PacketSender {
 public:
  void SendToAll(uint32_t code, uint32_t value, uint32_t param1, uint32_t param2, const void* data,
                 uint32_t length) override {
    if (onSend) onSend(code);
    std::lock_guard<std::mutex> hold(mu);
    sent.push_back({code, value, param1, param2,
                    data ? std::string(static_cast<const char*>(data), length) : std::string()});
  }
  // The codes sent so far; safe while the simulator thread sends.
  std::vector<uint32_t> Codes() {
    std::lock_guard<std::mutex> hold(mu);
    std::vector<uint32_t> codes;
    for (const SentPacket& p : sent) codes.push_back(p.code);
    return codes;
  }
  std::function<void(uint32_t)> onSend;
  std::mutex mu;
  std::vector<SentPacket> sent;
};

// A fresh temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    path_ = ftdtest::MakeTempFolder("hostnet_");
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wbe");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A service over its own state, with recording doubles.
class ServiceFixture : public ::testing::Test {
 protected:
  ServiceFixture() : blocks(lock, nullptr) {
    out = std::tmpfile();
    hostnet::NetServiceContext c;
    c.lock = &lock;
    c.blocks = &blocks;
    c.shared = &shared;
    c.driver = &driver;
    c.link = &link;
    c.configFile = dir.File("cfg.ini");
    c.configLock = &configLock;
    c.logFile = dir.File("Log/NetLog.log");
    c.flightPlanFolder = dir.path();
    c.out = out;
    service = std::make_unique<hostnet::NetService>(c);
    // The simulator commands' thread, as Start makes it: the callbacks are
    // called here without a server.
    EXPECT_EQ(service->StartSimulatorCommands(), 0);
  }
  ~ServiceFixture() override {
    service.reset();
    if (out) std::fclose(out);
  }

  // The host's printed messages so far.
  std::string Printed() {
    std::fflush(out);
    std::string text;
    std::rewind(out);
    char buf[1024];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
    std::fseek(out, 0, SEEK_END);
    return text;
  }

  // A packet from `socket` straight into the dispatcher.
  void Send(uint32_t code, uint32_t value = 0, uint32_t param1 = 0, uint32_t param2 = 0,
            const std::string& payload = std::string(), uint32_t socket = 1) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    service->OnClientData(nullptr, socket, &peer, code, value, param1, param2,
                          payload.empty() ? nullptr : reinterpret_cast<const uint8_t*>(payload.data()),
                          static_cast<uint32_t>(payload.size()));
  }

  // A client record for `socket`, as the connected callback makes it.
  void Connect(uint32_t socket) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    peer.sin_port = htons(40000);
    service->OnClientConnected(nullptr, socket, &peer);
  }
  void Disconnect(uint32_t socket) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    service->OnClientDisconnected(nullptr, socket, &peer, 0);
  }

  uint8_t* Block(uint32_t deviceCode) {
    return deviceCode == 0x2000 ? reinterpret_cast<uint8_t*>(&blocks.Console()) : blocks.BlockBytes(deviceCode);
  }
  void SetMode(uint32_t deviceCode, uint8_t mode) { Block(deviceCode)[44] = mode; }
  void SetCalibrating(uint32_t deviceCode, bool on) {
    uint8_t& flags = Block(deviceCode)[48];
    flags = on ? static_cast<uint8_t>(flags | 0x04) : static_cast<uint8_t>(flags & ~0x04);
  }

  TempDir dir;
  std::recursive_mutex lock;
  std::mutex configLock;  // the order lock of the service's "cfg.ini"
  hostcore::DeviceBlockStore blocks;
  hostnet::HostShared shared;
  RecordingDriver driver;
  RecordingLink link;
  std::FILE* out = nullptr;
  std::unique_ptr<hostnet::NetService> service;
};

}  // namespace hostnet_test
