/*
 * Moves values between the simulator and one packed little-endian record. Registration turns table
 * names into ids held in Variables, and reads, writes and collection then index those ids by table
 * position, so registering comes before any of them. Collection stamps the time, passes each A2A
 * entry through ReadA2AVariable into the record, then adds the GPS block. SetAircraftPath decides
 * whether the A2A part runs at all, through the flag it leaves in the record.
 */
#include "variables.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/numeric.h"

namespace vantorin {
namespace {

void Store(uint8_t* record, uint16_t offset, A2AType type, double value) {
  switch (type) {
    case A2AType::kF64: plat::StoreLE<double>(record + offset, value); break;
    case A2AType::kI32: plat::StoreLE<int32_t>(record + offset, plat::TruncToInt32(value)); break;
    // The value becomes an integer before the test, so 0.5 is stored as 0, while a GPS byte in
    // CollectA2AAndGPSData is tested as a double and 0.5 gives 1.
    case A2AType::kU8: record[offset] = plat::TruncToInt32(value) != 0 ? 1 : 0; break;
  }
}

void CopyText(char* field, const char* text) {
  // Clearing the whole field first removes the tail of a longer earlier text, and copying at most
  // size - 1 bytes keeps the last byte NUL.
  std::memset(field, 0, vantor::kRecordTextSize);
  if (text) std::memcpy(field, text, ::strnlen(text, vantor::kRecordTextSize - 1));
}

}  // namespace

void Variables::Reset() {
  for (auto& id : a2aId) id = -1;
  for (auto& id : a2aUnit) id = -1;
  for (auto& id : gpsId) id = -1;
  // Must come before the magic words, which lie in the first eight bytes and would be wiped. The
  // gauge, gps and sim pointers are left as they are.
  std::memset(&record, 0, sizeof record);
  plat::StoreLE<uint32_t>(&record, vantor::kA2AGpsMagic1);
  plat::StoreLE<uint32_t>(reinterpret_cast<uint8_t*>(&record) + 4, vantor::kA2AGpsMagic2);
  clockStarted = false;
  clockStart = 0;
}

void RegisterA2AVariables(Variables& v) {
  if (!v.gauge) return;
  for (uint32_t i = 0; i < kA2ACount; ++i) {
    const A2AEntry& e = kA2AVariableTable[i];
    if (e.kind == A2AKind::kNamed) {
      // A missing callback gives -1. Named entries get no unit look-up, so their unit keeps the -1
      // from Reset.
      v.a2aId[i] = v.gauge->check_named_variable ? v.gauge->check_named_variable(e.name) : -1;
    } else {
      v.a2aId[i] = v.gauge->get_aircraft_var_enum ? v.gauge->get_aircraft_var_enum(e.name) : -1;
      v.a2aUnit[i] = v.gauge->get_units_enum ? v.gauge->get_units_enum(e.unit) : -1;
    }
  }
}

double ReadA2AVariable(const Variables& v, uint32_t index) {
  // An id of 0 counts as unregistered, just like -1.
  if (index >= kA2ACount || v.a2aId[index] <= 0 || !v.gauge) return 0;
  const A2AEntry& e = kA2AVariableTable[index];
  double x = 0;
  if (e.kind == A2AKind::kNamed) {
    if (v.gauge->get_named_variable_typed_value) x = v.gauge->get_named_variable_typed_value(v.a2aId[index], v.a2aUnit[index]);
  } else if (v.gauge->aircraft_varget) {
    x = v.gauge->aircraft_varget(v.a2aId[index], v.a2aUnit[index], e.varIndex);
  }
  switch (e.type) {
    case A2AType::kF64: return x;
    case A2AType::kI32: return plat::TruncToInt32(x);
    case A2AType::kU8: return plat::TruncToInt32(x) != 0 ? 1 : 0;
  }
  return 0;
}

void SetA2AVariable(Variables& v, uint32_t index, double value) {
  if (index >= kA2ACount || v.a2aId[index] <= 0 || !A2AWritable(index) || !v.gauge) return;
  const A2AEntry& e = kA2AVariableTable[index];
  if (e.kind == A2AKind::kNamed) {
    if (v.gauge->set_named_variable_typed_value)
      v.gauge->set_named_variable_typed_value(v.a2aId[index], value, v.a2aUnit[index]);
  } else {
    // The table index doubles as the SimConnect data definition id, so definitions must be
    // numbered in table order and hold one double each.
    SimConnect_SetDataOnSimObject(v.sim, index, SIMCONNECT_OBJECT_ID_USER, 0, 0, sizeof(double), &value);
  }
}

void RegisterGPSProperties(Variables& v, SimPanelCCallback* panel) {
  if (!panel) return;
  for (uint32_t i = 0; i < kGpsCount; ++i) panel->ConvertStringToProperty(kGpsPropertyNames[i], &v.gpsId[i]);
}

void SetGpsNumber(Variables& v, uint32_t index, double value) {
  if (index >= kGpsCount || !v.gps) return;
  v.gps->SetPropertyValue(v.gpsId[index], value);
}

void SetGpsText(Variables& v, uint32_t index, const char* text) {
  // The scan stops at 260 bytes, so 259 characters is the longest text passed on.
  if (index >= kGpsCount || !v.gps || !text || ::strnlen(text, 260) >= 260) return;
  v.gps->SetPropertyValueString(v.gpsId[index], text);
}

void CollectA2AAndGPSData(Variables& v) {
  auto* rec = reinterpret_cast<uint8_t*>(&v.record);
  int32_t now = plat::ClockMs();
  if (!v.clockStarted) {
    v.clockStarted = true;
    v.clockStart = now;
  }
  // Unsigned subtraction stays right when the signed clock wraps: a start of 0x7FFFFFFF and a now
  // of 0x80000000 give 1.
  v.record.elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(v.clockStart);

  // With any other flag value the A2A fields are not touched and keep their last contents.
  if (v.record.a2aFlag == 1) {
    for (uint32_t i = 0; i < kA2ACount; ++i) {
      const A2AEntry& e = kA2AVariableTable[i];
      Store(rec, e.offset, e.type, ReadA2AVariable(v, i));
    }
  }

  if (!v.gps) return;
  for (const GpsRecordEntry& g : kGpsRecordTable) {
    int32_t id = v.gpsId[g.property];
    if (g.type == A2AType::kF64) {
      double x = plat::LoadLE<double>(rec + g.offset);
      v.gps->GetPropertyValue(id, &x);  // a failed read keeps the old value
      plat::StoreLE<double>(rec + g.offset, x);
    } else {
      // Unlike the doubles, these start from 0, so a failed read does not keep the old value.
      double x = 0;
      v.gps->GetPropertyValue(id, &x);
      if (g.type == A2AType::kI32) plat::StoreLE<int32_t>(rec + g.offset, plat::TruncToInt32(x));
      else rec[g.offset] = x != 0 ? 1 : 0;
    }
  }
}

void SetAircraftTitle(Variables& v, const char* title) { CopyText(v.record.aircraftTitle, title); }

void SetAircraftPath(Variables& v, const char* path, size_t maxLen) {
  std::string_view text = path ? std::string_view(path, ::strnlen(path, maxLen)) : std::string_view();
  std::memset(v.record.aircraftPath, 0, vantor::kRecordTextSize);
  if (!text.empty())
    std::memcpy(v.record.aircraftPath, text.data(), std::min<size_t>(text.size(), vantor::kRecordTextSize - 1));
  // Searches the full text, not the shortened copy, so a match beyond byte 255 still sets the
  // flag. A null path clears it.
  v.record.a2aFlag = text.find("A2A") != std::string_view::npos ? 1 : 0;
}

}  // namespace vantorin
