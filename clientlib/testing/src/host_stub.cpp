/*
 * Runs a KOVRA server whose callbacks play the host for a client under test. OnRecv logs a packet
 * under mu_ and hands it to Handle, which answers the version request itself, or takes the
 * emulated device's settings and replies to its mode, reset and calibration items through Later.
 * Delayed replies run on threads kept in later_, which Stop joins before it closes the server.
 * Test threads and server callbacks share the packet log, client list and device settings behind
 * mu_, and sends and closes are made with it released.
 */
#include "hlmktest/host_stub.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "codes/catalogue.h"
#include "platform/clock.h"

namespace hlmktest {
namespace {

uint16_t FreePort(const std::string& address) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  uint16_t port = 0;
  // Binding to port 0 lets the system choose a free port, which getsockname reads back; the result
  // stays 0 when either call fails.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace

HostStub::~HostStub() { Stop(); }

bool HostStub::Start(uint16_t port, const std::string& address) {
  // FreePort closes its probe socket before the server binds, so another process can take the port
  // in between; hence up to five tries, each with a new port.
  for (int attempt = 0; attempt < 5; ++attempt) {
    server_ = KOVRA_SERVER_Create();
    if (server_ == nullptr) return false;
    port_ = port ? port : FreePort(address);
    int r = KOVRA_SERVER_Init_ExA(server_, address.c_str(), port_, OnRecv, OnConnect, OnDisconnect, nullptr, 30, "KOVRA",
                                  5, 819200, this);
    if (r == 0) r = KOVRA_SERVER_Start(server_);
    if (r == 0) return true;
    KOVRA_SERVER_Close(server_);
    server_ = nullptr;
    // A port the caller chose cannot be swapped for another, so one failure ends the attempt.
    if (port != 0) return false;
  }
  return false;
}

void HostStub::Stop() {
  std::vector<std::thread> later;
  {
    std::lock_guard<std::mutex> g(mu_);
    later.swap(later_);
  }
  // The threads hold the raw server handle and must end before it is closed. Joining without mu_
  // lets the callbacks go on meanwhile.
  for (auto& t : later) t.join();
  if (server_ != nullptr) {
    KOVRA_SERVER_Stop(server_);
    KOVRA_SERVER_Close(server_);
    server_ = nullptr;
  }
  std::lock_guard<std::mutex> g(mu_);
  clients_.clear();
}

void HostStub::SetDevice(uint32_t deviceId, uint32_t reportGroup, bool withBacklight) {
  std::lock_guard<std::mutex> g(mu_);
  deviceId_ = deviceId;
  reportGroup_ = reportGroup;
  withBacklight_ = withBacklight;
}

int HostStub::Report(uint32_t code, uint32_t value, const void* data, uint32_t len) {
  return KOVRA_SERVER_SendDataToAllClient(server_, 0, code, value, 0, 0, data, len);
}

void HostStub::KickAll() {
  std::vector<KovraSocket> clients;
  {
    std::lock_guard<std::mutex> g(mu_);
    // Copied so that mu_ is free during the closes, since OnDisconnect takes it too.
    clients = clients_;
  }
  for (KovraSocket s : clients) KOVRA_SERVER_CloseClientSocketBySocket(server_, s, nullptr);
}

std::vector<Received> HostStub::Packets() {
  std::lock_guard<std::mutex> g(mu_);
  return packets_;
}

void HostStub::ClearPackets() {
  std::lock_guard<std::mutex> g(mu_);
  packets_.clear();
}

size_t HostStub::ClientCount() {
  std::lock_guard<std::mutex> g(mu_);
  return clients_.size();
}

size_t HostStub::Connects() {
  std::lock_guard<std::mutex> g(mu_);
  return connects_;
}

void HostStub::OnRecv(KovraServerHandle, KovraSocket s, const sockaddr_in*, uint32_t, uint32_t code, uint32_t value,
                      uint32_t p1, uint32_t p2, const uint8_t*, uint32_t len, void* user) {
  auto* self = static_cast<HostStub*>(user);
  {
    std::lock_guard<std::mutex> g(self->mu_);
    self->packets_.push_back({code, value, p1, p2, len, plat::TickCount()});
  }
  self->Handle(s, code, value);
}

void HostStub::OnConnect(KovraServerHandle, KovraSocket s, const sockaddr_in*, void* user) {
  auto* self = static_cast<HostStub*>(user);
  std::lock_guard<std::mutex> g(self->mu_);
  self->clients_.push_back(s);
  ++self->connects_;
}

void HostStub::OnDisconnect(KovraServerHandle, KovraSocket s, const sockaddr_in*, uint32_t, void* user) {
  auto* self = static_cast<HostStub*>(user);
  std::lock_guard<std::mutex> g(self->mu_);
  self->clients_.erase(std::remove(self->clients_.begin(), self->clients_.end(), s), self->clients_.end());
}

void HostStub::Later(KovraSocket s, uint32_t delayMs, uint32_t code, uint32_t value) {
  if (delayMs == 0) {
    KOVRA_SERVER_SendDataBySocket(server_, s, 0, code, value, 0, 0, nullptr, 0);
    return;
  }
  std::lock_guard<std::mutex> g(mu_);
  KovraServerHandle server = server_;
  later_.emplace_back([server, s, delayMs, code, value] {
    plat::SleepMs(delayMs);
    KOVRA_SERVER_SendDataBySocket(server, s, 0, code, value, 0, 0, nullptr, 0);
  });
}

void HostStub::Handle(KovraSocket s, uint32_t code, uint32_t value) {
  if (code == 0x500001) {
    KOVRA_SERVER_SendDataBySocket(server_, s, 0, 0x601003, version_, 0, 0, nullptr, 0);
    return;
  }
  uint32_t deviceId, reportGroup, delay;
  bool backlight, modeAnswers, all;
  uint8_t status;
  {
    std::lock_guard<std::mutex> g(mu_);
    deviceId = deviceId_;
    reportGroup = reportGroup_;
    backlight = withBacklight_;
    status = pointStatus_;
    delay = pointDelayMs_;
    modeAnswers = modeAnswers_;
    all = allDevices_;
  }
  if (all) {
    // A code splits into class, device and item: 0x41D007 is class 4, device 0x1D, item 7.
    if ((code >> 20) != 4) return;
    const codes::DeviceInfo* d = codes::FindDevice((code >> 12) & 0xFF);
    if (d == nullptr || d->reportGroup == 0) return;
    if (d->layout != codes::CommandLayout::WithBacklight && d->layout != codes::CommandLayout::WithoutBacklight) return;
    deviceId = d->deviceId;
    reportGroup = d->reportGroup;
    backlight = d->layout == codes::CommandLayout::WithBacklight;
  }
  // Device 0x0D, for example, accepts the codes 0x40D000 to 0x40DFFF.
  if (((code >> 12) & 0xFFF) != (0x400 | deviceId)) return;
  const uint32_t item = code & 0xFFF;
  // A backlight item pushes the later ones up by one: mode 4 and reset 5 instead of 3 and 4.
  const uint32_t modeItem = backlight ? 4 : 3;
  const uint32_t resetItem = backlight ? 5 : 4;
  const uint32_t rpt = reportGroup << 12;
  if (item == modeItem) {
    if (modeAnswers) Later(s, 0, rpt | 0x008, value ? 1 : 0);
  } else if (item == resetItem) {
    Later(s, 0, rpt | 0x005, 0);
  } else if (item > resetItem) {
    // Every item past the reset gets the point answer, setters such as 0x40D008 included.
    if (status != 0) Later(s, delay, rpt | 0x005, status);
  }
}

}  // namespace hlmktest
