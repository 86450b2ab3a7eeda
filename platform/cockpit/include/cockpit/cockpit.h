// The virtual cockpit: plays the CAN devices of a cockpit on the virtual bus
// as the hardware does. Each plugged device answers the presence poll and the
// full-report request (full-report status, serial number, firmware version,
// calibrate-mode flag, then every input and every calibration point), enters
// and leaves calibrate mode, answers each calibration point or save with a
// chosen status after a chosen delay (or not at all), reports its inputs as
// a test or an operator sets them, and records every command it takes.
// Faults on demand: a device that stops answering, drops or reorders the
// segments of its messages, answers twice under one code (two units of one
// type), or sends short or malformed messages.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cockpit/models.h"
#include "vcan/bus.h"

namespace cockpit {

// A command a device took from the host. The first byte of the payload is
// the selector of the message's field where it has one.
struct OutputRecord {
  uint64_t seq = 0;
  uint32_t timeMs = 0;    // plat::TickCount() when it arrived
  uint16_t device = 0;    // the device that took it
  uint8_t channel = 0;
  uint16_t messageId = 0;
  std::vector<uint8_t> payload;
  bool calibration = false;  // a calibration step: a point, a fixed step, a save or a store
};

enum class Fault : uint8_t {
  Silent,      // answers nothing and reports nothing while plugged
  DropSegment, // segment N (FaultArg, from 1) of every message is not sent
  Reorder,     // the segments after the first go out in reverse order
  Reverse,     // all segments go out in reverse order (the first one last)
  Twin,        // a second unit of the type: every message goes out twice, the twin's serial differs
  Short,       // every message of two bytes or more loses its last byte
  Malformed,   // every message goes out with a segment header of count 0
};
std::optional<Fault> ParseFault(std::string_view name);
const char* FaultName(Fault f);

inline constexpr int kNoAnswer = -1;

class VirtualCockpit {
 public:
  // Plays the given device types (plugged unless `plugged` is false) on the bus.
  VirtualCockpit(vcan::VirtualBus& bus, const std::vector<uint32_t>& codes, bool plugged = true);
  ~VirtualCockpit();
  VirtualCockpit(const VirtualCockpit&) = delete;
  VirtualCockpit& operator=(const VirtualCockpit&) = delete;

  // Devices. Plugging a type that is not in the cockpit adds it. A device
  // announces itself (presence) when plugged; unplugged it is silent.
  bool Plug(uint32_t code);
  bool Unplug(uint32_t code);
  bool Has(uint32_t code) const;
  bool Plugged(uint32_t code) const;
  std::vector<uint32_t> Codes() const;
  bool SetSerial(uint32_t code, const std::vector<uint8_t>& fiveBytes);
  bool SetVersion(uint32_t code, uint8_t major, uint8_t minor);
  // The panel that carries the ELT switch and Hobbs meter (one of 0x2001 to
  // 0x2006; the first of them in the cockpit by default).
  bool SetEltCarrier(uint32_t code);
  uint32_t EltCarrier() const;

  // The answer to every calibration point and save of a device: status 1
  // accepted, 2 out of range, 3 flash failure (any byte is sent as given), or
  // kNoAnswer; after delayMs.
  bool SetCalibrationAnswer(uint32_t code, int status, uint32_t delayMs = 0);
  // The answer to one step of one message (the step byte: point + 1, a
  // fixed step code, or the save code), in place of the device's answer.
  bool SetCalibrationAnswerFor(uint32_t code, uint32_t messageId, uint8_t step, int status, uint32_t delayMs = 0);
  bool SetFault(uint32_t code, Fault fault, bool on, uint32_t arg = 0);
  bool ClearFaults(uint32_t code);

  // Inputs. Setting one reports it at once (when the device is plugged).
  // Byte, Elt (switch state), Word16, Word32 inputs:
  bool SetInput(uint32_t code, uint32_t id, uint32_t value);
  // Points inputs: point `index` (0 = the live reading).
  bool SetPoint(uint32_t code, uint32_t id, uint32_t index, uint16_t value);
  // Encoders: one step.
  bool Step(uint32_t code, uint32_t id, bool up);
  std::optional<uint32_t> Input(uint32_t code, uint32_t id) const;
  std::optional<uint16_t> Point(uint32_t code, uint32_t id, uint32_t index) const;
  bool CalibrateMode(uint32_t code) const;

  // The device's flag (status 0xFE), reported at once and in every full report.
  bool SetDeviceFlag(uint32_t code, uint8_t value);

  // What the devices took from the host, in order of arrival (the last
  // 100000 commands).
  std::vector<OutputRecord> Outputs(uint32_t code = 0) const;
  void ClearOutputs();
  // The last payload a device took under a message id (and with this first
  // byte, when selector is 0 to 255).
  std::optional<std::vector<uint8_t>> Last(uint32_t code, uint32_t messageId, int selector = -1) const;
  // The last position of a pointer ([0x00, lo, hi]).
  std::optional<uint16_t> Pointer(uint32_t code, uint32_t messageId) const;
  // The calibration a gauge stores, by message id: for each point step
  // (keyed by its step byte: point + 1, or a fixed step code) the position
  // last commanded on that id when the step was accepted. Points become
  // stored when the save step on the id is accepted; entering calibrate mode
  // forgets points not yet saved. Empty when nothing is stored.
  std::map<uint8_t, uint16_t> StoredCalibration(uint32_t code, uint32_t messageId) const;
  std::vector<uint32_t> StoredCalibrationIds(uint32_t code) const;
  // Waits until a recorded output satisfies pred; returns it.
  std::optional<OutputRecord> WaitForOutput(const std::function<bool(const OutputRecord&)>& pred,
                                            uint32_t timeoutMs) const;
  // Called for every command a device takes, with the cockpit's lock held:
  // it must not call the cockpit.
  void SetOutputHook(std::function<void(const OutputRecord&)> hook);
  // Commands no device of the cockpit took (message id, channel, payload).
  std::vector<OutputRecord> Unrouted() const;
  // How many presence polls and full-report requests a device answered.
  uint64_t Polls(uint32_t code) const;
  uint64_t FullReports(uint32_t code) const;

  // A message of any id and length from a device, through its faults (for
  // segment faults on messages of several frames); false when the device is
  // unplugged or silent.
  bool SendAs(uint32_t code, uint32_t messageId, const std::vector<uint8_t>& payload);
  // Raw traffic, for malformed input beyond the faults above.
  bool SendRaw(int channel, uint32_t messageId, const std::vector<uint8_t>& payload);
  bool SendFrames(int channel, const std::vector<vcan::Frame>& frames);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace cockpit
