// What the hidraw backend takes from udev's records of a device, as pure
// functions of those records (tested on recorded fixtures).
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace hidaccess::hidraw {

using Properties = std::map<std::string, std::string>;

struct Identity {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t version = 0;
  std::string manufacturer;
  std::string product;
  std::string serial;
};

// The identity of a hidraw node from its "hid" parent's properties (HID_ID
// "bus:vendor:product" in hexadecimal, HID_NAME, HID_UNIQ) and, when it has
// one, the USB device parent's attributes (manufacturer, product, serial,
// bcdDevice). The USB parent's strings are the device's own; HID_NAME joins
// maker and product, so it stands for the product only where there is no
// USB parent (Bluetooth, I2C, uhid), with HID_UNIQ as the serial number.
// nullopt when HID_ID is missing or malformed.
std::optional<Identity> IdentityOf(const Properties& hid, const Properties* usb);

// True when the report descriptor declares report ids (a Report ID item):
// then every report starts with its id. Unnumbered reports come without it
// and the backend puts the id 0 back in front.
bool ReportsNumbered(const uint8_t* descriptor, size_t length);

// One report as read from a hidraw node (`n` bytes at `node`; without its
// id when the reports are unnumbered, and the id 0 then goes back in front)
// into the caller's buffer of `len` bytes: true with *count, the report's
// length with its id; false, with nothing in buf, for a report longer than
// the buffer (it is dropped).
bool TakeReport(const uint8_t* node, size_t n, bool numbered, uint8_t* buf, uint32_t len, uint32_t* count);

}  // namespace hidaccess::hidraw
