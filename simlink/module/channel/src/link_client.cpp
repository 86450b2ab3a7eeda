/*
 * Client end of a link between a program and a simulator module, built on two sets of named shared
 * objects. Outgoing values pass an index check, are built into a packet and go through Put into
 * the channel ring; incoming values are read by ReadA2AAndGPSData from the module record.
 * Handshake announces the client's atom name to the window, and OpenChannel makes the ring objects
 * whose names come from that same atom name. The setters report kResultNotConnected until
 * OpenChannel has succeeded, and reads give zeros until OpenModuleRecord has. One mutex, mu_,
 * guards both sets of objects within the process.
 */
#include "vantor/link_client.h"

#include <cstdio>
#include <cstring>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "vantor/endpoint.h"

namespace vantor {

// A packet that is all header: the id, then a payload length of 0. It shows the layout the other
// builders share, with the id at byte 0 and the payload length at byte 4.
std::vector<uint8_t> BuildKeepAlivePacket() {
  std::vector<uint8_t> p(kPacketHeaderSize);
  plat::StoreLE<uint32_t>(p.data(), kLinkKeepAlive);
  plat::StoreLE<uint32_t>(p.data() + 4, 0);
  return p;
}

// The 20 bytes are the id, the length, the index and an 8-byte double. The length field counts
// only what follows the first 8 bytes, hence 12 for the index and the value. The double starts at
// byte 12, which is not a multiple of 8, so it is stored bytewise and should not be read through a
// double pointer.
std::vector<uint8_t> BuildNumberPacket(uint32_t id, uint32_t index, double value) {
  std::vector<uint8_t> p(20);
  plat::StoreLE<uint32_t>(p.data(), id);
  plat::StoreLE<uint32_t>(p.data() + 4, 12);
  plat::StoreLE<uint32_t>(p.data() + 8, index);
  plat::StoreLE<double>(p.data() + 12, value);
  return p;
}

// Like the number packet, but with a text and its NUL in place of the double. For "KSEA" the
// packet has 17 bytes: 8 of header, 4 of index, 4 characters and the NUL, and the length field
// says 9.
std::vector<uint8_t> BuildTextPacket(uint32_t id, uint32_t index, std::string_view text) {
  // The zero fill supplies the terminating NUL, as the copy below leaves the last byte alone.
  std::vector<uint8_t> p(text.size() + 13, 0);
  plat::StoreLE<uint32_t>(p.data(), id);
  plat::StoreLE<uint32_t>(p.data() + 4, static_cast<uint32_t>(text.size() + 5));
  plat::StoreLE<uint32_t>(p.data() + 8, index);
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!text.empty()) std::memcpy(p.data() + 12, text.data(), text.size());
  return p;  // the NUL is the last byte
}

// The setters use the result as a condition, so this scheme relies on kResultOk being zero and the
// error codes being nonzero.
int CheckA2AIndex(uint32_t index) { return index < kA2AVariableCount ? kResultOk : kResultInvalidParameter; }

int CheckGpsIndex(uint32_t index) { return index < kGpsPropertyCount ? kResultOk : kResultInvalidParameter; }

// Accepts an empty text and one of exactly kMaxGpsText characters; one more is rejected, as is a
// null pointer.
int CheckGpsText(uint32_t index, const char* text) {
  if (index >= kGpsPropertyCount || !text) return kResultInvalidParameter;
  // strnlen stops after kMaxGpsText + 1 bytes, so a very long text is not scanned to its end just
  // to be turned down.
  return ::strnlen(text, kMaxGpsText + 1) <= kMaxGpsText ? kResultOk : kResultInvalidParameter;
}

// Only the atom name is worked out here. No shared object is opened until one of the Open calls is
// made.
LinkChannelClient::LinkChannelClient(uint32_t pid) : atomName_(vantor::AtomName(pid)) {}

// The two sets of objects are independent, and closing one that was not opened is part of normal
// use.
LinkChannelClient::~LinkChannelClient() {
  CloseChannel();
  CloseModuleRecord();
}

// Opens the module mutex without mapping the record, and reports true at once when it is already
// open. CloseIdleModuleMutex is the counterpart that gives it up again.
bool LinkChannelClient::OpenModuleMutex() {
  std::lock_guard<std::mutex> lock(mu_);
  return moduleMutex_.IsOpen() || moduleMutex_.Create(kModuleDataMutexName);
}

// Maps the module record, creating the mutex first so that it is in place by the time a view
// exists. A record that is already mapped is kept. The result speaks of the memory alone.
bool LinkChannelClient::OpenModuleRecord() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!moduleMutex_.IsOpen()) moduleMutex_.Create(kModuleDataMutexName);
  if (moduleMemory_.View()) return true;
  return moduleMemory_.Create(kModuleDataMappingName, kModuleDataMappingSize) != nullptr;
}

