/*
 * Works on property maps and raw bytes alone, without opening a device. IdentityOf turns the
 * properties into ids and names. ReportsNumbered searches a report descriptor for report ids, and
 * its answer tells TakeReport whether to put a zero id byte in front of each report.
 */
#include "hidaccess/hidraw_props.h"

#include <cstdlib>
#include <cstring>

namespace hidaccess::hidraw {

namespace {

// A hexadecimal field of at most `digits` digits.
bool HexField(const std::string& s, size_t digits, uint32_t* out) {
  // The callers allow at most 8 digits, so the value fits 32 bits.
  if (s.empty() || s.size() > digits) return false;
  uint32_t v = 0;
  for (char c : s) {
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<uint32_t>(c - 'A' + 10);
    else
      return false;
    v = v * 16 + d;
  }
  *out = v;
  return true;
}

std::string Get(const Properties& p, const char* key) {
  auto it = p.find(key);
  return it == p.end() ? std::string() : it->second;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

std::optional<Identity> IdentityOf(const Properties& hid, const Properties* usb) {
  // HID_ID: "0003:00000689:00001001"
  const std::string id = Get(hid, "HID_ID");
  // In the sample the colons are at 4 and 13, which gives vendor 0x0689 and product 0x1001. The
  // ids have 8 digits but must fit 16 bits; the bus number is checked for form and then dropped.
  const size_t a = id.find(':');
  const size_t b = a == std::string::npos ? a : id.find(':', a + 1);
  if (b == std::string::npos) return std::nullopt;
  uint32_t bus = 0, vendor = 0, product = 0;
  if (!HexField(id.substr(0, a), 4, &bus) || !HexField(id.substr(a + 1, b - a - 1), 8, &vendor) ||
      !HexField(id.substr(b + 1), 8, &product) || vendor > 0xFFFF || product > 0xFFFF)
    return std::nullopt;
  Identity out;
  out.vendorId = static_cast<uint16_t>(vendor);
  out.productId = static_cast<uint16_t>(product);
  if (usb) {
    out.manufacturer = Trimmed(Get(*usb, "manufacturer"));
    out.product = Trimmed(Get(*usb, "product"));
    out.serial = Trimmed(Get(*usb, "serial"));
    uint32_t bcd = 0;
    // An unreadable version leaves the default in place; the device still has an identity.
    if (HexField(Trimmed(Get(*usb, "bcdDevice")), 4, &bcd)) out.version = static_cast<uint16_t>(bcd);
  } else {
    out.product = Get(hid, "HID_NAME");
    out.serial = Get(hid, "HID_UNIQ");
  }
  return out;
}

bool ReportsNumbered(const uint8_t* d, size_t n) {
  size_t i = 0;
  while (i < n) {
    const uint8_t prefix = d[i];
    if (prefix == 0xFE) {  // long item: [FE][size][tag][data...]
      if (i + 1 >= n) return false;
      i += 3 + d[i + 1];
      continue;
    }
    // The low two bits give the data size, where 3 stands for 4 bytes. The bytes 05 01 are thus
    // skipped as one item, while 85 01 is a Report ID, since 0x85 & 0xFC is 0x84.
    const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if ((prefix & 0xFC) == 0x84) return true;  // Report ID (global item, tag 8)
    i += 1 + size;
  }
  return false;
}

bool TakeReport(const uint8_t* node, size_t n, bool numbered, uint8_t* buf, uint32_t len, uint32_t* count) {
  // An 8-byte report without an id needs 9 bytes. With len 8 it is refused, and neither buf nor
  // *count is touched.
  const size_t size = n + (numbered ? 0 : 1);
  if (size > len) return false;
  if (!numbered) buf[0] = 0;
  if (n > 0) std::memcpy(numbered ? buf : buf + 1, node, n);
  *count = static_cast<uint32_t>(size);
  return true;
}

}  // namespace hidaccess::hidraw
