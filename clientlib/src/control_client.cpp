/*
 * Runs one connection to the host: a background thread connects, subscribes and keeps the link
 * alive, while the network client's receive thread writes incoming reports into a state table that
 * callers read. Open prepares the thread and the network client first and lets the thread go last;
 * Close sets the stop flag, wakes the thread, joins it and then closes the client. Caller threads
 * and both background threads share connected_ and state_ under the recursive lock_. Calibration
 * calls send a command, then poll the table until a report shows the answer.
 */
#include "control_client.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "codes/constants.h"
#include "codes/message_code.h"
#include "netmodule/address_text.h"
#include "netmodule/connect_cut.h"
#include "platform/clock.h"
#include "report_stores.h"

namespace helmark {

// SendSubscriptions walks the whole array, so the bound must equal the number of entries: with
// fewer, the remaining zeros would be sent as codes; with more, it does not compile.
const uint32_t kSubscriptions[49] = {
    // host; simulator status
    codes::SUB_HOST_001,
    codes::SUB_SIM_001, codes::SUB_SIM_004, codes::SUB_SIM_005, codes::SUB_SIM_006, codes::SUB_SIM_007,
    codes::SUB_SIM_008,
    // G1000 PFD, MFD, audio
    codes::SUB_G1K_PFD_002, codes::SUB_G1K_MFD_002, codes::SUB_G1K_AUDIO_002,
    // panels, yoke, rudder, trim
    codes::SUB_SWITCH_PANEL_002, codes::SUB_THROTTLE_PANEL_002, codes::SUB_BREAKER_PANEL_002, codes::SUB_YOKE_002,
    codes::SUB_RUDDER_002, codes::SUB_TRIM_002,
    // airspeed .. compass
    codes::SUB_AIRSPEED_GAUGE_002, codes::SUB_ALTIMETER_GAUGE_002, codes::SUB_ATTITUDE_GAUGE_002,
    codes::SUB_COMPASS_GAUGE_002,
    // clock .. heading
    codes::SUB_DIGITAL_CLOCK_002, codes::SUB_FUEL_GAUGE_002, codes::SUB_FUEL_FLOW_GAUGE_002,
    codes::SUB_TEMP_PRESSURE_GAUGE_002, codes::SUB_PULL_AMMETER_GAUGE_002, codes::SUB_TURN_COORDINATOR_GAUGE_002,
    codes::SUB_HEADING_INDICATOR_GAUGE_002,
    // VOR 1 .. KMA26
    codes::SUB_VOR1_INDICATOR_GAUGE_002, codes::SUB_VOR2_INDICATOR_GAUGE_002, codes::SUB_ADF_INDICATOR_GAUGE_002,
    codes::SUB_VERTICAL_SPEED_GAUGE_002, codes::SUB_TACHMETER_GAUGE_002, codes::SUB_KMA26_RADIO_002,
    // KX155A .. KN62A
    codes::SUB_KX155A_RADIO_002, codes::SUB_KX155A_RADIO2_002, codes::SUB_KR87_RADIO_002, codes::SUB_KT76C_RADIO_002,
    codes::SUB_KAP140_RADIO_002, codes::SUB_KN62A_RADIO_002,
    // Bell 206, DA40NG, DA42NG
    codes::SUB_BELL206_YOKE_002, codes::SUB_BELL206_RUDDER_002, codes::SUB_BELL206_PITCH_LEVER_002,
    codes::SUB_DA40NG_002, codes::SUB_DA42NG_002,
    // warning panel; C172 console
    codes::SUB_WARN_PANEL_002,
    codes::SUB_CONSOLE_002,
    // faults, power, electrical model
    codes::SUB_FAULT_001, codes::SUB_POWER_001, codes::SUB_ELEC_MODEL_001,
};

// One row per panel; Broadcast's column argument (0 or 1) picks the code within each row.
const uint32_t kEltHobbsCodes[7][2] = {
    {codes::DEV_SWITCH_PANEL_008, codes::DEV_SWITCH_PANEL_009},
    {codes::DEV_THROTTLE_PANEL_00C, codes::DEV_THROTTLE_PANEL_00D},
    {codes::DEV_BREAKER_PANEL_008, codes::DEV_BREAKER_PANEL_009},
    {codes::DEV_YOKE_007, codes::DEV_YOKE_008},
    {codes::DEV_RUDDER_008, codes::DEV_RUDDER_009},
    {codes::DEV_TRIM_00E, codes::DEV_TRIM_00F},
    {codes::DEV_CONSOLE_015, codes::DEV_CONSOLE_016},  // C172 console
};

namespace {

constexpr uint32_t kBreakerPanelType = 1003;
constexpr uint32_t kDa42ngType = 1039;
// Passed to the network client with a length of 5, so the terminating zero is not part of the
// marker.
constexpr char kPacketMarker[] = "KOVRA";

// The process-wide hook and its argument. mu guards them as a pair, so that a reader cannot get a
// new function with an old argument.
struct MismatchHook {
  std::mutex mu;
  HLMK_ProtocolMismatchFn fn = nullptr;
  void* user = nullptr;
};

// A function-local static is built on first use, so the hook can be set even from another file's
// static initialiser.
MismatchHook& Hook() {
  static MismatchHook hook;
  return hook;
}

// The library has no window: the message becomes a line on standard output
// and the program ends with exit code -1, as it did after the message box.
void DefaultMismatch(const char* text, const char* caption, void*) {
  std::printf("%s: %s\n", caption, text);
  // _Exit does not flush the stdio buffers; without this the line could be lost when standard
  // output is a pipe or a file.
  std::fflush(stdout);
  std::_Exit(-1);
}

// user is the ControlClient given to the network client in Open, so the context must outlive the
// receive thread.
void RecvThunk(KovraClientHandle, uint32_t, uint32_t code, uint32_t value, uint32_t, uint32_t, const uint8_t* data,
               uint32_t dataLen, void* user) {
  static_cast<ControlClient*>(user)->OnReceive(code, value, data, dataLen);
}

void DisconnectThunk(KovraClientHandle, void* user) { static_cast<ControlClient*>(user)->OnDisconnect(); }

bool ValidEvent(HLMK_EVENT ev) { return ev != nullptr && ev != HLMK_NO_EVENT; }

}  // namespace

// Maps a breaker id to its input code; 0 means no such breaker. The ids fill 0x2500-0x254F without
// overlap: 2016 gives 0x2510, 2017 jumps to 0x251E, 2018-2030 give 0x2511-0x251D, 2031 goes on at
// 0x251F, 2034 gives 0x2522, and 3000-3044 give 0x2523-0x254F.
uint32_t BreakerInputCode(int id) {
  if (id >= 2000 && id <= 2016) return static_cast<uint32_t>(id - 2000 + 0x2500);
  if (id == 2017) return 0x251E;
  if (id >= 2018 && id <= 2030) return static_cast<uint32_t>(id - 2018 + 0x2511);
  if (id >= 2031 && id <= 2034) return static_cast<uint32_t>(id - 2000 + 0x2500);
  if (id >= 3000 && id <= 3044) return static_cast<uint32_t>(id - 3000 + 0x2523);
  return 0;
}

void SetProtocolMismatchHook(HLMK_ProtocolMismatchFn hook, void* user) {
  std::lock_guard<std::mutex> g(Hook().mu);
  Hook().fn = hook;
  Hook().user = user;
}

// Does nothing for an accepted version. Otherwise the host's version is split into its four bytes,
// highest first: 0x01020304 reads V1.2.3.4.
void CheckProtocolVersion(uint32_t version) {
  if (codes::IsAcceptedProtocolVersion(version)) return;
  char text[260];
  std::snprintf(text, sizeof text,
                "Helmark.dll communication protocol version does not match, current version : V%d.%d.%d.%d, "
                "need version : V%d.%d.%d.%d.",
                1, 0, 2, 4, static_cast<int>((version >> 24) & 0xFF), static_cast<int>((version >> 16) & 0xFF),
                static_cast<int>((version >> 8) & 0xFF), static_cast<int>(version & 0xFF));
  // The pair is copied under the lock and called after its release: a hook that itself calls
  // SetProtocolMismatchHook would otherwise deadlock on the non-recursive mutex.
  HLMK_ProtocolMismatchFn fn;
  void* user;
  {
    std::lock_guard<std::mutex> g(Hook().mu);
    fn = Hook().fn;
    user = Hook().user;
  }
  if (fn == nullptr) fn = DefaultMismatch;
  fn(text, "Helmark.dll version does not match", user);
}

}  // namespace helmark

