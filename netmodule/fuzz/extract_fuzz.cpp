// Fuzz target: arbitrary received bytes, fed in arbitrary chunks into a small
// ring, extracted and decoded as the receivers do. Checks that every packet
// that comes out is a whole, well-formed frame and that the ring never
// breaks its invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cycle_buffer.h"
#include "packet.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // First bytes choose the ring size, the maximum and the marker length.
  const uint32_t ringSize = 64 + data[0] * 4;
  const uint32_t maximum = 2 + data[1] * 2;
  const uint32_t markerLen = 1 + data[2] % 5;
  static const uint8_t kMarker[] = {'K', 'O', 'V', 'R', 'A'};
  data += 3;
  size -= 3;

  kovra::CCycleBuffer ring(ringSize);
  static uint8_t out[1024];
  size_t pos = 0;
  while (pos < size) {
    size_t chunk = 1 + (data[pos] % 97);
    if (chunk > size - pos) chunk = size - pos;
    uint32_t before = ring.Unread();
    bool wrote = ring.Write(data + pos, static_cast<uint32_t>(chunk));
    Check(wrote == (chunk <= ringSize - 1 - before));
    Check(ring.Unread() == before + (wrote ? chunk : 0));
    pos += chunk;
    kovra::ExtractResult r = kovra::PacketOut;
    int guard = 0;
    while (r != kovra::Empty && r != kovra::NeedMore) {
      Check(++guard < 100000);
      uint32_t len = 12345;
      uint32_t unread = ring.Unread();
      r = ring.ExtractPacket(kMarker, markerLen, out, &len, maximum);
      Check(r != kovra::BadArguments);
      if (r == kovra::PacketOut) {
        Check(len > markerLen + 2 && len <= maximum && len <= unread);
        Check(std::memcmp(out, kMarker, markerLen) == 0);
        Check(((uint32_t{out[markerLen]} << 8) | out[markerLen + 1]) == len);
        Check(ring.Unread() == unread - len);
        kovra::DecodedPacket d;
        bool ok = kovra::DecodePacket(out, len, markerLen, d);
        Check(ok == (len >= markerLen + 2 + kovra::kWordsLen));
        if (ok) Check(d.dataLen == len - markerLen - 2 - kovra::kWordsLen && (d.dataLen == 0) == (d.data == nullptr));
      } else {
        Check(len == 0);
        Check(ring.Unread() <= unread);
      }
    }
  }
  return 0;
}
