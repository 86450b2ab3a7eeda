/*
 * Holds the fixed tables of cockpit devices and message id ranges, and answers lookups in them.
 * The driver uses the device lookup to find the message that calibrates a backlight, and the
 * breaker lookup to decide which device must be present before a trip is sent. Everything is
 * constant data, so the functions need no lock and can be called from several threads.
 */
#include "catalogue.h"

#include <array>

namespace qncan {

namespace {

// The backlight message cannot be computed from the code: 0x2007 goes with 0x2A07, but 0x2001 with
// 0x2A02 and 0x2002 with 0x2A04. Code 0x2022 has no entry, so looking it up gives null.
constexpr std::array kDevices = {
    DeviceInfo{0x2001, "C172 switch panel", 0x2A02},
    DeviceInfo{0x2002, "C172 circuit-breaker panel", 0x2A04},
    DeviceInfo{0x2003, "C172 throttle panel", 0x2A03},
    DeviceInfo{0x2004, "C172 yoke", 0},
    DeviceInfo{0x2005, "C172 rudder pedals and toe brakes", 0},
    DeviceInfo{0x2006, "C172 trim panel", 0x2A05},
    DeviceInfo{0x2007, "airspeed indicator", 0x2A07},
    DeviceInfo{0x2008, "altimeter", 0x2A08},
    DeviceInfo{0x2009, "attitude indicator", 0x2A09},
    DeviceInfo{0x200A, "magnetic compass", 0x2A0A},
    DeviceInfo{0x200B, "digital clock", 0x2A0B},
    DeviceInfo{0x200C, "fuel quantity gauge", 0x2A0C},
    DeviceInfo{0x200D, "fuel flow and gas temperature gauge", 0x2A0D},
    DeviceInfo{0x200E, "temperature and pressure gauge", 0x2A0E},
    DeviceInfo{0x200F, "suction and ammeter gauge", 0x2A0F},
    DeviceInfo{0x2010, "turn coordinator", 0x2A10},
    DeviceInfo{0x2011, "heading indicator", 0x2A11},
    DeviceInfo{0x2012, "VOR 1 indicator", 0x2A12},
    DeviceInfo{0x2013, "VOR 2 indicator", 0x2A13},
    DeviceInfo{0x2014, "ADF indicator", 0x2A14},
    DeviceInfo{0x2015, "vertical speed indicator", 0x2A15},
    DeviceInfo{0x2016, "tachometer", 0x2A16},
    DeviceInfo{0x2017, "KMA 26 audio panel", 0},
    DeviceInfo{0x2018, "KX 155A nav/com radio 1", 0},
    DeviceInfo{0x2019, "KX 155A nav/com radio 2", 0},
    DeviceInfo{0x201A, "KAP 140 autopilot", 0},
    DeviceInfo{0x201B, "KR 87 ADF receiver", 0},
    DeviceInfo{0x201C, "KN 62A DME", 0},
    DeviceInfo{0x201D, "KT 76C transponder", 0},
    DeviceInfo{0x201E, "pitch control-loading unit", 0},
    DeviceInfo{0x201F, "roll control-loading unit", 0},
    DeviceInfo{0x2020, "rudder control-loading unit", 0},
    DeviceInfo{0x2021, "C172 warning panel", 0},
    DeviceInfo{0x2023, "Bell 206 rudder pedals", 0},
    DeviceInfo{0x2024, "Bell 206 pitch lever", 0},
    DeviceInfo{0x2025, "Bell 206 yoke", 0},
    DeviceInfo{0x2026, "DA40NG cockpit board", 0},
    DeviceInfo{0x2027, "DA42NG cockpit board", 0},
};

// Both ends of a range belong to it. The ranges do not overlap but leave gaps: 0x20FF, for
// example, is in no family.
constexpr std::array kFamilies = {
    MessageFamily{0x2000, 0x2000, "broadcast requests"},
    MessageFamily{0x2001, 0x20FE, "device-level requests and status messages"},
    MessageFamily{0x2100, 0x2166, "discrete signals"},
    MessageFamily{0x2500, 0x254F, "circuit breakers"},
    MessageFamily{0x2A00, 0x2A2E, "lamps, backlights, LEDs and LCD contents"},
    MessageFamily{0x2AFF, 0x2B11, "trim wheel command and inputs"},
    MessageFamily{0x2CFF, 0x2D21, "axes, potentiometers and control-loading positions"},
    MessageFamily{0x30FF, 0x311D, "pointers, pointer calibration and control-loading forces"},
    MessageFamily{0x32FF, 0x3309, "numeric values"},
};

}  // namespace

// The span refers to static data and stays valid for the whole run.
std::span<const DeviceInfo> Devices() { return kDevices; }

// Compares all 32 bits, so 0x12001 does not match 0x2001. Callers must handle null for an unknown
// code.
const DeviceInfo* FindDevice(uint32_t code) {
  for (const DeviceInfo& d : kDevices)
    if (d.code == code) return &d;
  return nullptr;
}

std::span<const MessageFamily> MessageFamilies() { return kFamilies; }

// For example 0x2522 belongs to the breaker panel, 0x2523 to the DA42NG board, and 0x2550 gives 0.
uint32_t BreakerOwner(uint32_t messageId) {
  if (messageId < kFirstBreaker || messageId > kLastBreaker) return 0;
  return messageId <= kLastC172Breaker ? kBreakerPanel : kDA42NGBoard;
}

}  // namespace qncan
