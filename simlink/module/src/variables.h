// The module's A2A variables and GPS properties: id look-ups, reads and
// writes through the simulator's gauge interface and "fs9gps" callbacks, and
// the per-frame collection into A2AAndGPSData. Callers hold GaugeCallLock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "SimConnect.h"
#include "SimModule.h"
#include "tables.h"
#include "vantor/a2a_gps_data.h"

namespace vantorin {

struct Variables {
  SimGaugeInterface* gauge = nullptr;
  SimGaugeCCallback* gps = nullptr;  // the "fs9gps" gauge callback
  HANDLE sim = nullptr;              // the module's SimConnect client (simulation-variable writes)

  int32_t a2aId[kA2ACount];
  int32_t a2aUnit[kA2ACount];
  int32_t gpsId[kGpsCount];

  vantor::A2AAndGPSData record;
  bool clockStarted = false;
  int32_t clockStart = 0;

  Variables() { Reset(); }
  // Ids back to -1, record back to its initial form (magic words, zeros).
  void Reset();
};

void RegisterA2AVariables(Variables& v);
// Reads one entry, converted to its record type, as a double (0 for an
// unknown index or id).
double ReadA2AVariable(const Variables& v, uint32_t index);
void SetA2AVariable(Variables& v, uint32_t index, double value);

// Looks up every GPS property id with the panel callback.
void RegisterGPSProperties(Variables& v, SimPanelCCallback* panel);
void SetGpsNumber(Variables& v, uint32_t index, double value);
void SetGpsText(Variables& v, uint32_t index, const char* text);

// Fills the record once (elapsed, A2A block when the A2A flag is 1, GPS
// block).
void CollectA2AAndGPSData(Variables& v);

// Title and path copies, bounded by their 256-byte fields; the A2A flag
// follows the path.
void SetAircraftTitle(Variables& v, const char* title);
// `path` holds at most `maxLen` bytes (it may lack a NUL there).
void SetAircraftPath(Variables& v, const char* path, size_t maxLen);

}  // namespace vantorin
