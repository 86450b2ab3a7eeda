// A small in-simulator module for the module host's tests: it counts the
// visual frames its SimConnect request is answered in, in the named variable
// "TestFrames", reads one aircraft variable and one GPS property, writes a
// GPS property and triggers a key event, and marks its stop in "TestStopped".
#include <cstdio>
#include <cstring>

#include "SimConnect.h"
#include "SimModule.h"

namespace {

// Stays null until Start() connects; Stop() sets it back to null.
HANDLE gSim = nullptr;
int32_t gFramesId = -1;
int32_t gStoppedId = -1;
int32_t gAltitudeId = -1;
int32_t gMetersId = -1;
int32_t gGpsWaypointId = -1;
SimGaugeCCallback* gGps = nullptr;
double gFrames = 0;

// Declared here because Panels, the pointer it returns, is defined in the extern "C" block further
// down.
SimGaugeInterface* Gauge();

void OnMessage(SIMCONNECT_RECV* rec, DWORD, void*) {
  SimGaugeInterface* g = Gauge();
  if (rec->dwID == SIMCONNECT_RECV_ID_EVENT) {
    auto* e = static_cast<SIMCONNECT_RECV_EVENT*>(rec);
    if (e->uEventID == 1) {  // SimStart
      // Both ids are 0, which names the data definition that Start() fills, so Start() has to add
      // it before the SimStart event is dispatched. The answers then come back once per visual
      // frame as SIMOBJECT_DATA messages.
      SimConnect_RequestDataOnSimObject(gSim, 0, 0, SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_VISUAL_FRAME);
      gFramesId = g->register_named_variable("TestFrames");
      gStoppedId = g->register_named_variable("TestStopped");
      gAltitudeId = g->get_aircraft_var_enum("PLANE ALTITUDE");
      gMetersId = g->get_units_enum("meters");
      // A missing panel or aircraft callback leaves gGps null, and the GPS part of the third frame
      // is then skipped.
      SimPanelCCallback* panel = g->panel_get_registered_c_callback("fs9gps");
      if (panel) {
        SimAircraftCCallback* aircraft = panel->CreateAircraftCCallback(0);
        if (aircraft) gGps = aircraft->CreateGaugeCCallback();
        panel->ConvertStringToProperty("FlightPlanWaypointIndex", &gGpsWaypointId);
      }
    }
  } else if (rec->dwID == SIMCONNECT_RECV_ID_SIMOBJECT_DATA) {
    gFrames += 1;
    g->set_named_variable_typed_value(gFramesId, gFrames, -1);
    double meters = g->aircraft_varget(gAltitudeId, gMetersId, 0);
    g->set_named_variable_typed_value(g->register_named_variable("TestAltitudeMeters"), meters, -1);
    // gFrames is not set back anywhere, so this block runs once, on the third data message, even
    // if SimStart comes again.
    if (gFrames == 3) {
      double index = 0;
      // A failed read skips both writes. If the read gives 0, the property is set to 1 and then
      // given the string "KSEA" under the same id.
      if (gGps && gGps->GetPropertyValue(gGpsWaypointId, &index)) {
        gGps->SetPropertyValue(gGpsWaypointId, index + 1);
        gGps->SetPropertyValueString(gGpsWaypointId, "KSEA");
      }
      g->trigger_key_event(0x10005, 7);
    }
  }
}

void Start() {
  // OnMessage uses Gauge() without a null test, so nothing is connected or dispatched before this
  // check has passed.
  if (!Gauge()) return;
  if (SimConnect_Open(&gSim, "TestModule", nullptr, 0, nullptr, SIMCONNECT_OPEN_CONFIGINDEX_LOCAL) != S_OK) return;
  SimConnect_SubscribeToSystemEvent(gSim, 1, "SimStart");
  SimConnect_AddToDataDefinition(gSim, 0, "NUMBER OF ENGINES", "Number");
  SimConnect_CallDispatch(gSim, OnMessage, nullptr);
}

void Stop() {
  if (Gauge()) Gauge()->set_named_variable_typed_value(Gauge()->register_named_variable("TestStopped"), 1, -1);
  SimConnect_Close(gSim);
  gSim = nullptr;
}

}  // namespace

extern "C" {
// C linkage and default visibility export these names unmangled, so that a host can look them up
// by name.
__attribute__((visibility("default"))) SimGaugeInterface* Panels = nullptr;
__attribute__((visibility("default"))) SimModuleImport ImportTable[2] = {{kSimImportGaugeInterface, nullptr},
                                                                         {0, nullptr}};
__attribute__((visibility("default"))) void DLLStart(void) {
  // Two null pointers also compare equal here; Start() then returns at its own Gauge() test.
  if (ImportTable[0].fnptr != Panels) return;  // the simulator fills both
  ImportTable[0].fnptr = Panels;
  Start();
}
__attribute__((visibility("default"))) void DLLStop(void) { Stop(); }
__attribute__((visibility("default"))) SimModuleLinkage Linkage = {0x13, DLLStart, DLLStop, 0, 0, 0x900, nullptr};
}

namespace {
SimGaugeInterface* Gauge() { return Panels; }
}  // namespace
