/*
 * Reports host, simulator and device state to subscribed clients by polling. Each pass copies the
 * state under the host lock, walks every client's subscription slots, then keeps the copy as the
 * base for the next pass's comparisons. A slot first gets a complete answer and, in mode 2, change
 * reports after that. The result of each send travels back up to VisitSlot, which sets the slot's
 * sent flag from it, so a failed first answer is tried again on a later pass. The snapshots belong
 * to the publisher; the client table and the stop notice are shared and are touched here under the
 * lock.
 */
#include "hostnet/publisher.h"

#include <cstring>
#include <mutex>

#include "codes/catalogue.h"
#include "codes/constants.h"
#include "platform/bytes.h"
#include "platform/clock.h"

namespace hostnet {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The simulator status group: its subscriptions and its reports.
constexpr uint32_t kSimGroupSub = codes::ClassGroupOf(codes::SUB_SIM_001);
constexpr uint32_t kSimGroupReport = codes::ClassGroupOf(codes::RPT_SIM_001);

// Nonzero, so ReportPublisher::Send counts a send without a server as failed and the report stays
// owed.
constexpr uint32_t kNoServer = 1062;
// Bits 0 to 9 are compared one by one for change reports. Higher bits of the fault word reach a
// client only inside the whole word of a first answer.
constexpr std::size_t kFaultBits = 10;
// 37 bits span five bytes, the last being bit 4 of byte 4, so the bit array must hold at least
// that much.
constexpr std::size_t kPowerBits = 37;
constexpr std::size_t kEngineRpmOffset = 160;

// The subscription code of every slot (0 for slot 2, which has none).
const std::array<uint32_t, kClientSlotCount>& SlotCodes() {
  // Built on the first call and constant afterwards. Entries start at zero, so a slot that no code
  // claims stays 0 and ClientPass skips it.
  static const std::array<uint32_t, kClientSlotCount> codes = [] {
    std::array<uint32_t, kClientSlotCount> out{};
    for (codes::MessageCode code : codes::kSubscriptionCodes) {
      // A negative index means that the code has no slot; it must be dropped before the cast,
      // which would turn it into a huge index.
      const int slot = ClientSlotIndex(code);
      if (slot >= 0) out[static_cast<std::size_t>(slot)] = code;
    }
    return out;
  }();
  return codes;
}

// The item takes the low 12 bits, so it must stay below 0x1000: group 0x603 with item 0x002 gives
// 0x603002.
uint32_t Code(uint32_t group, uint32_t item) { return (group << 12) | item; }

// Bits count from the lowest bit of byte 0: bit 10 is bit 2 of byte 1.
bool BitOf(const uint8_t* bytes, std::size_t bit) { return ((bytes[bit / 8] >> (bit % 8)) & 1u) != 0; }

// Packs seven flags that straddle two bytes into one value: bits 5 to 7 of byte 52 become bits 0
// to 2, and the low four bits of byte 53 become bits 3 to 6. With 0xA0 and 0x01 the result is 5 |
// 8 = 13.
uint32_t AudioFlags(const uint8_t* simData) {
  return ((simData[52] >> 5) & 0x7u) | ((simData[53] & 0xFu) << 3);
}

double EngineRpm(const uint8_t* simData) { return plat::LoadLE<double>(simData + kEngineRpmOffset); }

class ServerSender final : public ReportSender {
 public:
  explicit ServerSender(NetService& service) : service_(service) {}
  int Send(uint32_t socket, uint32_t code, uint32_t value, const void* data, uint32_t length) override {
    // Asked for at every send and not kept, so a server that comes or goes between passes is
    // noticed.
    KovraServerHandle server = service_.Server();
    if (server == nullptr) return static_cast<int>(kNoServer);
    return KOVRA_SERVER_SendDataBySocket(server, socket, 0, code, value, 0, 0, data, length);
  }

 private:
  NetService& service_;
};

}  // namespace