// Lets the mutex go only while no record is mapped, because ReadA2AAndGPSData takes that mutex
// whenever it has a view.
void LinkChannelClient::CloseIdleModuleMutex() {
  std::lock_guard<std::mutex> lock(mu_);
  if (moduleMemory_.View() == nullptr) moduleMutex_.Close();
}

// The memory goes first and the mutex after it, so the mutex outlasts the data it guards. Both
// steps happen under mu_, so no read in this process can fall between them.
void LinkChannelClient::CloseModuleRecord() {
  std::lock_guard<std::mutex> lock(mu_);
  moduleMemory_.Close();
  moduleMutex_.Close();
}

// Sends the connect message again and again until the window answers or stopRequested says to
// stop; without a callback it goes on until there is an answer. mu_ is not taken, so other threads
// can use the client meanwhile. Because the stop flag is looked at once per round, a stop can be
// delayed by one send and one retry pause.
bool LinkChannelClient::Handshake(const std::function<bool()>& stopRequested) {
  const uint32_t message = LinkConnectMessage();
  for (;;) {
    if (stopRequested && stopRequested()) return false;
    // The value returned by the window is not asked for: a reply of any value counts as a
    // successful handshake.
    SendResult r = SendWindowMessage(message, atomName_, 0, kConnectSendTimeoutMs);
    if (r == SendResult::kDone) {
      std::printf("VantorInConnectThread Ok!\n");
      std::fflush(stdout);
      return true;
    }
    // The pause keeps the loop from spinning when nobody listens, since the send then fails at
    // once.
    plat::SleepMs(kHandshakeRetryMs);
    // A missing window is an ordinary wait and stays silent; the progress line is printed when the
    // connection or the exchange failed in some other way.
    if (r == SendResult::kFailed) {
      std::printf("VantorInConnect...\n");
      std::fflush(stdout);
    }
  }
}

// Opens the ring under the names derived from the atom name, or replaces one that is open. The new
// memory, mutex and ring are built in locals and moved into the members once all of them work. A
// false result leaves the client without a channel, even when an earlier one was open, and the
// setters then return kResultNotConnected.
bool LinkChannelClient::OpenChannel() {
  std::lock_guard<std::mutex> lock(mu_);
  // The new objects are opened before the old ones are let go, so that the
  // named objects (and the packets queued in the ring) live on even when no
  // module reader holds them at this moment.
  auto memory = std::make_unique<SharedMemory>();
  // Held in a local so that the old mapping in channelMemory_ still exists while the new one is
  // made under the same name.
  void* view = memory->Create(ChannelObjectName(atomName_, kChannelMappingSuffix), kChannelMappingSize);
  if (!view) {
    ring_.reset();
    channelMutex_.reset();
    channelMemory_.reset();
    return false;
  }
  auto* header = static_cast<PacketRingHeader*>(view);
  // The ring is given raw pointers to the header and the mutex, so both have to outlive it. That
  // governs the order of release in the rest of this method and in CloseChannel.
  auto ring = std::make_unique<CVantorInCB>();
  auto mutex = std::make_unique<CMutexLock>();
  mutex->Create(ChannelObjectName(atomName_, kChannelMutexSuffix));
  std::string eventName = ChannelObjectName(atomName_, kChannelEventSuffix);
  // The header is fixed and read under the channel mutex, as a module
  // reader may be using it.
  mutex->Lock();
  PrepareRingHeader(header);
  int rc = ring->Init(header, kRingDataSize, mutex.get(), eventName.c_str());
  mutex->Unlock();
  // Both conditions count: a ring without an open mutex could not be shared with a reader in
  // another process.
  if (rc != kResultOk || !mutex->IsOpen()) {
    ring_.reset();
    channelMutex_.reset();
    channelMemory_.reset();
    return false;
  }
  // The old ring goes before the mutex and the memory it was set up with. The new objects are
  // already open at this point, which keeps the named ones in existence throughout.
  ring_.reset();
  channelMutex_.reset();
  channelMemory_.reset();
  // Moving a unique_ptr leaves the object it owns where it is, so the pointers handed to
  // ring->Init remain valid.
  channelMemory_ = std::move(memory);
  channelMutex_ = std::move(mutex);
  ring_ = std::move(ring);
  return true;
}

// Releases the ring first, for the same reason as in OpenChannel. Repeated calls have no effect.
void LinkChannelClient::CloseChannel() {
  std::lock_guard<std::mutex> lock(mu_);
  ring_.reset();
  channelMutex_.reset();
  channelMemory_.reset();
}

