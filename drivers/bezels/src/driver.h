// The bezel driver's state and logic; the exports drive one process-wide
// instance, the tests their own (with the HID access library's C++ calls).
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "hidaccess/units.h"
#include "qn1khid/qn1khid.h"

namespace qn1k {

// The three bezel names, in scan and removal order.
enum Bezel : size_t { kPfd = 0, kMfd = 1, kAudio = 2, kBezelCount = 3 };

// The bezel a unit name addresses (product strings, any case); nullopt for
// any other name or none.
std::optional<size_t> BezelOf(const char* name);

// The record the callbacks get, from the unit manager's view of a unit.
G1KDeviceInfo RecordOf(const hidaccess::UnitInfo& u);

// One output command: which unit and the 9-byte report.
struct Report {
  uint8_t bytes[9] = {};
};
Report BackLightReport(uint32_t level);
Report TriangleLedReport(uint32_t value);
Report CalibrationReport(const char* tag, uint8_t level);  // "CALBL" or "CALTR"
Report TextReport(const char* text);                       // "ENTERIAP", "MPSWITCH"

class Driver {
 public:
  explicit Driver(hidaccess::HidCalls calls, hidaccess::UnitTiming timing = {});
  ~Driver();

  int32_t Open(BezelReportCallback report, BezelUnitCallback unit, void* user,
               hidaccess::Backend* backend = nullptr);
  int32_t Close();

  int32_t GetDeviceVersion(const char* name, uint16_t* version);
  int32_t GetDeviceSerialNumber(const char* name, char* buffer, uint32_t size);
  int32_t GetDevicePath(const char* name, char* buffer, uint32_t size);
  int32_t IsDeviceConnected(const char* name);
  int32_t GetSameG1KDeviceNumber(const char* name);
  int32_t SetBackLight(const char* name, uint32_t level);
  int32_t SetTriangleLED(uint32_t value);
  int32_t SetMaxBackLight(const char* name, uint32_t level);
  int32_t SaveMaxBackLight(const char* name);
  int32_t SetTriangleLEDBrightness(uint32_t level);
  int32_t SaveTriangleLEDBrightness();
  int32_t EnterUpdateMode(const char* name);
  int32_t PFD2MFD();
  int32_t MFD2PFD();
  int32_t WriteRawData(const char* name, const uint8_t* buffer, uint32_t length);

 private:
  int32_t Send(std::optional<size_t> bezel, const uint8_t* bytes, uint32_t length);
  int32_t Text(const char* name, char* buffer, uint32_t size, bool path);

  hidaccess::HidCalls calls_;
  hidaccess::UnitTiming timing_;
  hidaccess::OpenUnits units_;
  std::shared_ptr<hidaccess::UnitManager> Units();
};

}  // namespace qn1k
