/*
 * Loads and saves the console's stored state: the settings record, the flight times, the aircraft
 * mode and a logo image. SettingsRecord holds the bytes just as they are on disk, and its
 * accessors reach fields by byte offset under one mutex, so loading and saving are plain block
 * copies. Binary files are read through ReadUpTo, which tells a missing file from an unreadable
 * one. WriteBytes uses that difference to avoid replacing a file that is there but could not be
 * read.
 */
#include "skelvar/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/ini_file.h"
#include "platform/bytes.h"
#include "platform/textfile.h"

namespace skelvar {

namespace {

// Reads at most `max` bytes. Missing: ENOENT; Unreadable: any other failure.
FileRead ReadUpTo(const std::string& path, size_t max, std::vector<uint8_t>& out) {
  // The "e" is the C library's flag for close-on-exec, so a child program does not inherit the
  // file.
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (f == nullptr) {
    if (errno == ENOENT) return FileRead::Missing;
    std::fprintf(stderr, "%s: cannot be read (%s)\n", path.c_str(), std::strerror(errno));
    return FileRead::Unreadable;
  }
  out.assign(max, 0);
  // A shorter file is no error: `out` is trimmed to the bytes that came. Bytes past `max` are
  // ignored without notice.
  const size_t n = std::fread(out.data(), 1, max, f);
  const bool failed = std::ferror(f) != 0;
  // Saved here because fclose may overwrite errno before the message is printed.
  const int err = errno;
  std::fclose(f);
  if (failed) {
    std::fprintf(stderr, "%s: cannot be read (%s)\n", path.c_str(), std::strerror(err));
    out.clear();
    return FileRead::Unreadable;
  }
  out.resize(n);
  return FileRead::Read;
}

// False when `path` is there but cannot be read (it must then stay as it is).
bool MayReplace(const std::string& path) {
  std::vector<uint8_t> ignored;
  // One byte is enough to prove that the file can be read. A missing file may be written, as
  // nothing is lost, and an empty one counts as read.
  return ReadUpTo(path, 1, ignored) != FileRead::Unreadable;
}

bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  if (!MayReplace(path)) {
    std::fprintf(stderr, "%s: not written, the file there could not be read\n", path.c_str());
    return false;
  }
  if (!plat::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size))) {
    std::fprintf(stderr, "%s: cannot be written (%s)\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

// Gives SaveSettings one consistent snapshot, so the lock is not held while the file is written.
SettingsRecord::Bytes SettingsRecord::Copy() const {
  std::lock_guard lk(mu_);
  return bytes_;
}

void SettingsRecord::Assign(const Bytes& bytes) {
  std::lock_guard lk(mu_);
  bytes_ = bytes;
}

void SettingsRecord::AssignPrefix(const uint8_t* data, size_t size) {
  std::lock_guard lk(mu_);
  // Bytes past `size` keep their present values, so a settings file shorter than the record leaves
  // the later fields as they were.
  std::memcpy(bytes_.data(), data, std::min(size, kSize));
}

// The offset is not checked here or in the other accessors that take one: the whole field must lie
// within the record.
uint8_t SettingsRecord::U8(size_t at) const {
  std::lock_guard lk(mu_);
  return bytes_[at];
}

void SettingsRecord::SetU8(size_t at, uint8_t v) {
  std::lock_guard lk(mu_);
  bytes_[at] = v;
}

uint32_t SettingsRecord::U32(size_t at) const {
  std::lock_guard lk(mu_);
  return plat::LoadLE<uint32_t>(bytes_.data() + at);
}

void SettingsRecord::SetU32(size_t at, uint32_t v) {
  std::lock_guard lk(mu_);
  plat::StoreLE<uint32_t>(bytes_.data() + at, v);
}

// Keys are 4 bytes apart, so slot 3 starts 12 bytes in. A slot beyond 3 reads as 0, the same as an
// empty one.
uint32_t SettingsRecord::powerOffKey(size_t slot) const { return slot < 4 ? U32(kPowerOffKeys + 4 * slot) : 0; }

void SettingsRecord::setPowerOffKey(size_t slot, uint32_t v) {
  if (slot < 4) SetU32(kPowerOffKeys + 4 * slot, v);
}

HardwareAddress SettingsRecord::Address(size_t at) const {
  std::lock_guard lk(mu_);
  HardwareAddress a;
  std::memcpy(a.data(), bytes_.data() + at, a.size());
  return a;
}

void SettingsRecord::SetAddress(size_t at, const HardwareAddress& v) {
  std::lock_guard lk(mu_);
  std::memcpy(bytes_.data() + at, v.data(), v.size());
}

std::string SettingsRecord::Text(size_t at, size_t width) const {
  std::lock_guard lk(mu_);
  const char* p = reinterpret_cast<const char*>(bytes_.data() + at);
  // strnlen stops at the field's width, so a field filled to its last byte without a zero is still
  // read correctly.
  return std::string(p, strnlen(p, width));
}

void SettingsRecord::SetText(size_t at, size_t width, std::string_view v) {
  // One byte is kept for the terminating zero; `width` must be at least 1, or the subtraction
  // wraps.
  size_t n = std::min(v.size(), width - 1);
  if (n < v.size()) {
    // Never leave half a UTF-8 character behind.
    while (n > 0 && (static_cast<uint8_t>(v[n]) & 0xC0) == 0x80) --n;
  }
  std::lock_guard lk(mu_);
  // Clears the whole field first, so no tail of a longer earlier text stays in the record or its
  // file.
  std::memset(bytes_.data() + at, 0, width);
  std::memcpy(bytes_.data() + at, v.data(), n);
}

FileRead LoadSettings(SettingsRecord& record, const std::string& path) {
  std::vector<uint8_t> bytes;
  const FileRead r = ReadUpTo(path, SettingsRecord::kSize, bytes);
  // On Missing or Unreadable the record keeps the values it had, which lets the caller set
  // defaults beforehand.
  if (r == FileRead::Read) record.AssignPrefix(bytes.data(), bytes.size());
  return r;
}

bool SaveSettings(const SettingsRecord& record, const std::string& path) {
  const auto bytes = record.Copy();
  return WriteBytes(path, bytes.data(), bytes.size());
}

// The total is stored at offset 0 and the last flight at offset 8, both little-endian; Decode must
// use the same layout.
std::array<uint8_t, FlightTimeRecord::kSize> FlightTimeRecord::Encode() const {
  std::array<uint8_t, kSize> b{};
  plat::StoreLE<double>(b.data(), totalFlightTime);
  plat::StoreLE<double>(b.data() + 8, lastFlightTime);
  return b;
}

FlightTimeRecord FlightTimeRecord::Decode(const uint8_t* bytes) {
  FlightTimeRecord r;
  r.totalFlightTime = plat::LoadLE<double>(bytes);
  r.lastFlightTime = plat::LoadLE<double>(bytes + 8);
  return r;
}

FileRead LoadFlightTimes(FlightTimeRecord& record, const std::string& path) {
  std::vector<uint8_t> bytes;
  const FileRead r = ReadUpTo(path, FlightTimeRecord::kSize, bytes);
  // Half a record is not decoded: a shorter file leaves `record` unchanged, although the result is
  // still Read.
  if (r == FileRead::Read && bytes.size() == FlightTimeRecord::kSize) record = FlightTimeRecord::Decode(bytes.data());
  return r;
}

bool SaveFlightTimes(const FlightTimeRecord& record, const std::string& path) {
  const auto bytes = record.Encode();
  return WriteBytes(path, bytes.data(), bytes.size());
}

namespace machine_mode {

namespace {
// The position is the mode number used across the program: SwitchMachineMode treats 0 and 1 as the
// C172, so the order must not change.
constexpr const char* kNames[] = {"C172_G1000", "C172_GUGE", "DA40_NG", "DA42_NG"};
}

// The match is exact and case-sensitive; an unknown name gives -1.
int IndexOf(std::string_view selection) {
  for (int i = 0; i < 4; ++i) {
    if (selection == kNames[i]) return i;
  }
  return -1;
}

const char* NameOf(int index) { return index >= 0 && index < 4 ? kNames[index] : ""; }

}  // namespace machine_mode

bool EnsureMachineModeFile(const std::string& path) {
  IniFile ini;
  // A failed load does not say why it failed, so the file is probed below and the default is
  // written only when it is really missing.
  if (ini.Load(path) == 0) return true;
  std::vector<uint8_t> ignored;
  if (ReadUpTo(path, 1, ignored) != FileRead::Missing) return true;  // there, if unreadable: left alone
  return plat::WriteFileAtomic(path, machine_mode::kDefaultFile);
}

// Returns -1 alike for a file that cannot be loaded, an absent key and an unknown name.
int ReadMachineMode(const std::string& path) {
  IniFile ini;
  if (ini.Load(path) != 0) return -1;
  std::string value;
  if (ini.GetValue(machine_mode::kSection, machine_mode::kKey, &value, nullptr) != 0) return -1;
  return machine_mode::IndexOf(value);
}

bool WriteMachineMode(const std::string& path, int index) {
  return UpdateIniFile(path, {{machine_mode::kSection, machine_mode::kKey, machine_mode::NameOf(index)}}) ==
         IniUpdate::Saved;
}

LogoCheck CheckLogo(const uint8_t* bytes, size_t size) {
  LogoCheck c;
  // Checked before the header is touched. A null or short input returns with the default result
  // and no pixels.
  if (bytes == nullptr || size < kLogoPixelOffset + kLogoPixelBytes) return c;
  // Offsets 18 and 22 are where a BMP header keeps width and height, as signed little-endian
  // numbers.
  const int32_t width = plat::LoadLE<int32_t>(bytes + 18);
  const int32_t height = plat::LoadLE<int32_t>(bytes + 22);
  if (width != kLogoWidth || height != kLogoHeight) {
    c.result = LogoCheck::WrongSize;
    return c;
  }
  c.result = LogoCheck::Ok;
  c.pixels.assign(bytes + kLogoPixelOffset, bytes + kLogoPixelOffset + kLogoPixelBytes);
  return c;
}

LogoCheck ReadLogo(const std::string& path) {
  std::vector<uint8_t> bytes;
  // Reads only as much as CheckLogo needs, so trailing bytes in a larger file do no harm.
  if (ReadUpTo(path, kLogoPixelOffset + kLogoPixelBytes, bytes) != FileRead::Read) return {};
  return CheckLogo(bytes.data(), bytes.size());
}

}  // namespace skelvar
