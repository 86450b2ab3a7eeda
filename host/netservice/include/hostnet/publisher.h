// The report publisher: every 50 ms one snapshot of everything the host
// reports, then for every client and every subscription slot the slot's
// first answer or its change reports against the previous pass's snapshot.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "hostnet/client_records.h"
#include "hostnet/host_shared.h"
#include "hostnet/net_service.h"
#include "hostnet/report_items.h"
#include "hostnet/sim_records.h"

namespace hostnet {

inline constexpr uint32_t kPublishPeriodMs = 50;
inline constexpr uint32_t kSimDataRepeatMs = 20;  // least gap between repeated 0x60F001 to one client

// AddOnGpsRecord: the 448-byte add-on GPS report built from A2AAndGPSData.
inline constexpr std::size_t kAddOnGpsRecordBytes = 448;
void BuildAddOnGpsRecord(const uint8_t* a2aAndGps /* 1656 bytes */, uint8_t* out /* 448 bytes */);

// The host fields of G1000Data.
inline constexpr std::size_t kG1000HeaderOffset = 0;    // u32 0x01000100
inline constexpr uint32_t kG1000HeaderWord = 0x01000100;
inline constexpr std::size_t kG1000ClockOffset = 68;    // i32 the client's slot clock offset
inline constexpr std::size_t kG1000Elapsed = 72;        // i32 ElapsedTicks() at the send
inline constexpr std::size_t kG1000SimRunning = 80;     // u8 SimDigest byte 54
inline constexpr std::size_t kG1000StopNotice = 92;     // u8 the stop notice

// Sends one report to one client: 0 when the network server took it.
class ReportSender {
 public:
  virtual ~ReportSender() = default;
  virtual int Send(uint32_t socket, uint32_t code, uint32_t value, const void* data, uint32_t length) = 0;
};

// Everything one pass reports.
struct ReportSnapshot {
  static constexpr std::size_t kBlockSlots = 0x2B;   // by DeviceId (bezel records at 1-3)
  static constexpr std::size_t kMaxBlockBytes = 224;
  std::array<std::array<uint8_t, kMaxBlockBytes>, kBlockSlots> blocks{};
  SimDigest digest{};
  std::array<uint8_t, kSimDataBytes> simData{};
  std::array<uint8_t, kG1000DataBytes> g1000{};
  std::array<uint8_t, kA2AAndGPSDataBytes> a2a{};
  std::array<uint8_t, kAddOnGpsRecordBytes> addOnGps{};
  uint16_t faultWord = 0;
  std::array<uint8_t, 5> powerStateBits{};
  uint8_t useElecModel = 0;
};

class ReportPublisher {
 public:
  // `sender` null: reports go out through the service's network server.
  ReportPublisher(NetService& service, SimRecordReader& reader, ReportSender* sender = nullptr);

  // One pass: the snapshot under the host lock, the client pass under the
  // host lock, then the snapshot becomes the previous one.
  void Pass();
  // Passes every 50 ms (plus the pass's own time) until `stop` is set.
  void Run(std::atomic<bool>& stop);

  const ReportSnapshot& Current() const { return snap_; }

 private:
  void TakeSnapshot();
  void ClientPass();
  void VisitSlot(ClientRecord& client, std::size_t slot, uint32_t code);
  bool FirstAnswer(ClientRecord& client, SubscriptionSlot& slot, uint32_t code);
  bool ChangeReports(ClientRecord& client, SubscriptionSlot& slot, uint32_t code);
  bool SimGroupFirst(uint32_t socket, uint32_t item);
  bool SimGroupChanges(uint32_t socket, uint32_t item);
  bool DeviceFirst(uint32_t socket, const DeviceReportGroup& group, uint32_t item);
  bool DeviceChanges(uint32_t socket, const DeviceReportGroup& group, uint32_t item);
  bool SendSimData(ClientRecord& client, const SubscriptionSlot& slot);
  bool Send(uint32_t socket, uint32_t code, uint32_t value, const void* data = nullptr, uint32_t length = 0);

  NetService& service_;
  SimRecordReader& reader_;
  ReportSender* sender_;
  ReportSnapshot snap_{};
  ReportSnapshot prev_{};
};

// The body for NetService::SetPublisher: a ReportPublisher over the service
// that runs until its stop flag is set.
NetService::PublisherFn MakeReportPublisher(SimRecordReader& reader, ReportSender* sender = nullptr);

// Sets the host service's publisher, reading the simulator records through
// the link library. Call before StartNetServer().
void InstallHostReportPublisher();

}  // namespace hostnet
