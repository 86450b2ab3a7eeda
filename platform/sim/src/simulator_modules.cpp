// The module host: the modules loaded, started and stopped on the
// simulator's thread, and the gauge interface they call.
#include "simulator_impl.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "SimModule.h"

namespace simstandin {

// Runs on the simulator's thread, the only one that changes the module
// list; the module's own calls into the simulator take the state lock, so
// none is held around them.
void Simulator::Impl::StopModules() {
  // One count is enough for the loop, and indices stay valid between the locked sections, because
  // no other thread adds or removes modules.
  size_t count;
  {
    std::lock_guard<std::mutex> lock(mu);
    count = modules.size();
  }
  for (size_t i = 0; i < count; ++i) {
    void (*deinit)() = nullptr;
    std::string path;
    {
      std::lock_guard<std::mutex> lock(mu);
      // A module that failed to load was never marked started and is passed over. The stopped mark
      // makes a second call of StopModules harmless. Leaving by continue also releases the lock.
      if (!modules[i].started || modules[i].stopped) continue;
      // Copied out so that deinit can run after the lock is released. A module that calls, say,
      // GetNamedVariable while stopping would otherwise block on mu, which is not recursive.
      deinit = modules[i].deinit;
      path = modules[i].path;
    }
    if (deinit) deinit();
    {
      std::lock_guard<std::mutex> lock(mu);
      modules[i].stopped = true;
    }
    std::printf("Module stopped: %s\n", path.c_str());
    std::fflush(stdout);
  }
}

// ---- gauge interface ------------------------------------------------------
namespace {

// The interface functions are plain function pointers without a context argument, so they find the
// simulator through this pointer. The constructor sets it and the destructor clears it; while it
// is null the calls return their failure values. It has room for one simulator at a time.
Simulator* gSim = nullptr;

// The last link of the chain panel, aircraft, gauge. The three callback objects are static and
// shared by all callers, which is why Release has nothing to free.
class GaugeCB final : public SimGaugeCCallback {
 public:
  bool GetPropertyValue(int32_t id, double* value) override { return gSim && value && gSim->GpsGet(id, value); }
  bool SetPropertyValue(int32_t id, double value) override { return gSim && gSim->GpsSet(id, value); }
  bool SetPropertyValueString(int32_t id, const char* value) override {
    return gSim && value && gSim->GpsSetText(id, value);
  }
  void Release() override {}
} gGaugeCB;

class AircraftCB final : public SimAircraftCCallback {
 public:
  SimGaugeCCallback* CreateGaugeCCallback() override { return &gGaugeCB; }
  void Release() override {}
} gAircraftCB;

class PanelCB final : public SimPanelCCallback {
 public:
  SimAircraftCCallback* CreateAircraftCCallback(uint32_t container) override {
    // Container 0 is the one accepted; others get null.
    return container == 0 ? &gAircraftCB : nullptr;
  }
  bool ConvertStringToProperty(const char* name, int32_t* id) override {
    if (!gSim || !name || !id) return false;
    *id = gSim->GpsPropertyId(name);
    // Property ids count from 1, so an id of 0 or less means failure. The caller's id is
    // overwritten even then.
    return *id > 0;
  }
  void Release() override {}
} gPanelCB;

// The entries are matched to the struct's fields by position, so their order must follow its
// declaration. The lambdas capture nothing, which is what lets them convert to function pointers.
SimGaugeInterface gGauge = {
    kSimGaugeInterfaceVersion,
    [](const char* n) { return gSim && n ? gSim->CheckNamedVariable(n) : -1; },
    [](const char* n) { return gSim && n ? gSim->RegisterNamedVariable(n) : -1; },
    [](int32_t id, int32_t) { return gSim ? gSim->GetNamedVariable(id) : 0.0; },
    [](int32_t id, double v, int32_t) {
      if (gSim) gSim->SetNamedVariable(id, v);
    },
    [](const char* n) { return gSim && n ? gSim->AircraftVarEnum(n) : -1; },
    [](const char* n) { return n ? UnitId(n) : -1; },
    [](int32_t id, int32_t units, int32_t index) { return gSim ? gSim->AircraftVarGet(id, units, index) : 0.0; },
    [](uint32_t id, uint32_t v) {
      if (gSim) gSim->TriggerKeyEvent(id, v);
    },
    [](const char* n) -> SimPanelCCallback* {
      // The panel is handed out under this one name, and only while it is registered.
      return gSim && n && std::strcmp(n, "fs9gps") == 0 && gSim->GpsRegistered() ? &gPanelCB : nullptr;
    },
    [](const char* n, SimPanelCCallback* cb) {
      if (!gSim || !n || std::strcmp(n, "fs9gps") != 0) return false;
      // Just the fact that a callback was given is kept, not the pointer: null unregisters, and
      // anything else makes the built-in gPanelCB available again.
      gSim->SetGpsRegistered(cb != nullptr);
      return true;
    },
};

}  // namespace

// Takes the configured modules in order: open, find the entry points, hand over the gauge
// interface, start, then record. The lock is held only while the list is changed.
void Simulator::Impl::LoadModules() {
  for (const auto& path : opt.modules) {
    Module m;
    m.path = path;
    m.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m.handle) {
      std::fprintf(stderr, "Module not loaded: %s (%s)\n", path.c_str(), ::dlerror());
      std::lock_guard<std::mutex> lock(mu);
      // A failed module is listed too, with started false, and loading goes on with the next path.
      modules.push_back(m);
      continue;
    }
    auto* linkage = static_cast<SimModuleLinkage*>(::dlsym(m.handle, "Linkage"));
    auto** panels = static_cast<SimGaugeInterface**>(::dlsym(m.handle, "Panels"));
    void (*init)() = linkage ? linkage->ModuleInit : nullptr;
    m.deinit = linkage ? linkage->ModuleDeinit : nullptr;
    // The Linkage table comes first; DLLStart and DLLStop each fill in for a pointer it lacks, so
    // the two ways can be mixed.
    if (!init) init = reinterpret_cast<void (*)()>(::dlsym(m.handle, "DLLStart"));
    if (!m.deinit) m.deinit = reinterpret_cast<void (*)()>(::dlsym(m.handle, "DLLStop"));
    // This has to precede init, since a module may use the interface while it starts.
    if (panels) *panels = &gGauge;
    // Fill the gauge interface into the module's import table, as far as
    // its end mark (looked at for at most 64 entries).
    if (auto* imports = static_cast<SimModuleImport*>(::dlsym(m.handle, "ImportTable"))) {
      for (int i = 0; i < 64 && imports[i].fnID != 0; ++i)
        if (imports[i].fnID == kSimImportGaugeInterface) imports[i].fnptr = &gGauge;
    }
    // Called without the lock, because a starting module may register variables, and that takes
    // mu.
    if (init) init();
    m.started = true;
    std::printf("Module started: %s\n", path.c_str());
    std::fflush(stdout);
    std::lock_guard<std::mutex> lock(mu);
    // Added only after init has returned, so whoever reads the list under the lock doesn't meet a
    // module halfway through starting.
    modules.push_back(m);
  }
}