using namespace helmark;

// ---------------------------------------------------------------------------
// Opening, closing and the reconnect thread.

int ControlClient::Open(const char* hostIp, int port, HLMK_EVENT connectEvent) {
  // The address must fit the 16-byte field and read as the network client
  // will read it when it connects.
  in_addr address{};
  if (hostIp == nullptr || std::strlen(hostIp) >= sizeof serverIp_ || !kovra::ReadAddressText(hostIp, address)) {
    std::printf("Invalid IP address:%s\n", hostIp ? hostIp : "(null)");
    return kErrInvalidParam;
  }
  if (ValidEvent(connectEvent)) connectEvent->Reset();
  // Only the low 16 bits count: 65536 becomes 0 and is refused, 70000 becomes 4464.
  const uint16_t port16 = static_cast<uint16_t>(port & 0xFFFF);
  if (port16 == 0) {
    std::printf("Invalid Port:%d\n", 0);
    return kErrInvalidParam;
  }
  connectEvent_ = connectEvent;
  std::strncpy(serverIp_, hostIp, sizeof serverIp_ - 1);
  state_.ClearConnectionState();

  try {
    // The thread is created before the network client but held at startGate_, so it cannot use
    // netClient_ until Open has set it up. threadEnded_ is set last and tells Close that the
    // connect attempts are over.
    reconnectThread_ = std::thread([this] {
      startGate_.Wait();
      ReconnectThread();
      threadEnded_.Set();
    });
  } catch (const std::system_error&) {
    stopRequested_ = 1;
    connected_ = 0;
    std::printf("Create reconnect thread error!Error code:%d,exit now!\n", kErrNoThread);
    return kErrNoThread;
  }

  // Must be cleared before the gate opens, or the thread would return at its first check.
  stopRequested_ = 0;
  netClient_ = KOVRA_CLIENT_Create();
  if (netClient_ == nullptr) {
    std::printf("Create network handle error!Exit now!\n");
    StopThread();
    return kErrNoMemory;
  }
  const int r = KOVRA_CLIENT_Init_ExA(netClient_, serverIp_, port16, RecvThunk, DisconnectThunk, nullptr,
                                      kPacketMarker, 5, kMaxPacketLen, this);
  if (r != 0) {
    std::printf("Initializes the network failure(%d)!Exit now!\n", r);
    // The thread goes before the client it would use. Setting netClient_ to null afterwards keeps
    // a later Close from closing the same client twice.
    StopThread();
    KOVRA_CLIENT_Close(netClient_);
    netClient_ = nullptr;
    return r;
  }
  startGate_.Set();
  return kOk;
}