// The ring is set last and cleared first, so its presence stands for the whole channel. The answer
// can be out of date as soon as the lock is released; Put checks again for itself.
bool LinkChannelClient::HasChannel() const {
  std::lock_guard<std::mutex> lock(mu_);
  return ring_ != nullptr;
}

// The common exit for outgoing packets. mu_ is held through the write, so CloseChannel and
// OpenChannel cannot take the ring away in the middle of it. A missing channel and a packet the
// ring did not take give the same code, kResultNotConnected.
int LinkChannelClient::Put(const std::vector<uint8_t>& packet) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!ring_) return kResultNotConnected;
  return ring_->PutPacket(packet.data(), static_cast<uint32_t>(packet.size())) ? kResultOk : kResultNotConnected;
}

// Reduces the result code to a yes or no, so false covers both a closed channel and a refused
// packet.
bool LinkChannelClient::PutKeepAlive() { return Put(BuildKeepAlivePacket()) == kResultOk; }

// The index is checked before the channel, so a bad index gives kResultInvalidParameter even when
// nothing is connected.
int LinkChannelClient::SetA2AData(uint32_t index, double value) {
  if (int rc = CheckA2AIndex(index)) return rc;
  return Put(BuildNumberPacket(kLinkSetA2AVariable, index, value));
}

// Only the range of the index is checked. Whether the property at that index takes a number or a
// text is up to the caller.
int LinkChannelClient::SetGPSDataF(uint32_t index, double value) {
  if (int rc = CheckGpsIndex(index)) return rc;
  return Put(BuildNumberPacket(kLinkSetGpsNumber, index, value));
}

// The check has to come first, as it rejects a null text before BuildTextPacket makes a
// string_view of it.
int LinkChannelClient::SetGPSDataS(uint32_t index, const char* text) {
  if (int rc = CheckGpsText(index, text)) return rc;
  return Put(BuildTextPacket(kLinkSetGpsString, index, text));
}

// Queues the caller's bytes as they are. The header is neither added nor compared with count, so
// the caller must supply a complete packet with the id and the payload length in its first 8
// bytes.
int LinkChannelClient::PutRaw(const void* bytes, uint32_t count) {
  if (!bytes || count == 0) return kResultInvalidParameter;
  std::vector<uint8_t> p(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count);
  return Put(p);
}

// Copies part of the module record into dest, which must have room for length bytes. kResultOk
// does not promise data: when the record is not mapped, its mutex stays busy for waitMs, or the
// two marks at its start do not match, dest holds zeros and the result is still kResultOk. Another
// thread's Put can be held up for as long as this waits, because mu_ is kept throughout.
int LinkChannelClient::ReadA2AAndGPSData(uint32_t offset, uint32_t length, void* dest, uint32_t waitMs) {
  if (!dest) return kResultInvalidParameter;
  // Cleared before the range check, so that dest holds zeros on each later way out, including a
  // rejected range.
  std::memset(dest, 0, length);
  // Written as a subtraction because a sum could wrap round: offset 8 plus length 0xFFFFFFFF is 7
  // in 32 bits and would pass. The first test makes sure that the subtraction itself cannot go
  // below zero. An offset equal to the size is valid with length 0.
  if (offset > kA2AAndGPSDataSize || length > kA2AAndGPSDataSize - offset) return kResultInvalidParameter;
  std::lock_guard<std::mutex> lock(mu_);
  const void* view = moduleMemory_.View();
  // Covers both a record that has not been opened and a mapping too small for the full copy below.
  if (!view || moduleMemory_.Size() < kA2AAndGPSDataSize) return kResultOk;
  // The whole record is copied even for a short read, so the marks and the requested bytes come
  // from the same moment and the shared mutex is released before they are examined.
  uint8_t copy[kA2AAndGPSDataSize];
  if (!moduleMutex_.TryLockFor(waitMs)) return kResultOk;
  std::memcpy(copy, view, sizeof copy);
  moduleMutex_.Unlock();
  // The marks fill the first 8 bytes of the record. They are tested in the local copy, so the
  // module cannot change them between the test and the use.
  if (plat::LoadLE<uint32_t>(copy) == kA2AGpsMagic1 && plat::LoadLE<uint32_t>(copy + 4) == kA2AGpsMagic2 && length)
    std::memcpy(dest, copy + offset, length);
  return kResultOk;
}

// Returns 0 when there is no channel, so a caller that needs to tell this from a lack of space has
// to ask HasChannel too.
uint32_t LinkChannelClient::RingFree() {
  std::lock_guard<std::mutex> lock(mu_);
  return ring_ ? ring_->Free() : 0;
}

}  // namespace vantor
