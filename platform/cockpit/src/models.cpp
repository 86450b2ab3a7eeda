#include "cockpit/models.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "catalogue.h"

namespace cockpit {

namespace {

using K = InputKind;

void Bytes(std::vector<InputSpec>& v, uint16_t first, uint16_t last) {
  for (uint32_t id = first; id <= last; ++id) v.push_back({static_cast<uint16_t>(id), K::Byte});
}
InputSpec Pts(uint16_t id, uint8_t n) { return {id, K::Points, n}; }
InputSpec Val(uint16_t id) { return {id, K::Points, 1}; }  // [0, lo, hi]: a value without calibration points
InputSpec B(uint16_t id) { return {id, K::Byte}; }
InputSpec Enc(uint16_t id) { return {id, K::Encoder}; }
constexpr InputSpec kElt{0x211A, K::Elt};

std::vector<InputSpec> Inputs(uint32_t code) {
  std::vector<InputSpec> v;
  switch (code) {
    case 0x2001:  // switch panel
      Bytes(v, 0x2100, 0x210C);
      v.push_back(kElt);
      for (uint16_t id : {0x2CFF, 0x2D00, 0x2D01, 0x2D02}) v.push_back(Val(id));
      break;
    case 0x2002:  // breaker panel: 35 breakers and the avionics switch
      Bytes(v, 0x2500, 0x2522);
      v.push_back(B(0x210D));
      v.push_back(kElt);
      break;
    case 0x2003:  // throttle panel
      Bytes(v, 0x210E, 0x2111);
      v.push_back(kElt);
      v.insert(v.end(), {Pts(0x2D05, 3), Pts(0x2D04, 3), Pts(0x2D03, 5), Pts(0x30FF, 3)});
      break;
    case 0x2004:  // yoke
      Bytes(v, 0x2112, 0x2116);
      v.push_back(kElt);
      v.insert(v.end(), {Pts(0x2D06, 5), Pts(0x2D07, 5)});
      break;
    case 0x2005:  // rudder pedals
      v.push_back(B(0x2117));
      v.push_back(kElt);
      v.insert(v.end(), {Pts(0x2D0A, 5), Pts(0x2D08, 3), Pts(0x2D09, 3)});
      break;
    case 0x2006:  // trim panel
      v.insert(v.end(), {B(0x2118), B(0x2119), B(0x212A), kElt, Pts(0x3100, 3), Pts(0x2AFF, 3)});
      break;
    case 0x2008: v.push_back(Val(0x2D0B)); break;
    case 0x200B: Bytes(v, 0x211C, 0x211E); break;
    case 0x2011: v.insert(v.end(), {{0x2B00, K::Word16}, {0x2B01, K::Word16}}); break;
    case 0x2012: v.push_back(Val(0x2D0C)); break;
    case 0x2013: v.push_back(Val(0x2D0D)); break;
    case 0x2014: v.push_back(Val(0x2D0E)); break;
    case 0x2017: v.insert(v.end(), {{0x211F, K::Word32}, Enc(0x2B02), Enc(0x2B03)}); break;
    case 0x2018: v.insert(v.end(), {B(0x2120), Enc(0x2B04), Enc(0x2B05), Enc(0x2B06), Enc(0x2B07)}); break;
    case 0x2019: v.insert(v.end(), {B(0x2121), Enc(0x2B08), Enc(0x2B09), Enc(0x2B0A), Enc(0x2B0B)}); break;
    case 0x201A: v.insert(v.end(), {{0x2122, K::Word16}, Enc(0x2B0C), Enc(0x2B0D)}); break;
    case 0x201B: v.insert(v.end(), {B(0x2123), Enc(0x2B0E), Enc(0x2B0F)}); break;
    case 0x201C: v.insert(v.end(), {{0x2124, K::Word16}, Enc(0x2B10), Enc(0x2B11)}); break;
    case 0x201D: v.push_back({0x2125, K::Word16}); break;
    case 0x201E:  // pitch unit: the yoke's keys and the pitch axis
      Bytes(v, 0x2112, 0x2116);
      v.push_back(Pts(0x2D06, 5));
      v.push_back({0x2126, K::Byte, 0, true});
      break;
    case 0x201F:  // roll unit
      v.push_back(Pts(0x2D07, 5));
      v.push_back({0x2127, K::Byte, 0, true});
      break;
    case 0x2020:  // rudder unit: the pedals' key, rudder and brakes
      v.push_back(B(0x2117));
      v.insert(v.end(), {Pts(0x2D0A, 5), Pts(0x2D08, 3), Pts(0x2D09, 3)});
      v.push_back({0x2128, K::Byte, 0, true});
      break;
    case 0x2021: v.push_back(B(0x2129)); break;
    case 0x2023: v.push_back(Pts(0x2D0F, 5)); break;
    case 0x2024: v.insert(v.end(), {{0x212D, K::Word32}, Pts(0x2D12, 3), Pts(0x2D13, 3)}); break;
    case 0x2025: v.insert(v.end(), {{0x212C, K::Word32}, Pts(0x2D11, 5), Pts(0x2D10, 5)}); break;
    case 0x2026:  // DA40NG cockpit board: most keys under the C172 ids
      for (uint16_t id : {0x2103, 0x2106, 0x2107, 0x2108, 0x2109, 0x210A, 0x210B, 0x2110, 0x2112, 0x2113, 0x2115,
                          0x2116, 0x2117, 0x212E, 0x212F, 0x2130, 0x2131, 0x2133, 0x2134, 0x2135, 0x2136, 0x2137,
                          0x2138, 0x2139})
        v.push_back(B(id));
      v.push_back(kElt);
      v.insert(v.end(), {Val(0x2CFF), Val(0x2D00), Pts(0x2D15, 4), Pts(0x2D06, 5), Pts(0x2D07, 5), Pts(0x2D0A, 5),
                         Pts(0x2D08, 3), Pts(0x2D09, 3), Pts(0x2D14, 3), Pts(0x2D05, 3), Val(0x2AFF)});
      break;
    case 0x2027:  // DA42NG cockpit board
      Bytes(v, 0x213A, 0x2160);
      v.push_back(B(0x2164));
      v.push_back(B(0x2166));
      Bytes(v, 0x2523, 0x254F);
      v.insert(v.end(), {Val(0x2D16), Val(0x2D17), Pts(0x2D20, 4), Pts(0x2D21, 4), Pts(0x2D18, 5), Pts(0x2D19, 5),
                         Pts(0x2D1C, 5), Pts(0x2D1A, 3), Pts(0x2D1B, 3), Pts(0x2D1D, 3), Pts(0x2D1E, 3),
                         Pts(0x2D1F, 3), Pts(0x311D, 3)});
      break;
    default:  // gauges with pointers only
      break;
  }
  return v;
}

std::vector<DeviceType> BuildTypes() {
  std::vector<DeviceType> out;
  for (const qncan::DeviceInfo& d : qncan::Devices()) {
    const bool loadUnit = d.code >= 0x201E && d.code <= 0x2020;
    out.push_back(DeviceType{d.code, d.name, static_cast<uint8_t>(loadUnit ? 1 : 0),
                             d.code >= 0x2001 && d.code <= 0x2006, Inputs(d.code)});
  }
  return out;
}

const std::vector<DeviceType>& Types() {
  static const std::vector<DeviceType> types = BuildTypes();
  return types;
}

std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> v;
  for (uint32_t c = first; c <= last; ++c) v.push_back(c);
  return v;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::span<const DeviceType> DeviceTypes() { return Types(); }

const DeviceType* FindDeviceType(uint32_t code) {
  for (const DeviceType& t : Types())
    if (t.code == code) return &t;
  return nullptr;
}

const InputSpec* FindInput(const DeviceType& type, uint32_t id) {
  for (const InputSpec& i : type.inputs)
    if (i.id == id) return &i;
  return nullptr;
}

std::optional<std::vector<uint32_t>> CockpitDevices(std::string_view spec) {
  const std::string s = Lower(spec);
  std::vector<uint32_t> c172 = Range(0x2001, 0x201D);
  c172.push_back(0x2021);
  if (s == "c172") return c172;
  if (s == "c172cl") {
    std::erase_if(c172, [](uint32_t c) { return c == 0x2004 || c == 0x2005; });
    for (uint32_t c : {0x201E, 0x201F, 0x2020}) c172.push_back(c);
    std::sort(c172.begin(), c172.end());
    return c172;
  }
  if (s == "da40ng") return std::vector<uint32_t>{0x2026};
  if (s == "da42ng") return std::vector<uint32_t>{0x2027};
  if (s == "bell206") return std::vector<uint32_t>{0x2023, 0x2024, 0x2025};
  if (s == "all") {
    std::vector<uint32_t> all;
    for (const DeviceType& t : Types()) all.push_back(t.code);
    return all;
  }
  // A list of codes, hexadecimal with or without 0x, separated by commas or blanks.
  std::vector<uint32_t> codes;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ',' || s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && s[j] != ',' && s[j] != ' ' && s[j] != '\t') ++j;
    std::string word = s.substr(i, j - i);
    if (word.rfind("0x", 0) == 0) word = word.substr(2);
    if (word.empty() || word.size() > 4 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
      return std::nullopt;
    const uint32_t code = static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16));
    if (!FindDeviceType(code)) return std::nullopt;
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    i = j;
  }
  if (codes.empty()) return std::nullopt;
  return codes;
}

std::vector<uint8_t> DefaultSerial(uint32_t code) {
  // 16 05 00 20 xx: the type's code in the last two bytes.
  return {0x16, 0x05, 0x00, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
}

}  // namespace cockpit
