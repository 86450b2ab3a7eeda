/*
 * Turns the peer protocol's messages into datagrams and back. The encoders start with a type byte,
 * append their fields and shorten texts so that the result stays within kPeerDatagramMax. The
 * parsers read a fixed-size PeerBuffer, either at set offsets or through a PeerReader cursor that
 * must take the fields in the order the encoder wrote them. No lengths are sent: ToPeerBuffer pads
 * a short datagram with zeros, so a field that did not arrive reads as empty or zero instead of
 * failing. Only the host status can be refused while parsing, because of the addresses it carries.
 */
#include "skelvar/peer_messages.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace skelvar {
namespace {

// At most `max` bytes of `text`, never ending inside a UTF-8 character.
std::string_view Cut(std::string_view text, size_t max) {
  if (text.size() <= max) return text;
  // text[n] is the first byte dropped; while it is a continuation byte the cut would split a
  // character, so it moves back to the lead byte. With "aé" (61 C3 A9) and max 2, text[2] is A9, n
  // becomes 1, and "a" is left.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// Up to the first zero byte: a field's text never holds one.
std::string_view UpToZero(std::string_view text) {
  const size_t z = text.find('\0');
  return z == std::string_view::npos ? text : text.substr(0, z);
}

// Adds no terminator, so among texts it suits only one that ends the datagram; PutZ is for texts
// with more fields behind them.
void Put(PeerBytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void PutZ(PeerBytes& out, std::string_view text) {
  Put(out, text);
  out.push_back(0);
}
void Put(PeerBytes& out, const HardwareAddress& id) { out.insert(out.end(), id.begin(), id.end()); }

// Shifting fixes the order as low byte first on any host, and GetDouble reverses it.
void PutDouble(PeerBytes& out, double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// Does no bounds check: `at` + 7 must lie inside the buffer.
double GetDouble(const PeerBuffer& b, size_t at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
  return std::bit_cast<double>(bits);
}

}  // namespace

PeerBytes EncodeHello(std::string_view ownName) {
  PeerBytes out{kPeerHello};
  // The type byte takes one byte of the limit. The name needs no zero byte, as the receiver's zero
  // padding or the end of its buffer ends it.
  Put(out, Cut(UpToZero(ownName), kPeerDatagramMax - 1));
  return out;
}

PeerBytes EncodeHostCall(uint8_t type, std::string_view hostName, std::string_view networkName,
                         const HardwareAddress& identity) {
  // 1 type + 2 zero bytes + 8 identity leave 245 bytes for the two texts.
  constexpr size_t kRoom = kPeerDatagramMax - 11;
  // The host name is served first and the network name gets what is left: a 200-byte host leaves
  // 45 bytes, a 245-byte host leaves none.
  std::string_view host = Cut(UpToZero(hostName), kRoom);
  std::string_view net = Cut(UpToZero(networkName), kRoom - host.size());
  PeerBytes out{type};
  PutZ(out, host);
  PutZ(out, net);
  Put(out, identity);
  return out;
}

PeerBytes EncodeJoin(uint8_t type, std::string_view ownName) {
  PeerBytes out{type};
  Put(out, Cut(UpToZero(ownName), kPeerDatagramMax - 1));
  return out;
}

PeerBytes EncodeInvite(std::string_view hostName, const HardwareAddress& identity) {
  PeerBytes out{kPeerInvite};
  // The 10 bytes held back are the type, the zero byte after the name and the 8 identity bytes.
  PutZ(out, Cut(UpToZero(hostName), kPeerDatagramMax - 10));
  Put(out, identity);
  return out;
}

PeerBytes EncodeMemberStatus(uint8_t role, uint8_t g1000SoftwareKind, std::string_view ownName) {
  PeerBytes out{kPeerStatus, role, g1000SoftwareKind};
  Put(out, Cut(UpToZero(ownName), kPeerDatagramMax - 3));
  return out;
}

PeerBytes EncodeHostStatus(const PeerHostStatus& s) {
  std::vector<std::string_view> names;
  // Counts every byte that is not name text. The addr lambda adds to it as a side effect, so both
  // addresses must be taken before `room` is worked out.
  size_t fixed = 4 + 2;  // head, the two software bytes
  auto addr = [&](const std::string& a) {
    std::string_view v = Cut(UpToZero(a), 15);
    fixed += v.size() + 1;
    return v;
  };
  std::string_view g1000Addr, iosAddr;
  if (s.g1000Joined) {
    g1000Addr = addr(s.g1000Address);
    names.push_back(UpToZero(s.g1000Name));
  }
  if (s.iosJoined) {
    iosAddr = addr(s.iosAddress);
    names.push_back(UpToZero(s.iosName));
  }
  // The names are written below through the running index i, so the order of these pushes must
  // match the order of the output.
  names.push_back(UpToZero(s.hostName));
  names.push_back(UpToZero(s.networkName));
  fixed += names.size();  // their zero bytes

  // The largest common cap with which every name fits.
  const size_t room = kPeerDatagramMax - fixed;
  size_t cap = room;
  // Measured again for each cap, since Cut may drop more than asked at a character boundary. Names
  // shorter than the cap stay whole: with 248 bytes of room, ASCII names of 300 and 20 bytes end
  // at a cap of 228.
  auto total = [&](size_t c) {
    size_t t = 0;
    for (auto n : names) t += Cut(n, c).size();
    return t;
  };
  while (cap > 0 && total(cap) > room) --cap;
  for (auto& n : names) n = Cut(n, cap);

  // The 0x01 sits where a member status has its role; ParseHostStatus skips it by starting at byte
  // 2. The two flags tell the parser which name and address pairs follow.
  PeerBytes out{kPeerStatus, 0x01, static_cast<uint8_t>(s.g1000Joined ? 1 : 0),
                static_cast<uint8_t>(s.iosJoined ? 1 : 0)};
  size_t i = 0;
  if (s.g1000Joined) {
    PutZ(out, names[i++]);
    PutZ(out, g1000Addr);
  }
  if (s.iosJoined) {
    PutZ(out, names[i++]);
    PutZ(out, iosAddr);
  }
  PutZ(out, names[i++]);
  out.push_back(s.simulatorSoftware);
  out.push_back(s.g1000SoftwareKind);
  PutZ(out, names[i]);
  return out;
}

// One type byte and four doubles of 8 bytes put the values at offsets 1, 9, 17 and 25, which
// ParseFlightTime repeats as literals. Change both together.
PeerBytes EncodeFlightTime(const PeerFlightTimes& t) {
  PeerBytes out{kPeerFlightTime};
  PutDouble(out, t.workTime);
  PutDouble(out, t.totalFlightTime);
  PutDouble(out, t.lastFlightTime);
  PutDouble(out, t.thisFlightTime);
  return out;
}

PeerBytes EncodeJoinAccept(const HardwareAddress& identity) {
  PeerBytes out{kPeerJoinAccept};
  Put(out, identity);
  return out;
}

PeerBytes EncodePowerCommand(uint8_t command) { return PeerBytes{kPeerPowerCommand, command}; }

PeerBytes EncodeStopSimulation() { return PeerBytes{kPeerStopSimulation}; }

PeerBuffer ToPeerBuffer(const uint8_t* data, size_t size) {
  // The zero fill is what the parsers rely on for short datagrams. Bytes beyond the buffer's size
  // are dropped, and null data gives an all-zero buffer.
  PeerBuffer b{};
  if (data != nullptr) std::memcpy(b.data(), data, std::min(size, b.size()));
  return b;
}

std::string PeerReader::Text() {
  // The cursor may already be past the end after earlier reads; clamping it makes such a read
  // return an empty text.
  const size_t start = std::min(at_, b_.size());
  size_t end = start;
  while (end < b_.size() && b_[end] != 0) ++end;
  at_ = end + 1;  // past the zero byte (or the end)
  return std::string(reinterpret_cast<const char*>(b_.data()) + start, end - start);
}

uint8_t PeerReader::Byte() {
  const uint8_t v = at_ < b_.size() ? b_[at_] : 0;
  // Advances even past the end, so once the data runs out, the following reads stay there and give
  // zeros.
  ++at_;
  return v;
}

HardwareAddress PeerReader::Identity() {
  HardwareAddress id{};
  for (auto& byte : id) byte = Byte();
  return id;
}

// Accepts exactly four groups of one to three digits, each up to 255, with single dots between
// them. "1.2.3" fails on the count and "1.2.3.4." on the dot after the fourth group. Leading zeros
// are allowed.
bool IsDottedIpv4(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t digits = 0;
    unsigned value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
      ++digits;
      ++i;
      // Leaving at the fourth digit keeps `value` below 10000, so it cannot overflow.
      if (digits > 3) return false;
    }
    if (digits == 0 || value > 255) return false;
    ++parts;
    if (i == text.size()) break;
    if (text[i] != '.' || parts == 4) return false;
    ++i;
  }
  return parts == 4;
}

PeerHostCall ParseHostCall(const PeerBuffer& b) {
  PeerReader r(b, 1);
  PeerHostCall c;
  c.hostName = r.Text();
  c.networkName = r.Text();
  c.identity = r.Identity();
  return c;
}

PeerInviteMessage ParseInvite(const PeerBuffer& b) {
  PeerReader r(b, 1);
  PeerInviteMessage m;
  m.hostName = r.Text();
  m.identity = r.Identity();
  return m;
}

PeerMemberStatus ParseMemberStatus(const PeerBuffer& b) {
  PeerReader r(b, 1);
  PeerMemberStatus m;
  m.role = r.Byte();
  m.g1000SoftwareKind = r.Byte();
  m.name = r.Text();
  return m;
}

std::optional<PeerHostStatus> ParseHostStatus(const PeerBuffer& b) {
  PeerReader r(b, 2);
  PeerHostStatus s;
  s.g1000Joined = r.Byte() != 0;
  s.iosJoined = r.Byte() != 0;
  // The encoder leaves out the pair of a computer that has not joined, so it must not be read here
  // or all later fields would shift.
  if (s.g1000Joined) {
    s.g1000Name = r.Text();
    s.g1000Address = r.Text();
    // One bad address discards the whole message, so a caller does not get a partly filled status.
    if (!IsDottedIpv4(s.g1000Address)) return std::nullopt;
  }
  if (s.iosJoined) {
    s.iosName = r.Text();
    s.iosAddress = r.Text();
    if (!IsDottedIpv4(s.iosAddress)) return std::nullopt;
  }
  s.hostName = r.Text();
  s.simulatorSoftware = r.Byte();
  s.g1000SoftwareKind = r.Byte();
  s.networkName = r.Text();
  return s;
}

PeerFlightTimes ParseFlightTime(const PeerBuffer& b) {
  PeerFlightTimes t;
  t.workTime = GetDouble(b, 1);
  t.totalFlightTime = GetDouble(b, 9);
  t.lastFlightTime = GetDouble(b, 17);
  t.thisFlightTime = GetDouble(b, 25);
  return t;
}

// Fits messages whose name directly follows the type byte, as EncodeHello and EncodeJoin write
// them.
std::string ParseName(const PeerBuffer& b) { return PeerReader(b, 1).Text(); }

HardwareAddress ParseJoinAccept(const PeerBuffer& b) { return PeerReader(b, 1).Identity(); }

}  // namespace skelvar