// Ends the thread for Open's failure paths, where it is still held at the gate and has no connect
// attempt to cut short. The lock is released before the join because the thread takes it to read
// stopRequested_.
void ControlClient::StopThread() {
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    stopRequested_ = 1;
    connected_ = 0;
  }
  stopEvent_.Set();
  // Without this a thread still waiting at the gate would never see the stop flag, and the join
  // would hang.
  startGate_.Set();
  if (reconnectThread_.joinable()) reconnectThread_.join();
}

void ControlClient::Close() {
  // The network client waits for its receive thread, which may be waiting
  // for this context's lock in a callback: it is called without the lock.
  {
    // The flag is set before the events, so that the thread finds it as soon as it wakes. Clearing
    // connected_ makes sends from here on return kErrNotConnected.
    std::lock_guard<std::recursive_mutex> g(lock_);
    stopRequested_ = 1;
    connected_ = 0;
  }
  stopEvent_.Set();
  startGate_.Set();
  if (netClient_ != nullptr) KOVRA_CLIENT_Disconnect(netClient_);
  // The thread ends at once: its connect attempt, which waits up to 5000 ms
  // for a host that does not answer, is cut short. The context outlives it.
  if (reconnectThread_.joinable()) {
    kovra::CutConnectsUntilEnded(netClient_, threadEnded_);
    reconnectThread_.join();
  }
  // Closing joins the receive threads, so no callback runs afterwards.
  if (netClient_ != nullptr) KOVRA_CLIENT_Close(netClient_);
  // Both background threads have ended by now; the lock still orders this against an export
  // running on another caller's thread.
  std::lock_guard<std::recursive_mutex> g(lock_);
  netClient_ = nullptr;
  state_.ClearConnectionState();
}

// The callers hold lock_ here and in ResetConnectEvent, so the event changes in step with
// connected_.
void ControlClient::SetConnectEvent() {
  if (ValidEvent(connectEvent_)) connectEvent_->Set();
}

void ControlClient::ResetConnectEvent() {
  if (ValidEvent(connectEvent_)) connectEvent_->Reset();
}

