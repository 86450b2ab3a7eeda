// The link library's side of the channel to the in-simulator module: the
// handshake with the module's window, the packet ring the link writes, and
// the module record it reads.
//
// The link library (Vantor) keeps one LinkChannelClient for its process and
// calls it from its threads and exports:
//   library load        OpenModuleMutex()
//   TVLVANTOR_StartLink  OpenModuleRecord()
//   module-connect thread Handshake(stop) then OpenChannel()
//   keep-alive thread    PutKeepAlive() at once and every 10000 ms
//   set exports          CheckA2AIndex / CheckGpsIndex / CheckGpsText (87),
//                        then its own connected test (2250), then
//                        SetA2AData / SetGPSDataF / SetGPSDataS
//   read export          ReadA2AAndGPSData (after its own null, zero-fill and
//                        connected steps)
// Every member takes the client's own lock; a caller may hold its own state
// lock around the calls (lock order: caller's lock, client lock, channel
// mutex or module record mutex). Handshake takes no lock and may run long.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vantor/a2a_gps_data.h"
#include "vantor/channel.h"

namespace vantor {

inline constexpr uint32_t kKeepAliveIntervalMs = 10000;
inline constexpr uint32_t kHandshakeRetryMs = 100;
// Longest wait for the module record's mutex; a module that holds it longer
// is read as absent (zeros).
inline constexpr uint32_t kModuleRecordWaitMs = 2000;

// Packets as the link puts them.
std::vector<uint8_t> BuildKeepAlivePacket();
std::vector<uint8_t> BuildNumberPacket(uint32_t id, uint32_t index, double value);  // 20 bytes
std::vector<uint8_t> BuildTextPacket(uint32_t id, uint32_t index, std::string_view text);  // text + 13 bytes

// Argument checks of the set exports: 0 or 87.
int CheckA2AIndex(uint32_t index);
int CheckGpsIndex(uint32_t index);
// Index below 384 and a text of at most 255 characters (a longer one would
// not fit a packet).
int CheckGpsText(uint32_t index, const char* text);

class LinkChannelClient {
 public:
  explicit LinkChannelClient(uint32_t pid);
  ~LinkChannelClient();
  LinkChannelClient(const LinkChannelClient&) = delete;
  LinkChannelClient& operator=(const LinkChannelClient&) = delete;

  const std::string& AtomName() const { return atomName_; }

  // ModuleDataMutex, opened or created (at library load).
  bool OpenModuleMutex();
  // ModuleDataMapping, opened or created with 32000 bytes; also opens the
  // mutex when that has not been done.
  bool OpenModuleRecord();
  // Closes the mapping and the mutex (reopened by the next OpenModuleRecord).
  void CloseModuleRecord();
  // At process end: closes the mutex opened at load unless the record is
  // open (a link still running keeps both), so its name does not outlive
  // the process.
  void CloseIdleModuleMutex();

  // Finds the module's window and sends it the connect message with this
  // link's atom, retrying every 100 ms ("VantorInConnect...") until it is
  // delivered ("VantorInConnectThread Ok!", true) or `stopRequested` answers
  // true (false).
  bool Handshake(const std::function<bool()>& stopRequested);
  // Replaces the channel objects of an earlier connection with new ones on
  // the same names: mapping (header fixed to size 32000 when it holds
  // another size), mutex, ring with its event. False (and no channel) when
  // one of them cannot be set up.
  bool OpenChannel();
  void CloseChannel();
  bool HasChannel() const;

  // Puts a keep-alive packet; false when there is no channel or no room.
  bool PutKeepAlive();
  // Queue one packet: 0, 87 (argument), 2250 (no channel, or the ring had no
  // room for the whole packet: nothing was queued).
  int SetA2AData(uint32_t index, double value);
  int SetGPSDataF(uint32_t index, double value);
  int SetGPSDataS(uint32_t index, const char* text);
  // Puts raw packet bytes (tests and tools): 0, 87 (empty), 2250.
  int PutRaw(const void* bytes, uint32_t count);

  // Copies bytes offset to offset + length - 1 of the module record into
  // dest: 87 without dest or when the range passes 1656 bytes (dest holds
  // zeros), else 0. The bytes stay zero when the record is not open, its
  // mutex is not had within `waitMs`, or its magic words do not match.
  int ReadA2AAndGPSData(uint32_t offset, uint32_t length, void* dest, uint32_t waitMs = kModuleRecordWaitMs);

  // Ring counters of the channel (0 without one).
  uint32_t RingFree();

 private:
  int Put(const std::vector<uint8_t>& packet);

  std::string atomName_;
  mutable std::mutex mu_;
  // Channel objects: all three present or all three absent.
  std::unique_ptr<SharedMemory> channelMemory_;
  std::unique_ptr<CMutexLock> channelMutex_;
  std::unique_ptr<CVantorInCB> ring_;
  // Module record.
  SharedMemory moduleMemory_;
  CMutexLock moduleMutex_;
};

}  // namespace vantor
