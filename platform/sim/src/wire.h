// Messages between the simulator client library and the stand-in simulator.
//
// Transport: a SOCK_SEQPACKET Unix socket. A client message is one packet:
//   u32 op, u32 send id, then the op's fields (u32 little-endian numbers,
//   f32/f64 values, texts as u32 length + bytes without NUL, blobs likewise).
// A simulator packet holds one or more receive records back to back, each
// starting with its u32 size (the SIMCONNECT_RECV header).
#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace simwire {

enum Op : uint32_t {
  kOpOpen = 1,
  kOpSubscribeSystemEvent = 2,
  kOpAddToDataDefinition = 3,
  kOpRequestDataOnSimObject = 4,
  kOpRequestDataOnSimObjectType = 5,
  kOpRequestSystemState = 6,
  kOpMapClientEvent = 7,
  kOpTransmitClientEvent = 8,
  kOpSetDataOnSimObject = 9,
  kOpFlightPlanLoad = 10,
  kOpUnsubscribeSystemEvent = 11,
  kOpClearDataDefinition = 12,
};

// Largest packet either side sends or accepts.
inline constexpr size_t kMaxPacket = 64 * 1024;
// Longest name or text a request may carry (the client refuses longer ones).
inline constexpr size_t kMaxName = 255;
inline constexpr size_t kMaxPath = 259;

class Writer {
 public:
  Writer(uint32_t op, uint32_t sendId) {
    U32(op);
    U32(sendId);
  }
  Writer& U32(uint32_t v) {
    size_t n = buf_.size();
    buf_.resize(n + 4);
    plat::StoreLE<uint32_t>(buf_.data() + n, v);
    return *this;
  }
  Writer& F32(float v) {
    size_t n = buf_.size();
    buf_.resize(n + 4);
    plat::StoreLE<float>(buf_.data() + n, v);
    return *this;
  }
  Writer& Text(std::string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    buf_.insert(buf_.end(), s.begin(), s.end());
    return *this;
  }
  Writer& Blob(const void* p, size_t n) {
    U32(static_cast<uint32_t>(n));
    const auto* b = static_cast<const uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return buf_; }

 private:
  std::vector<uint8_t> buf_;
};

// Reads fields with bounds checks; any short read makes ok() false.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = plat::LoadLE<uint32_t>(p_ + pos_);
    pos_ += 4;
    return v;
  }
  float F32() {
    if (!Need(4)) return 0;
    float v = plat::LoadLE<float>(p_ + pos_);
    pos_ += 4;
    return v;
  }
  std::string Text(size_t maxLen) {
    uint32_t len = U32();
    if (!ok_ || len > maxLen || !Need(len)) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_ + pos_), len);
    pos_ += len;
    return s;
  }
  std::vector<uint8_t> Blob(size_t maxLen) {
    uint32_t len = U32();
    if (!ok_ || len > maxLen || !Need(len)) {
      ok_ = false;
      return {};
    }
    std::vector<uint8_t> v(p_ + pos_, p_ + pos_ + len);
    pos_ += len;
    return v;
  }
  bool ok() const { return ok_; }

 private:
  bool Need(size_t k) {
    if (!ok_ || n_ - pos_ < k) {
      ok_ = false;
      return false;
    }
    return true;
  }
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  bool ok_ = true;
};

std::string SimSocketPath();
std::string ControlSocketPath();

}  // namespace simwire