// Each pass either keeps a live connection going or tries to make one. The pass that connects also
// ends with the 2000 ms wait, and the next pass waits again before sending, so the first
// keep-alive goes out about 4000 ms after the connect.
void ControlClient::ReconnectThread() {
  for (;;) {
    {
      std::unique_lock<std::recursive_mutex> g(lock_);
      if (stopRequested_) return;
      if (connected_) {
        // The lock is given up for the wait, or exports and callbacks would stall for up to 2000
        // ms. Both flags may change meanwhile, so they are read again before the keep-alive is
        // sent.
        g.unlock();
        stopEvent_.Wait(kReconnectPeriodMs);
        g.lock();
        if (stopRequested_) return;
        if (connected_) KOVRA_CLIENT_SendData(netClient_, 0, codes::kKeepAliveCode, 0, 0, 0, nullptr, 0);
        continue;
      }
    }
    // Called without the lock, since an attempt can take seconds and callers must still be able to
    // read the table or get kErrNotConnected.
    const int r = KOVRA_CLIENT_Connect(netClient_);
    {
      std::lock_guard<std::recursive_mutex> g(lock_);
      if (stopRequested_) return;  // Close disconnects and closes the client
      // A connection lost before this point has already been reported to
      // OnDisconnect; it counts as a failed attempt.
      if (r == 0 && KOVRA_CLIENT_IsConnect(netClient_)) {
        connected_ = 1;
        // The table is emptied before the subscriptions go out, so that it holds nothing from
        // before this connection. OnReceive needs the same lock, so a report cannot be stored and
        // then wiped here.
        state_.ClearConnectionState();
        // A caller woken by the event blocks on lock_ in its first locked export until the
        // subscriptions have been sent.
        SetConnectEvent();
        std::printf("Connected to host successful!\n");
        SendSubscriptions();
      } else {
        ResetConnectEvent();
      }
    }
    stopEvent_.Wait(kReconnectPeriodMs);
  }
}

// Needs lock_ held and a live connection. The version request goes first, then the 49 report
// codes: 50 messages for each connect.
void ControlClient::SendSubscriptions() {
  KOVRA_CLIENT_SendData(netClient_, 0, codes::SUB_VERSION_001, 1, 0, 0, nullptr, 0);
  for (uint32_t code : kSubscriptions) {
    KOVRA_CLIENT_SendData(netClient_, 0, code, static_cast<uint32_t>(codes::SubscriptionMode::SubscribeOnChange), 0,
                          0, nullptr, 0);
  }
}

// ---------------------------------------------------------------------------
// Callbacks (on the network client's receive thread).

void ControlClient::OnReceive(uint32_t code, uint32_t value, const uint8_t* data, uint32_t dataLen) {
  // A code without an entry in the store table is ignored.
  const auto& stores = ReportStores();
  const auto it = stores.find(code);
  if (it == stores.end()) return;
  const ReportStore& s = it->second;
  // Handled before lock_ is taken: a mismatch hook may stay open for a long time, and exports on
  // other threads must not wait for it.
  if (s.kind == StoreKind::Version) {
    CheckProtocolVersion(value);
    return;
  }
  // Block reports must have exactly the expected length; a shorter or longer one is dropped whole,
  // which leaves the previous contents in place. Other kinds are applied without this check.
  if (s.kind == StoreKind::Bytes || s.kind == StoreKind::Record) {
    if (data == nullptr || dataLen != s.length) return;
  }
  std::lock_guard<std::recursive_mutex> g(lock_);
  ApplyStore(state_, s, value, data);
}

// Clearing the table keeps getters from showing the lost connection's values as current. The
// reconnect thread is not woken: it notices connected_ when its current wait ends, up to 2000 ms
// later.
void ControlClient::OnDisconnect() {
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    connected_ = 0;
    ResetConnectEvent();
    state_.ClearConnectionState();
  }
  std::printf("Disconnect the host!Reconnecting...\n");
}

// ---------------------------------------------------------------------------
// Shapes.

int ControlClient::SendLocked(uint32_t code, uint32_t value) {
  // The caller must hold lock_, so that connected_ cannot change between this test and the send.
  if (!connected_) return kErrNotConnected;
  return KOVRA_CLIENT_SendData(netClient_, 0, code, value, 0, 0, nullptr, 0);
}

int ControlClient::Send(uint32_t code, uint32_t value) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return SendLocked(code, value);
}

