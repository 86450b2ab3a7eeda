// Module interface of the flight simulator (stand-in build): what a plug-in
// module that the simulator loads into its own process exports, and the
// gauge and GPS interfaces the simulator hands it.
//
// A module is a shared library exporting (extern "C"):
//   SimModuleLinkage Linkage;            module id, init and deinit functions
//   SimModuleImport  ImportTable[2];     (0x0F, gauge interface), then (0, 0)
//   SimGaugeInterface* Panels;           set by the simulator before init
//   void DLLStart(void); void DLLStop(void);
// The simulator loads the module, sets Panels and the 0x0F entries of
// ImportTable (up to its (0, 0) end mark), calls Linkage.ModuleInit (or
// DLLStart when that is empty) once on its own thread, runs the module's
// SimConnect dispatch after every visual frame, and calls Linkage.ModuleDeinit
// (or DLLStop) at its end.
#pragma once

#include <cstdint>

struct SimGaugeInterface;

// Fields keep the order of the simulator's linkage record; the pointers are
// full-width pointers in this build.
struct SimModuleLinkage {
  uint32_t ModuleID;
  void (*ModuleInit)(void);
  void (*ModuleDeinit)(void);
  uint32_t ModuleFlags;
  uint32_t ModulePriority;
  uint32_t ModuleVersion;
  void* ModuleTable;
};

struct SimModuleImport {
  uint32_t fnID;  // 0x0F = gauge interface; 0 ends the table
  void* fnptr;
};

inline constexpr uint32_t kSimImportGaugeInterface = 0x0F;

// "fs9gps" GPS module: a panel callback that names properties and creates an
// aircraft callback, which creates a gauge callback that reads and sets the
// properties. Objects are owned by the simulator; Release is a no-op there.
class SimGaugeCCallback {
 public:
  virtual bool GetPropertyValue(int32_t id, double* value) = 0;
  virtual bool SetPropertyValue(int32_t id, double value) = 0;
  virtual bool SetPropertyValueString(int32_t id, const char* value) = 0;
  virtual void Release() = 0;

 protected:
  ~SimGaugeCCallback() = default;
};

class SimAircraftCCallback {
 public:
  virtual SimGaugeCCallback* CreateGaugeCCallback() = 0;
  virtual void Release() = 0;

 protected:
  ~SimAircraftCCallback() = default;
};

class SimPanelCCallback {
 public:
  virtual SimAircraftCCallback* CreateAircraftCCallback(uint32_t container) = 0;
  // Property id of a name; false (and *id untouched) for an unknown name.
  virtual bool ConvertStringToProperty(const char* name, int32_t* id) = 0;
  virtual void Release() = 0;

 protected:
  ~SimPanelCCallback() = default;
};

// Gauge interface table. Ids returned by the look-ups are 1 or more; -1
// means not found.
struct SimGaugeInterface {
  uint32_t version;
  // Named (local) variables of the aircraft.
  int32_t (*check_named_variable)(const char* name);
  int32_t (*register_named_variable)(const char* name);
  double (*get_named_variable_typed_value)(int32_t id, int32_t units);
  void (*set_named_variable_typed_value)(int32_t id, double value, int32_t units);
  // Aircraft (simulation) variables and units.
  int32_t (*get_aircraft_var_enum)(const char* name);
  int32_t (*get_units_enum)(const char* unitName);
  double (*aircraft_varget)(int32_t simvar, int32_t units, int32_t index);
  // Key events (ids 0x10001 to 0x1FFFE).
  void (*trigger_key_event)(uint32_t eventId, uint32_t value);
  // Named C callbacks ("fs9gps").
  SimPanelCCallback* (*panel_get_registered_c_callback)(const char* name);
  bool (*panel_register_c_callback)(const char* name, SimPanelCCallback* callback);
};

inline constexpr uint32_t kSimGaugeInterfaceVersion = 1;