// Condenses the large A2A and GPS record into the add-on layout. It reads up to byte 1623 of the
// source and writes up to byte 415 of the output, so both buffers must reach that far.
void BuildAddOnGpsRecord(const uint8_t* a, uint8_t* out) {
  // Clearing first gives the gaps between the copied parts, such as bytes 13 to 15, a fixed
  // content.
  std::memset(out, 0, kAddOnGpsRecordBytes);
  plat::StoreLE<uint32_t>(out + 0, 0x01010000u);
  std::memcpy(out + 4, a + 4, 9);  // second header word, elapsed milliseconds, A2A flag
  plat::StoreLE<uint32_t>(out + 16, 0x01010000u);
  // Both ends are inclusive: 1623 - 1228 + 1 = 396 bytes land at output offsets 20 to 415.
  constexpr std::size_t kFrom = 1228, kTo = 1623, kShift = 1208;
  std::memcpy(out + (kFrom - kShift), a + kFrom, kTo - kFrom + 1);
  // Fields of the GPS block that the add-on record leaves empty.
  constexpr struct {
    std::size_t first, last;
  } kCleared[] = {{1233, 1235}, {1249, 1251}, {1356, 1359}, {1377, 1379}, {1390, 1391},
                  {1404, 1407}, {1436, 1439}, {1532, 1535}, {1572, 1575}};
  // Has to follow the block copy, which would fill these ranges again. The table holds source
  // offsets, so 1233 to 1235 clears output bytes 25 to 27.
  for (const auto& r : kCleared) std::memset(out + (r.first - kShift), 0, r.last - r.first + 1);
}

ReportPublisher::ReportPublisher(NetService& service, SimRecordReader& reader, ReportSender* sender)
    : service_(service), reader_(reader), sender_(sender) {}

// The stop flag is read only between passes, so a stop can take one pass and one sleep to be
// noticed. The sleep comes on top of the time that the pass itself takes.
void ReportPublisher::Run(std::atomic<bool>& stop) {
  while (!stop.load()) {
    Pass();
    plat::SleepMs(kPublishPeriodMs);
  }
}

void ReportPublisher::Pass() {
  TakeSnapshot();
  ClientPass();
  // Must come after ClientPass: copied any earlier, the two snapshots would be equal and no change
  // would be found.
  prev_ = snap_;
}

// Takes the whole copy under one hold of the host lock, so the fields of a snapshot belong
// together. Both methods of a pass take the lock themselves, and it is free between them.
void ReportPublisher::TakeSnapshot() {
  const NetServiceContext& ctx = service_.Context();
  Lock hold(*ctx.lock);
  HostShared& shared = *ctx.shared;
  std::memcpy(snap_.blocks[1].data(), &shared.pfd, sizeof shared.pfd);
  std::memcpy(snap_.blocks[2].data(), &shared.mfd, sizeof shared.mfd);
  std::memcpy(snap_.blocks[3].data(), &shared.audio, sizeof shared.audio);
  snap_.digest = shared.digest;
  // The device blocks, the console last; a block that is refused keeps what
  // its buffer held.
  const DeviceReportGroup* console = nullptr;
  for (const DeviceReportGroup& g : DeviceReportGroups()) {
    // Bezel units were already copied from the shared records above, into blocks 1 to 3.
    if (g.bezelUnit >= 0) continue;
    if (g.console) {
      console = &g;
      continue;
    }
    // The call needs a place for this flag, but reports take the online state from bit 0 of byte
    // 48 in the block.
    uint8_t online = 0;
    ctx.blocks->GetDeviceBlock(g.deviceCode, g.blockBytes, snap_.blocks[g.deviceId].data(), &online);
  }
  if (console != nullptr) {
    uint8_t online = 0;
    ctx.blocks->GetDeviceBlock(console->deviceCode, console->blockBytes, snap_.blocks[console->deviceId].data(),
                               &online);
  }
  reader_.ReadData(0, kSimDataBytes, snap_.simData.data());
  reader_.ReadG1000Data(0, kG1000DataBytes, snap_.g1000.data());
  reader_.ReadA2AAndGPSData(0, kA2AAndGPSDataBytes, snap_.a2a.data());
  // The header word and the running flag go in after the read, which fills the whole buffer and
  // would overwrite them.
  plat::StoreLE<uint32_t>(snap_.g1000.data() + kG1000HeaderOffset, kG1000HeaderWord);
  snap_.g1000[kG1000SimRunning] = snap_.digest.bytes[54];
  // Derived from the A2A data read just above, so both add-on reports of one pass describe the
  // same moment.
  BuildAddOnGpsRecord(snap_.a2a.data(), snap_.addOnGps.data());
  snap_.faultWord = shared.faultWord;
  std::memcpy(snap_.powerStateBits.data(), shared.powerStateBits, snap_.powerStateBits.size());
  snap_.useElecModel = shared.useElecModel;
}

