/*
 * Packs frames and replies into the byte messages of the bus protocol, unpacks batches, and finds
 * and writes to the bus socket. Each function works on its arguments alone and keeps no state, so
 * threads may encode and decode side by side.
 */
#include "wire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/bytes.h"
#include "platform/runtime.h"

namespace vcan::wire {

bool FrameValid(const WireFrame& f) {
  if (f.dlc > 8) return false;
  return f.ext ? f.id <= 0x1FFFFFFFu : f.id <= 0x7FFu;
}

std::vector<uint8_t> EncodeBatch(uint8_t type, uint8_t channel, const WireFrame* frames, size_t count) {
  // Frames past the limit are left out without notice, so callers split first, as VCI_Transmit
  // does.
  if (count > kMaxBatch) count = kMaxBatch;
  std::vector<uint8_t> out(kBatchHeader + count * kFrameBytes);
  out[0] = type;
  out[1] = channel;
  plat::StoreLE<uint16_t>(&out[2], static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = &out[kBatchHeader + i * kFrameBytes];
    plat::StoreLE<uint32_t>(p, frames[i].id);
    p[4] = frames[i].dlc;
    p[5] = frames[i].sendType;
    p[6] = frames[i].remote;
    p[7] = frames[i].ext;
    std::memcpy(p + 8, frames[i].data, 8);
  }
  return out;
}

std::optional<Batch> DecodeBatch(const uint8_t* msg, size_t len) {
  if (len < kBatchHeader) return std::nullopt;
  size_t count = plat::LoadLE<uint16_t>(msg + 2);
  // The length must match exactly: two frames need 4 + 2 * 16 = 36 bytes.
  if (count > kMaxBatch || len != kBatchHeader + count * kFrameBytes) return std::nullopt;
  Batch b;
  b.channel = msg[1];
  if (b.channel >= kChannels) return std::nullopt;
  b.frames.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = msg + kBatchHeader + i * kFrameBytes;
    WireFrame& f = b.frames[i];
    f.id = plat::LoadLE<uint32_t>(p);
    f.dlc = p[4];
    f.sendType = p[5];
    f.remote = p[6];
    f.ext = p[7];
    std::memcpy(f.data, p + 8, 8);
    // One bad frame discards the whole batch, so callers never see part of one.
    if (!FrameValid(f)) return std::nullopt;
  }
  return b;
}

std::vector<uint8_t> EncodeReply(uint8_t request, bool ok, uint32_t value) {
  std::vector<uint8_t> out(kReplyBytes, 0);
  out[0] = kReply;
  out[1] = request;
  out[2] = ok ? 1 : 0;
  plat::StoreLE<uint32_t>(&out[4], value);
  return out;
}

std::string BusPath(uint32_t devIndex) {
  // An empty variable counts as unset. With /tmp/bus, adapter 0 uses that path and adapter 2 uses
  // /tmp/bus.2.
  if (const char* b = std::getenv("FTD_CAN_BUS"); b && *b) {
    std::string p = b;
    if (devIndex != 0) p += "." + std::to_string(devIndex);
    return p;
  }
  return plat::RuntimeDir() + "/vcan" + std::to_string(devIndex) + ".sock";
}

bool SendMessage(int fd, const void* data, size_t len) {
  for (;;) {
    ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
    // A packet socket keeps message boundaries, so a partial send is a failure and the rest is not
    // sent on.
    if (n == static_cast<ssize_t>(len)) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace vcan::wire
