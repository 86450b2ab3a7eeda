// The variable store: seeded with every variable the simulator knows, by
// name and unit.
#include "simulator_impl.h"

#include <set>

namespace simstandin {

namespace {

struct VarSeed {
  const char* name;
  const char* unit;
  double start;
};
const VarSeed kVarSeeds[] = {
#include "sim_variables.inc"
};
}  // namespace

void Simulator::Impl::SeedVariables() {
  for (const auto& s : kVarSeeds) {
    Var v;
    v.unit = FindUnit(s.unit);
    if (!v.unit) v.unit = FindUnit("number");
    v.value = v.start = s.start;
    vars[s.name] = v;
  }
  Var title;
  title.text = true;
  title.str = title.startStr = "Cessna Skyhawk 172SP Paint1";
  vars["TITLE"] = title;
  std::set<std::string> bases;
  for (auto& [k, v] : vars) bases.insert(k.substr(0, k.find(':')));
  baseNames.assign(bases.begin(), bases.end());
}

Var* Simulator::Impl::FindVar(const std::string& key) {
  auto it = vars.find(key);
  return it == vars.end() ? nullptr : &it->second;
}

// Sets a variable from a value given in `unitName` (its own unit when empty).
bool Simulator::Impl::SetVarIn(const std::string& key, double value, const char* unitName) {
  Var* v = FindVar(key);
  if (!v || v->text) return false;
  const Unit* u = unitName ? FindUnit(unitName) : v->unit;
  if (!u) return false;
  v->value = Convert(value, *u, *v->unit);
  return true;
}

double Simulator::Impl::GetVar(const std::string& key) {
  Var* v = FindVar(key);
  return v && !v->text ? v->value : 0;
}

}  // namespace simstandin