void ReportPublisher::ClientPass() {
  const NetServiceContext& ctx = service_.Context();
  // Held through all the sends of the pass, so a slow send keeps everything else that needs the
  // host lock waiting.
  Lock hold(*ctx.lock);
  ClientTable& clients = service_.GetClientTable();
  // A stop notice is owed to every client that is to receive the G1000
  // simulator data: it goes out with each one's next RPT_G1K_SIM_DATA_001.
  if (ctx.shared->simStopNotice != 0) {
    const auto slot = static_cast<std::size_t>(ClientSlotIndex(codes::SUB_G1K_SIM_DATA_001));
    for (auto& entry : clients) {
      const SubscriptionSlot& s = entry.second->slots[slot];
      // Mode 1 wants a single answer, so such a client is owed the notice only while that answer
      // is still due; mode 2 goes on receiving.
      if (s.mode == 2 || (s.mode == 1 && s.sent == 0)) entry.second->reports.stopNoticeOwed = 1;
    }
    // The shared flag can go now because each client carries its own. This happens before the
    // slots are visited, so the notice can leave in this same pass.
    ctx.shared->simStopNotice = 0;
  }
  const auto& codes = SlotCodes();
  for (auto& entry : clients) {
    ClientRecord& client = *entry.second;
    for (std::size_t slot = 0; slot < kClientSlotCount; ++slot) {
      if (codes[slot] != 0) VisitSlot(client, slot, codes[slot]);
    }
  }
}

// Does at most one of the two steps per pass: a slot answered now gets its first comparison on the
// next pass. Modes other than 1 and 2 receive nothing.
void ReportPublisher::VisitSlot(ClientRecord& client, std::size_t index, uint32_t code) {
  SubscriptionSlot& slot = client.slots[index];
  if (slot.sent == 0 && (slot.mode == 1 || slot.mode == 2)) {
    // A first answer that did not fully go out stays due.
    slot.sent = FirstAnswer(client, slot, code) ? 1 : 0;
  } else if (slot.sent == 1 && slot.mode == 2) {
    // A change report that did not go out is lost against the moving previous
    // copies: the client is owed the whole first answer again.
    if (!ChangeReports(client, slot, code)) slot.sent = 0;
  }
}

bool ReportPublisher::Send(uint32_t socket, uint32_t code, uint32_t value, const void* data, uint32_t length) {
  // A sender given to the constructor replaces the server entirely; without one, the service's
  // current server is used.
  if (sender_ != nullptr) return sender_->Send(socket, code, value, data, length) == 0;
  ServerSender server(service_);
  return server.Send(socket, code, value, data, length) == 0;
}

// Writes the client's own fields straight into the shared snapshot buffer. That works because all
// three are rewritten for each client before its send, and no change test compares this buffer.
bool ReportPublisher::SendSimData(ClientRecord& client, const SubscriptionSlot& slot) {
  uint8_t* g = snap_.g1000.data();
  plat::StoreLE<int32_t>(g + kG1000ClockOffset, slot.clockOffset);
  plat::StoreLE<int32_t>(g + kG1000Elapsed, ElapsedTicks());
  g[kG1000StopNotice] = client.reports.stopNoticeOwed;
  const bool ok = Send(client.socket, codes::RPT_G1K_SIM_DATA_001, 0, g, kG1000DataBytes);
  // Cleared only after a successful send, so a failed one leaves the notice owed for the next
  // attempt.
  if (ok) client.reports.stopNoticeOwed = 0;
  return ok;
}

// Sends the full current state for one subscription. True also stands for "nothing to send", as
// with a group that no device has; otherwise VisitSlot would retry such a slot on every pass.
bool ReportPublisher::FirstAnswer(ClientRecord& client, SubscriptionSlot& slot, uint32_t code) {
  const uint32_t socket = client.socket;
  const uint32_t group = codes::ClassGroupOf(code);
  const uint32_t item = codes::CodeItemOf(code);
  switch (code) {
    case codes::SUB_VERSION_001: return Send(socket, codes::RPT_HOST_003, codes::kProtocolVersion);
    case codes::SUB_HOST_001: return Send(socket, codes::RPT_HOST_001, snap_.digest.bytes[57]);
    case codes::SUB_FAULT_001: {
      uint8_t word[2];
      plat::StoreLE<uint16_t>(word, snap_.faultWord);
      return Send(socket, codes::RPT_FAULT_001, 0, word, sizeof word);
    }
    case codes::SUB_POWER_001:
      return Send(socket, codes::RPT_POWER_001, 0, snap_.powerStateBits.data(),
                  static_cast<uint32_t>(snap_.powerStateBits.size()));
    case codes::SUB_ELEC_MODEL_001: return Send(socket, codes::RPT_ELEC_MODEL_001, snap_.useElecModel);
    case codes::SUB_G1K_SIM_DATA_001: return SendSimData(client, slot);
    case codes::SUB_ADDON_DATA_001:
      return Send(socket, codes::RPT_ADDON_DATA_001, 0, snap_.a2a.data(), kA2AAndGPSDataBytes);
    case codes::SUB_ADDON_DATA_002:
      return Send(socket, codes::RPT_ADDON_DATA_002, 0, snap_.addOnGps.data(), kAddOnGpsRecordBytes);
    default: break;
  }
  if (group == kSimGroupSub) return SimGroupFirst(socket, item);
  const codes::DeviceInfo* device = codes::FindDeviceBySubscriptionGroup(group);
  if (device == nullptr) return true;
  const DeviceReportGroup* g = FindDeviceReportGroup(device->reportGroup);
  return g == nullptr || DeviceFirst(socket, *g, item);
}