// Looks first and sleeps after, so even a timeout of 0 gets one look. With 2, left runs 2, 1, 0:
// three looks, each followed by a 1 ms sleep unless it succeeds. The lock is dropped between
// looks, as OnReceive needs it to store the report being waited for.
int ControlClient::WaitCalibrateFlag(uint32_t type, bool wanted, int timeout) {
  uint32_t left = static_cast<uint32_t>(timeout);
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> g(lock_);
      const bool set = (state_.Block(type)[kFlagsByte] & kCalibrateModeBit) != 0;
      if (set == wanted) return kOk;
    }
    plat::SleepMs(1);
    if (left == 0) return kErrTimeout;
    --left;
  }
}

int ControlClient::EnterCalibrateMode(uint32_t type, uint32_t code, int timeout) {
  // Checked before the send, so a refused call leaves the device's mode untouched. It also keeps
  // the later conversion to unsigned from turning -1 into a huge count.
  if (timeout < 0) return kErrInvalidParam;
  const int r = Send(code, 1);
  if (r != kOk) return r;
  return WaitCalibrateFlag(type, true, timeout);
}

int ControlClient::QuitCalibrateMode(uint32_t type, uint32_t code, int timeout) {
  if (timeout < 0) return kErrInvalidParam;
  const int r = Send(code, 0);
  if (r != kOk) return r;
  return WaitCalibrateFlag(type, false, timeout);
}

// Unlike WaitCalibrateFlag, this sleeps before each look: a timeout of 3 looks after about 1, 2
// and 3 ms. A timeout of 0 returns kOk without looking at the byte at all.
int ControlClient::WaitResponse(uint32_t type, bool wantSet, int timeout) {
  if (timeout < 0) return kErrInvalidParam;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!connected_) return kErrNotConnected;
  }
  for (int polls = 0; polls < timeout; ++polls) {
    plat::SleepMs(1);
    std::lock_guard<std::recursive_mutex> g(lock_);
    if ((state_.Block(type)[kResponseByte] != 0) == wantSet) return kOk;
  }
  return timeout == 0 ? kOk : kErrTimeout;
}

int ControlClient::WaitResponseCleared(uint32_t type, int timeout) { return WaitResponse(type, false, timeout); }

int ControlClient::WaitResponseSet(uint32_t type, int timeout) { return WaitResponse(type, true, timeout); }

// The answer byte is first reset and seen to be zero, since a non-zero value left from the
// previous point would end the second wait at once. The timeout applies to each wait separately,
// so 100 allows up to 200 polls in all. Given a valid pointer, a failed call leaves *response at
// 0.
int ControlClient::CalibratePoint(uint32_t type, uint32_t resetCode, uint32_t pointCode, uint32_t value, int timeout,
                                  uint8_t* response) {
  if (response == nullptr) return kErrInvalidParam;
  *response = 0;
  if (timeout < 0) return kErrInvalidParam;
  int r = Send(resetCode, 0);
  if (r != kOk) return r;
  r = WaitResponseCleared(type, timeout);
  if (r != kOk) return r;
  r = Send(pointCode, value);
  if (r != kOk) return r;
  r = WaitResponseSet(type, timeout);
  if (r != kOk) return r;
  std::lock_guard<std::recursive_mutex> g(lock_);
  *response = state_.Block(type)[kResponseByte];
  return kOk;
}

int ControlClient::Broadcast(int column, uint32_t value) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!connected_) return kErrNotConnected;
  int r = kOk;
  // The loop does not stop at an error; the value returned is that of the last row, the C172
  // console.
  for (const auto& row : kEltHobbsCodes) {
    r = KOVRA_CLIENT_SendData(netClient_, 0, row[column], value, 0, 0, nullptr, 0);
  }
  return r;
}

int ControlClient::TripBreaker(int breakerId) {
  const uint32_t input = BreakerInputCode(breakerId);
  if (input == 0) return kErrInvalidParam;
  // The DA42NG's breakers sit on its own cockpit board, not on the C172
  // breaker panel: each trip waits for the board that carries the breaker.
  const uint32_t panel = breakerId >= 3000 ? kDa42ngType : kBreakerPanelType;
  // Held from the online check through the send, so a disconnect callback cannot change either
  // flag in between. SendLocked is used because the lock is already taken.
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!connected_) return kErrNotConnected;
  if ((state_.Block(panel)[kFlagsByte] & kOnlineBit) == 0) return kErrDeviceNotOnline;
  // Both cockpits' breakers travel under this one code; the input value tells them apart. Id 3005
  // sends 0x2528 once the 1039 block shows its online bit.
  return SendLocked(codes::DEV_BREAKER_PANEL_007, input);
}

