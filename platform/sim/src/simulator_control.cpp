// The control socket's commands, one line each.
#include "simulator_impl.h"

#include <cstdio>

namespace simstandin {

// The header carries the item count so that a reader knows how many lines follow: items "a" and
// "b" give "LIST 2", "a", "b", and an empty log gives just "LIST 0".
std::string Simulator::Impl::List(const std::vector<std::string>& items) {
  std::string out = "LIST " + std::to_string(items.size()) + "\n";
  for (const auto& i : items) out += i + "\n";
  return out;
}

// Ids are positions plus one, so callers index lvars with id - 1 and new names must go at the end
// to keep earlier ids valid. Names match by exact case; an absent name gives -1 unless create is
// set.
int32_t Simulator::Impl::LvarId(const std::string& name, bool create) {
  for (size_t i = 0; i < lvars.size(); ++i)
    if (lvars[i].first == name) return static_cast<int32_t>(i + 1);
  if (!create) return -1;
  lvars.emplace_back(name, 0.0);
  return static_cast<int32_t>(lvars.size());
}

// Unlike LvarId this has no lookup-only mode: an unknown name is added with number 0 and no text,
// so the id can be used as an index at once.
int32_t Simulator::Impl::GpsId(const std::string& name) {
  for (size_t i = 0; i < gps.size(); ++i)
    if (gps[i].name == name) return static_cast<int32_t>(i + 1);
  gps.push_back(GpsProp{name, 0, {}});
  return static_cast<int32_t>(gps.size());
}

// Commands that test the token count in their own condition fall through to "ERR unknown command"
// when it is wrong; set, define, settext and get answer "ERR usage" instead.
std::string Simulator::Impl::Control(const std::string& line) {
  auto t = Tokens(line);
  if (t.empty()) return "ERR empty\n";
  const std::string& c = t[0];
  double v = 0;
  auto bad = [] { return std::string("ERR usage\n"); };
  if (c == "ping") return "OK\n";
  if (c == "set" || c == "define") {
    if (t.size() != 4 || !ParseDouble(t[3], v)) return bad();
    std::string key = Upper(t[1]);
    // define on an existing variable keeps its unit and then acts as a plain set. A new one takes
    // the given unit, or number if that token is empty, and "FOO:2" is listed in baseNames as
    // "FOO".
    if (c == "define" && !FindVar(key)) {
      Var nv;
      nv.unit = FindUnit(t[2].empty() ? "number" : t[2]);
      if (!nv.unit) return "ERR unknown unit\n";
      vars[key] = nv;
      baseNames.push_back(key.substr(0, key.find(':')));
    }
    // Looked up here for both commands, since define may just have added the entry. The unit
    // checks come before SetVarIn, so a refused set leaves the value as it was.
    Var* var = FindVar(key);
    if (!var) return "ERR unknown variable\n";
    if (!t[2].empty() && !FindUnit(t[2])) return "ERR unknown unit\n";
    if (!t[2].empty() && !Compatible(*var->unit, *FindUnit(t[2]))) return "ERR unit does not fit\n";
    SetVarIn(key, v, t[2].empty() ? nullptr : t[2].c_str());
    return "OK\n";
  }
  if (c == "settext") {
    if (t.size() != 3) return bad();
    Var* var = FindVar(Upper(t[1]));
    if (!var || !var->text) return "ERR unknown variable\n";
    var->str = t[2];
    return "OK\n";
  }
  if (c == "get") {
    if (t.size() != 2 && t.size() != 3) return bad();
    Var* var = FindVar(Upper(t[1]));
    if (!var) return "ERR unknown variable\n";
    if (var->text) return "OK " + var->str + "\n";
    // Without a unit token the value comes back in the variable's own unit. A unit of another kind
    // gets the same error as an unknown one.
    const Unit* u = t.size() == 3 ? FindUnit(t[2]) : var->unit;
    if (!u || !Compatible(*var->unit, *u)) return "ERR unknown unit\n";
    return "OK " + Fmt(Convert(var->value, *var->unit, *u)) + "\n";
  }
  if (c == "pause" && t.size() == 2) {
    SetPaused(t[1] == "1" || t[1] == "on");
    return "OK\n";
  }
  if (c == "sim" && t.size() == 2 && (t[1] == "start" || t[1] == "stop")) {
    SetSimRunning(t[1] == "start");
    return "OK\n";
  }
  if (c == "fullscreen" && t.size() == 2) {
    fullScreen = t[1] == "1" || t[1] == "on";
    return "OK\n";
  }
  if (c == "aircraft" && t.size() == 2) {
    aircraftPath = t[1];
    // The path is stored first because the event carries it to the subscribers.
    SystemEvent("AircraftLoaded", 0, &aircraftPath);
    return "OK\n";
  }
  if (c == "state") {
    return "OK running=" + std::to_string(simRunning) + " paused=" + std::to_string(paused) +
           " fullscreen=" + std::to_string(fullScreen) + " frozen=" + std::to_string(frozen) +
           " accepting=" + std::to_string(accepting) + " frames=" + std::to_string(frames) +
           " dispatched=" + std::to_string(framesDispatched) + "\n";
  }
  if (c == "writes") return List(writesLog);
  if (c == "events") return List(eventsLog);
  if (c == "lvar-writes") return List(lvarLog);
  if (c == "gps-writes") return List(gpsLog);
  if (c == "keys") return List(keyLog);
  if (c == "flightplans") return List(planLog);
  if (c == "clients") {
    std::vector<std::string> names;
    for (auto& s : sessions)
      if (s->open) names.push_back(s->name);
    return List(names);
  }
  if (c == "modules") {
    std::vector<std::string> m;
    // stopped is tested before started, so a module with both flags set is reported as stopped.
    for (auto& mod : modules)
      m.push_back(mod.path + "|" + (mod.stopped ? "stopped" : mod.started ? "started" : "not started"));
    return List(m);
  }
  if (c == "clear") {
    writesLog.clear();
    eventsLog.clear();
    lvarLog.clear();
    gpsLog.clear();
    keyLog.clear();
    planLog.clear();
    return "OK\n";
  }
  if (c == "lvar-set" && t.size() == 3 && ParseDouble(t[2], v)) {
    lvars[LvarId(t[1], true) - 1].second = v;
    return "OK\n";
  }
  if (c == "lvar-get" && t.size() == 2) {
    // A read must not create the variable, or a mistyped name would answer with 0 instead of an
    // error.
    int32_t id = LvarId(t[1], false);
    if (id < 1) return "ERR unknown variable\n";
    return "OK " + Fmt(lvars[id - 1].second) + "\n";
  }
  if (c == "gps-set" && t.size() == 3 && ParseDouble(t[2], v)) {
    gps[GpsId(t[1]) - 1].number = v;
    return "OK\n";
  }
  if (c == "gps-settext" && t.size() == 3) {
    gps[GpsId(t[1]) - 1].text = t[2];
    return "OK\n";
  }
  if (c == "gps-get" && t.size() == 2) {
    const GpsProp& g = gps[GpsId(t[1]) - 1];
    return "OK " + Fmt(g.number) + (g.text.empty() ? "" : " " + g.text) + "\n";
  }
  if (c == "freeze" && t.size() == 2) {
    frozen = t[1] == "1" || t[1] == "on";
    Wake();
    return "OK\n";
  }
  if (c == "running" && t.size() == 2) {
    SetAccepting(t[1] == "1" || t[1] == "on");
    return "OK\n";
  }
  if (c == "modules-stop") {
    // Only raises a flag, because modules are stopped on the simulator's thread; OK means
    // requested, not finished.
    stopModules = true;
    return "OK\n";
  }
  if (c == "quit") {
    quit = true;
    return "OK\n";
  }
  return "ERR unknown command\n";
}

}  // namespace simstandin
