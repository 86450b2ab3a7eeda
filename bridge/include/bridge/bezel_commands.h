// What the bridge asks of the bezel driver: one call per output report,
// addressed by unit. The lighting step returns them, the host commands make
// them; the real driver gets them one at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "codes/bezel_records.h"
#include "codes/catalogue.h"

namespace bridge {

enum class BezelOp {
  SetBackLight,              // unit, value = level
  SetTriangleLed,            // audio panel, value = LED word
  EnterUpdateMode,           // unit
  PfdToMfd,                  // PFD bezel
  MfdToPfd,                  // MFD bezel
  WriteRaw,                  // unit, bytes
  SetMaxBackLight,           // unit, value = level
  SaveMaxBackLight,          // unit
  SetTriangleLedBrightness,  // audio panel, value = level
  SaveTriangleLedBrightness, // audio panel
};

struct BezelCall {
  BezelOp op;
  codes::BezelUnit unit;
  uint32_t value = 0;
  std::vector<uint8_t> bytes;

  bool operator==(const BezelCall&) const = default;
};

// A readable form for logs and test messages ("SetBackLight PFD 16").
std::string Describe(const BezelCall& call);

class BezelCommands {
 public:
  virtual ~BezelCommands() = default;
  // Makes the call; its result is not used.
  virtual void Make(const BezelCall& call) = 0;
};

// The bezel driver's exports, called by unit name ("Q.N1000 PFD", ...). Calls
// from every thread of the bridge are made one at a time, so that a relayed
// command waits for a write of the lighting step instead of meeting the
// driver's "busy" refusal.
class DriverBezelCommands : public BezelCommands {
 public:
  void Make(const BezelCall& call) override;

 private:
  std::mutex writeLock_;
};

}  // namespace bridge