// Sends what differs between the two snapshots. True means that nothing was lost, including when
// nothing changed; false makes VisitSlot fall back to a full first answer.
bool ReportPublisher::ChangeReports(ClientRecord& client, SubscriptionSlot& slot, uint32_t code) {
  const uint32_t socket = client.socket;
  const uint32_t group = codes::ClassGroupOf(code);
  const uint32_t item = codes::CodeItemOf(code);
  bool ok = true;
  switch (code) {
    case codes::SUB_VERSION_001: return true;
    case codes::SUB_HOST_001:
      if (snap_.digest.bytes[57] != prev_.digest.bytes[57]) {
        ok = Send(socket, codes::RPT_HOST_001, snap_.digest.bytes[57]);
      }
      return ok;
    case codes::SUB_FAULT_001:
      for (std::size_t n = 0; n < kFaultBits; ++n) {
        const uint32_t bit = (snap_.faultWord >> n) & 1u;
        if (bit != ((prev_.faultWord >> n) & 1u)) {
          // Each bit has its own report code, counted up from the first. If the word goes from
          // 0x001 to 0x005, only bit 2 differs and code RPT_FAULT_002 + 2 goes out with value 1. A
          // failure does not stop the remaining bits from being sent.
          ok &= Send(socket, codes::RPT_FAULT_002 + static_cast<uint32_t>(n), bit);
        }
      }
      return ok;
    case codes::SUB_POWER_001:
      for (std::size_t n = 0; n < kPowerBits; ++n) {
        const bool bit = BitOf(snap_.powerStateBits.data(), n);
        if (bit != BitOf(prev_.powerStateBits.data(), n)) {
          ok &= Send(socket, codes::RPT_POWER_002 + static_cast<uint32_t>(n), bit ? 1u : 0u);
        }
      }
      return ok;
    case codes::SUB_ELEC_MODEL_001:
      if (snap_.useElecModel != prev_.useElecModel) ok = Send(socket, codes::RPT_ELEC_MODEL_001, snap_.useElecModel);
      return ok;
    case codes::SUB_G1K_SIM_DATA_001: {
      // Timed per client: at least 20 ms since this client's last repeated report.
      ClientReportState& r = client.reports;
      const uint32_t now = plat::TickCount();
      // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF8 to 0x0000000C
      // is 20, so the report is due. Not yet due returns true, since false would reset the slot.
      // The separate flag is needed because 0 is a valid tick.
      if (r.simDataTimed != 0 && now - r.simDataLastSend < kSimDataRepeatMs) return true;
      ok = SendSimData(client, slot);
      // After a failure the time stays as it was, and the retry goes through FirstAnswer, which
      // has no timing.
      if (ok) {
        r.simDataTimed = 1;
        r.simDataLastSend = now;
      }
      return ok;
    }
    case codes::SUB_ADDON_DATA_001:
      // The add-on records are streamed: they go out on every pass without a comparison.
      return Send(socket, codes::RPT_ADDON_DATA_001, 0, snap_.a2a.data(), kA2AAndGPSDataBytes);
    case codes::SUB_ADDON_DATA_002:
      return Send(socket, codes::RPT_ADDON_DATA_002, 0, snap_.addOnGps.data(), kAddOnGpsRecordBytes);
    default: break;
  }
  if (group == kSimGroupSub) return SimGroupChanges(socket, item);
  const codes::DeviceInfo* device = codes::FindDeviceBySubscriptionGroup(group);
  if (device == nullptr) return true;
  const DeviceReportGroup* g = FindDeviceReportGroup(device->reportGroup);
  return g == nullptr || DeviceChanges(socket, *g, item);
}

