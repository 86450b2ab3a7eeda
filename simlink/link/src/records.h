// Storing received simulator values into SimData and G1000Data, and the A2A
// override that brings the in-simulator module's engine and switch values
// into them. The caller holds LinkStateLock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vantor/vantor.h"

namespace vantor {

// Offsets into the module record (A2AAndGPSData).
constexpr uint32_t kModuleMagic0 = 0x01000101;
constexpr uint32_t kModuleMagic1 = 0x47456415;
constexpr size_t kModuleA2AFlag = 12;
constexpr size_t kModuleGeneratorSwitch = 824;  // "Eng1_GeneratorSwitch", bit 0

// Writes value x of data definition `definitionId` into every field of the
// records that holds it; keeps IgnitionPosition in step with the magnetos and
// the starter. Definitions without a field are ignored.
void StoreValue(SimData& sim, G1000Data& g, uint32_t definitionId, double x);

// Stores the aircraft title: at most 255 characters and a terminating zero.
void StoreTitle(G1000Data& g, const char* text, size_t length);

// True when `module` (kA2AAndGPSDataSize bytes) carries the record's marks.
bool ModuleRecordValid(const uint8_t* module);

// Copies the A2A aircraft's values from the module record into the records
// when the record is valid, is for an A2A aircraft and the link is connected
// (SimData status bit 1).
void ApplyA2AOverride(SimData& sim, G1000Data& g, const uint8_t* module);

}  // namespace vantor