// Changes the local table and sends nothing, so a later report can fill the bytes again. The range
// is not checked: offset + length must stay within the type's block.
int ControlClient::ClearBytes(uint32_t type, uint32_t offset, uint32_t length) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  std::memset(state_.Block(type) + offset, 0, length);
  return kOk;
}

int ControlClient::CopyDeviceBlock(int type, void* buffer, unsigned int length) {
  if (buffer == nullptr || length == 0) return kErrInvalidParam;
  // Compared as signed numbers before the casts below, so a negative type is refused here.
  if (type < static_cast<int>(kFirstType) || type > static_cast<int>(kLastType)) return kErrInvalidParam;
  const std::size_t size = BlockBytesOf(static_cast<uint32_t>(type));
  if (size == 0 || length < size) return kErrInvalidParam;
  std::lock_guard<std::recursive_mutex> g(lock_);
  // Clears the part beyond the block: for a 52-byte block and a length of 64, the last 12 bytes
  // read zero. Copying under the lock keeps a report from changing the block halfway.
  std::memset(buffer, 0, length);
  std::memcpy(buffer, state_.Block(static_cast<uint32_t>(type)), size);
  return kOk;
}

// ---------------------------------------------------------------------------
// Getters.

int ControlClient::ConnectStatus() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return connected_;
}

int ControlClient::P3dRunStatus() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return state_.p3dRunStatus;
}

int ControlClient::F1G1000RunStatus() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return state_.f1G1000RunStatus;
}

int ControlClient::SimConnectStatus() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return state_.simConnectStatus;
}

namespace {

// The panels that may carry the ELT/Hobbs unit, in the order they are asked:
// the carrier bit and the ELT switch bit of each.
struct Carrier {
  // Byte positions count from the start of the type's block; bit 0 is the lowest bit.
  uint32_t type;
  std::size_t carrierByte;
  uint8_t carrierBit;
  std::size_t switchByte;
  uint8_t switchBit;
};
// The order decides which panel EltHobbsCarrier names when several have the carrier bit, and 1003
// comes before 1002. In the first row, bit 7 of byte 49 marks the carrier and bit 0 of byte 50 is
// the switch; for 1004-1006 both bits share byte 48.
constexpr Carrier kCarriers[] = {{1001, 49, 7, 50, 0}, {1003, 52, 7, 53, 0}, {1002, 48, 7, 49, 0},
                                 {1004, 48, 6, 48, 7}, {1005, 48, 4, 48, 5}, {1006, 48, 5, 48, 6}};

bool BitOf(const uint8_t* block, std::size_t byte, uint8_t bit) { return (block[byte] >> bit) & 1u; }

}  // namespace

// Returns the type of the first panel with its carrier bit set, or 0 when there is none.
int ControlClient::EltHobbsCarrier() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  for (const Carrier& c : kCarriers) {
    if (BitOf(state_.Block(c.type), c.carrierByte, c.carrierBit)) return static_cast<int>(c.type);
  }
  return 0;
}

// A switch bit counts only together with the carrier bit of the same panel. A carrier whose switch
// is off does not end the search, so a later panel can still give 1.
int ControlClient::ArtexEltSwitch() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  for (const Carrier& c : kCarriers) {
    const uint8_t* b = state_.Block(c.type);
    if (BitOf(b, c.carrierByte, c.carrierBit) && BitOf(b, c.switchByte, c.switchBit)) return 1;
  }
  return 0;
}

int ControlClient::UseElecModel() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return state_.useElecModel;
}

int ControlClient::P3dPauseStatus() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  // Bit 3 of the status byte: 0x08 gives 1, 0xF7 gives 0.
  return (state_.simData[kSimStatusByte] >> 3) & 1;
}

// Copies kFaultBytes whatever the caller's array size, so out must have room for that many bytes.
// Without a connection it still returns kOk, with what the table holds.
int ControlClient::FaultData(uint16_t* out) {
  if (out == nullptr) return kErrInvalidParam;
  std::lock_guard<std::recursive_mutex> g(lock_);
  std::memcpy(out, state_.faultWord.data(), kFaultBytes);
  return kOk;
}

// Same contract as FaultData, with room for kPowerBytes needed at out.
int ControlClient::PowerData(uint8_t* out) {
  if (out == nullptr) return kErrInvalidParam;
  std::lock_guard<std::recursive_mutex> g(lock_);
  std::memcpy(out, state_.powerBits.data(), kPowerBytes);
  return kOk;
}
