// Where each report from the host lands in the state table: one store per
// report code, built once from the device table and the host's report item
// table (codes/report_items.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "codes/report_items.h"
#include "state_table.h"

namespace helmark {

enum class StoreKind : uint8_t {
  Bit,         // bit `bit` of byte `offset` := Value != 0
  U8,          // byte `offset` := Value low 8 bits
  U16,         // LE u16 at `offset` := Value low 16 bits
  Bytes,       // payload of exactly `length` bytes replaces bytes offset..
  Record,      // payload of exactly `length` bytes copied field by field
               // as `record` lays it out; the block's padding byte keeps its value
  SimBits,     // Value bits 0-6 -> byte 52 bits 5-7 and byte 53 bits 0-3
  SimStatus,   // bit `bit` of SimData byte 52 and the i32 flag `flag`
  HostFlag,    // f1G1000RunStatus := Value != 0
  ElecModel,   // useElecModel := Value != 0
  Version,     // protocol version check; nothing stored
};

enum class Area : uint8_t { Device, Sim, Fault, Power, None };
enum class Flag : uint8_t { None, P3dRun, SimConnect };

struct ReportStore {
  StoreKind kind = StoreKind::Bit;
  Area area = Area::None;
  uint16_t type = 0;     // HardwareDataType for Area::Device
  uint16_t offset = 0;
  uint8_t bit = 0;
  uint16_t length = 0;   // payload length for Bytes and Record
  Flag flag = Flag::None;
  codes::ReportField record = codes::ReportField::R8;  // layout of a Record
};

// Every report code the library handles, with its store.
const std::unordered_map<uint32_t, ReportStore>& ReportStores();

// Size of the area a store writes into (the block size for devices).
std::size_t AreaBytes(const ReportStore& s);

// Applies a store to the table. The payload length has been checked.
void ApplyStore(StateTable& t, const ReportStore& s, uint32_t value, const uint8_t* data);

}  // namespace helmark