// gSim is set last, so that interface calls find the variable store already filled.
Simulator::Simulator(Options opt) : d_(std::make_unique<Impl>()) {
  d_->opt = std::move(opt);
  d_->SeedVariables();
  gSim = this;
}

// The body runs before d_ is destroyed, so the pointer is cleared while the state still exists.
Simulator::~Simulator() { gSim = nullptr; }

int32_t Simulator::CheckNamedVariable(const char* name) {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->LvarId(name, false);
}
int32_t Simulator::RegisterNamedVariable(const char* name) {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->LvarId(name, true);
}
double Simulator::GetNamedVariable(int32_t id) {
  std::lock_guard<std::mutex> lock(d_->mu);
  // Ids count from 1: id 1 is lvars[0]. An unknown id reads as 0, which the caller can't tell from
  // a stored 0.
  if (id < 1 || static_cast<size_t>(id) > d_->lvars.size()) return 0;
  return d_->lvars[id - 1].second;
}
void Simulator::SetNamedVariable(int32_t id, double value) {
  std::lock_guard<std::mutex> lock(d_->mu);
  if (id < 1 || static_cast<size_t>(id) > d_->lvars.size()) return;
  d_->lvars[id - 1].second = value;
  d_->lvarLog.push_back(d_->lvars[id - 1].first + "|" + Fmt(value));
}
// The id is the position in baseNames, whose names have the ":n" index cut off. A name given with
// an index therefore isn't found and gives -1.
int32_t Simulator::AircraftVarEnum(const char* name) {
  std::lock_guard<std::mutex> lock(d_->mu);
  std::string key = Upper(name);
  for (size_t i = 0; i < d_->baseNames.size(); ++i)
    if (d_->baseNames[i] == key) return static_cast<int32_t>(i + 1);
  return -1;
}
double Simulator::AircraftVarGet(int32_t id, int32_t units, int32_t index) {
  std::lock_guard<std::mutex> lock(d_->mu);
  if (id < 1 || static_cast<size_t>(id) > d_->baseNames.size()) return 0;
  const std::string& base = d_->baseNames[id - 1];
  // For index 2 the keys tried are "NAME:2", "NAME" and "NAME:1", so a missing index falls back
  // instead of failing. An index of 0 or less starts at "NAME".
  Var* v = index > 0 ? d_->FindVar(base + ":" + std::to_string(index)) : nullptr;
  if (!v) v = d_->FindVar(base);
  if (!v) v = d_->FindVar(base + ":1");
  if (!v || v->text) return 0;
  const Unit* u = UnitById(units);
  // An unknown or incompatible unit gives the value in the variable's own unit, not an error.
  return u && Compatible(*v->unit, *u) ? Convert(v->value, *v->unit, *u) : v->value;
}
void Simulator::TriggerKeyEvent(uint32_t id, uint32_t value) {
  std::lock_guard<std::mutex> lock(d_->mu);
  // Key events are recorded only; no variable changes.
  d_->keyLog.push_back(std::to_string(id) + "|" + std::to_string(value));
}
int32_t Simulator::GpsPropertyId(const char* name) {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->GpsId(name);
}
bool Simulator::GpsGet(int32_t id, double* value) {
  std::lock_guard<std::mutex> lock(d_->mu);
  if (id < 1 || static_cast<size_t>(id) > d_->gps.size()) return false;
  *value = d_->gps[id - 1].number;
  return true;
}
bool Simulator::GpsSet(int32_t id, double value) {
  std::lock_guard<std::mutex> lock(d_->mu);
  if (id < 1 || static_cast<size_t>(id) > d_->gps.size()) return false;
  // Number and text are separate fields: setting one leaves the other alone, and GpsGet reads just
  // the number.
  d_->gps[id - 1].number = value;
  d_->gpsLog.push_back(d_->gps[id - 1].name + "|" + Fmt(value));
  return true;
}
// The text must not be null, as it is copied into a string; GaugeCB tests for that before calling.
bool Simulator::GpsSetText(int32_t id, const char* text) {
  std::lock_guard<std::mutex> lock(d_->mu);
  if (id < 1 || static_cast<size_t>(id) > d_->gps.size()) return false;
  d_->gps[id - 1].text = text;
  d_->gpsLog.push_back(d_->gps[id - 1].name + "|" + text);
  return true;
}
bool Simulator::GpsRegistered() {
  std::lock_guard<std::mutex> lock(d_->mu);
  return d_->gpsRegistered;
}
void Simulator::SetGpsRegistered(bool on) {
  std::lock_guard<std::mutex> lock(d_->mu);
  d_->gpsRegistered = on;
}

}  // namespace simstandin