bool ReportPublisher::SimGroupFirst(uint32_t socket, uint32_t item) {
  const uint8_t* d = snap_.digest.bytes;
  const uint32_t code = Code(kSimGroupReport, item);
  switch (code) {
    case codes::RPT_SIM_001: return Send(socket, code, d[52]);
    case codes::RPT_SIM_004: case codes::RPT_SIM_005: case codes::RPT_SIM_006: case codes::RPT_SIM_007:
      // The digest index follows the item number: item 4 reads byte 53 and item 7 reads byte 56.
      return Send(socket, code, d[49 + item]);
    case codes::RPT_SIM_008: return Send(socket, code, AudioFlags(snap_.simData.data()));
    case codes::RPT_SIM_009: return Send(socket, code, 0, snap_.simData.data() + kEngineRpmOffset, 8);
    case codes::RPT_SIM_00A: return Send(socket, code, 0, snap_.simData.data(), kSimDataBytes);
    default: return true;  // 002 and 003 never report
  }
}

bool ReportPublisher::SimGroupChanges(uint32_t socket, uint32_t item) {
  const uint8_t* d = snap_.digest.bytes;
  const uint8_t* p = prev_.digest.bytes;
  const uint32_t code = Code(kSimGroupReport, item);
  switch (code) {
    // Here and below, an unchanged value short-circuits to true without a send.
    case codes::RPT_SIM_001: return d[52] == p[52] || Send(socket, code, d[52]);
    case codes::RPT_SIM_004: case codes::RPT_SIM_005: case codes::RPT_SIM_006: case codes::RPT_SIM_007: {
      const std::size_t at = 49 + item;
      return d[at] == p[at] || Send(socket, code, d[at]);
    }
    case codes::RPT_SIM_008: {
      const uint32_t v = AudioFlags(snap_.simData.data());
      return v == AudioFlags(prev_.simData.data()) || Send(socket, code, v);
    }
    case codes::RPT_SIM_009: {
      // A NaN never equals anything, so it always counts as changed.
      const bool same = EngineRpm(snap_.simData.data()) == EngineRpm(prev_.simData.data());
      return same || Send(socket, code, 0, snap_.simData.data() + kEngineRpmOffset, 8);
    }
    case codes::RPT_SIM_00A:
      return snap_.simData == prev_.simData || Send(socket, code, 0, snap_.simData.data(), kSimDataBytes);
    default: return true;
  }
}

// Any item other than the online one is answered with the whole block.
bool ReportPublisher::DeviceFirst(uint32_t socket, const DeviceReportGroup& g, uint32_t item) {
  const uint8_t* block = snap_.blocks[g.deviceId].data();
  if (item == codes::kSubscribeItemOnline) return Send(socket, Code(g.reportGroup, 0x001), block[48] & 1u);
  return Send(socket, Code(g.reportGroup, 0x002), 0, block, g.blockBytes);
}

bool ReportPublisher::DeviceChanges(uint32_t socket, const DeviceReportGroup& g, uint32_t item) {
  const uint8_t* cur = snap_.blocks[g.deviceId].data();
  const uint8_t* prev = prev_.blocks[g.deviceId].data();
  if (item == codes::kSubscribeItemOnline) {
    // A console's online state is given in the first answer only.
    if (g.console || (cur[48] & 1u) == (prev[48] & 1u)) return true;
    return Send(socket, Code(g.reportGroup, 0x001), cur[48] & 1u);
  }
  bool ok = true;
  // One change can cause several reports, the whole block and single items, in the order of the
  // group's list.
  for (const ReportItem& it : g.changes) {
    const uint32_t code = Code(g.reportGroup, it.item);
    switch (it.field) {
      case ReportField::Block:
        if (BlockIdentityChanged(g, cur, prev)) ok &= Send(socket, code, 0, cur, g.blockBytes);
        break;
      case ReportField::Bit:
      case ReportField::U8:
      case ReportField::U16:
        if (ItemChanged(it, cur, prev)) ok &= Send(socket, code, ItemValue(it, cur));
        break;
      default:
        if (ItemChanged(it, cur, prev)) {
          // Record items are built at the moment they are sent.
          uint8_t record[12];
          BuildRecord(it, cur, record);
          ok &= Send(socket, code, 0, record, static_cast<uint32_t>(codes::ReportRecordLength(it.field)));
        }
        break;
    }
  }
  return ok;
}

NetService::PublisherFn MakeReportPublisher(SimRecordReader& reader, ReportSender* sender) {
  // The reader is captured by reference and the sender as a pointer, so both must outlive the
  // returned function. Each run makes a new publisher and so starts with new snapshots.
  return [&reader, sender](NetService& service, std::atomic<bool>& stop) {
    ReportPublisher publisher(service, reader, sender);
    publisher.Run(stop);
  };
}

void InstallHostReportPublisher() { HostNetService().SetPublisher(MakeReportPublisher(VantorRecordReader())); }

}  // namespace hostnet
