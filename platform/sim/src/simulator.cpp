#include "simulator.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include "SimConnect.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "wire.h"

namespace simstandin {

std::atomic<bool> gTerminate{false};

namespace {

constexpr size_t kMaxControlLine = 4096;
constexpr DWORD kRecvVersion = 4;

struct VarSeed {
  const char* name;
  const char* unit;
  double start;
};
const VarSeed kVarSeeds[] = {
#include "sim_variables.inc"
};
const char* const kEventNames[] = {
#include "sim_event_names.inc"
};
const char* const kSystemEvents[] = {"1sec",        "4sec",          "6Hz",
                                     "AircraftLoaded", "Crashed",    "CrashReset",
                                     "FlightLoaded", "FlightSaved",  "FlightPlanActivated",
                                     "FlightPlanDeactivated", "Frame", "Pause",
                                     "Paused",      "PauseFrame",    "PositionChanged",
                                     "Sim",         "SimStart",      "SimStop",
                                     "Sound",       "Unpaused",      "View"};

std::string Upper(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out(s.substr(b, e - b));
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Fmt(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

struct Var {
  const Unit* unit = nullptr;
  double value = 0;
  double start = 0;
  bool text = false;
  std::string str, startStr;
};

struct Datum {
  std::string key;
  const Unit* unit = nullptr;  // null for text
  uint32_t type = SIMCONNECT_DATATYPE_FLOAT64;
  float eps = 0;
};

struct Request {
  uint32_t defineId = 0, period = 0, flags = 0, interval = 0, limit = 0;
  uint64_t counter = 0;
  uint32_t sentCount = 0;
  bool sent = false;
  std::vector<uint8_t> last;
  std::vector<double> lastVals;
};

struct Session {
  int fd = -1;
  std::string name;
  bool open = false;
  bool broken = false;
  std::map<uint32_t, std::vector<Datum>> defs;
  std::map<uint32_t, Request> reqs;
  std::map<uint32_t, std::string> events;  // client event id -> simulator event name
  std::map<uint32_t, std::string> subs;    // client event id -> system event name (upper case)
  std::vector<uint8_t> out;
};

struct ControlConn {
  int fd = -1;
  std::string in;
  bool broken = false;
};

struct Module {
  std::string path;
  void* handle = nullptr;
  void (*deinit)() = nullptr;
  bool started = false;
  bool stopped = false;
};

struct GpsProp {
  std::string name;
  double number = 0;
  std::string text;
};

size_t TypeSize(uint32_t type) {
  switch (type) {
    case SIMCONNECT_DATATYPE_INT32:
    case SIMCONNECT_DATATYPE_FLOAT32: return 4;
    case SIMCONNECT_DATATYPE_INT64:
    case SIMCONNECT_DATATYPE_FLOAT64: return 8;
    case SIMCONNECT_DATATYPE_STRING8: return 8;
    case SIMCONNECT_DATATYPE_STRING32: return 32;
    case SIMCONNECT_DATATYPE_STRING64: return 64;
    case SIMCONNECT_DATATYPE_STRING128: return 128;
    case SIMCONNECT_DATATYPE_STRING256: return 256;
    case SIMCONNECT_DATATYPE_STRING260: return 260;
    default: return 0;  // STRINGV: variable
  }
}
bool IsTextType(uint32_t t) { return t >= SIMCONNECT_DATATYPE_STRING8 && t <= SIMCONNECT_DATATYPE_STRINGV; }

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string t;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') t += line[i++];
      ++i;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) t += line[i++];
    }
    out.push_back(t);
  }
  return out;
}

bool ParseDouble(const std::string& s, double& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == 0 && errno == 0;
}

bool SendAll(int fd, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  while (n > 0) {
    ssize_t k = ::send(fd, b, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    b += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

int Listen(const std::string& path, int type) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) return -1;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  ::chmod(path.c_str(), 0600);
  return fd;
}

}  // namespace

struct Simulator::Impl {
  Options opt;
  std::mutex mu;
  std::map<std::string, Var> vars;
  std::vector<std::string> baseNames;  // aircraft variable ids (1-based)
  std::vector<std::pair<std::string, double>> lvars;
  std::vector<GpsProp> gps;
  bool gpsRegistered = true;

  std::vector<std::string> writesLog, eventsLog, lvarLog, gpsLog, keyLog, planLog;

  bool simRunning = false, simStartDone = false, paused = false, fullScreen = false;
  bool frozen = false, accepting = true;
  std::string aircraftPath = "SimObjects\\Airplanes\\C172\\Cessna172SP.air";
  std::string flightPlan;
  uint64_t frames = 0;
  uint64_t framesDispatched = 0;  // frames whose messages the modules have handled
  std::atomic<bool> quit{false};
  std::atomic<bool> stopModules{false};

  int listenFd = -1, controlFd = -1;
  int wakePipe[2] = {-1, -1};
  std::vector<std::unique_ptr<Session>> sessions;
  std::vector<std::unique_ptr<ControlConn>> controls;
  std::vector<Module> modules;
  std::thread server;
  std::atomic<bool> serverStop{false};

  // ---- variables -------------------------------------------------------
  void SeedVariables() {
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

  Var* FindVar(const std::string& key) {
    auto it = vars.find(key);
    return it == vars.end() ? nullptr : &it->second;
  }

  // Sets a variable from a value given in `unitName` (its own unit when empty).
  bool SetVarIn(const std::string& key, double value, const char* unitName = nullptr) {
    Var* v = FindVar(key);
    if (!v || v->text) return false;
    const Unit* u = unitName ? FindUnit(unitName) : v->unit;
    if (!u) return false;
    v->value = Convert(value, *u, *v->unit);
    return true;
  }
  double GetVar(const std::string& key) {
    Var* v = FindVar(key);
    return v && !v->text ? v->value : 0;
  }

  // ---- output ----------------------------------------------------------
  void Append(Session& s, const void* rec, size_t n) {
    const auto* b = static_cast<const uint8_t*>(rec);
    if (s.out.size() + n > simwire::kMaxPacket) Flush(s);
    s.out.insert(s.out.end(), b, b + n);
  }
  void Flush(Session& s) {
    if (s.out.empty() || s.broken) {
      s.out.clear();
      return;
    }
    ssize_t k;
    do {
      k = ::send(s.fd, s.out.data(), s.out.size(), MSG_NOSIGNAL);
    } while (k < 0 && errno == EINTR);
    if (k != static_cast<ssize_t>(s.out.size())) s.broken = true;  // gone or not reading
    s.out.clear();
  }
  void SendException(Session& s, uint32_t code, uint32_t sendId, uint32_t index) {
    SIMCONNECT_RECV_EXCEPTION e{};
    e.dwSize = sizeof e;
    e.dwVersion = kRecvVersion;
    e.dwID = SIMCONNECT_RECV_ID_EXCEPTION;
    e.dwException = code;
    e.dwSendID = sendId;
    e.dwIndex = index;
    Append(s, &e, sizeof e);
    if (opt.verbose) std::printf("exception %u to %s (send id %u, index %u)\n", code, s.name.c_str(), sendId, index);
  }
  void SendEvent(Session& s, uint32_t eventId, uint32_t data) {
    SIMCONNECT_RECV_EVENT e{};
    e.dwSize = sizeof e;
    e.dwVersion = kRecvVersion;
    e.dwID = SIMCONNECT_RECV_ID_EVENT;
    e.uGroupID = SIMCONNECT_UNUSED;
    e.uEventID = eventId;
    e.dwData = data;
    Append(s, &e, sizeof e);
  }
  // Sends a system event to its subscribers; events about a file carry its
  // name (receive id EVENT_FILENAME).
  void SystemEvent(const std::string& name, uint32_t data, const std::string* file = nullptr) {
    std::string key = Upper(name);
    for (auto& s : sessions) {
      if (!s->open) continue;
      for (auto& [id, sub] : s->subs) {
        if (sub != key) continue;
        if (!file) {
          SendEvent(*s, id, data);
          continue;
        }
        SIMCONNECT_RECV_EVENT_FILENAME e{};
        e.dwSize = sizeof e;
        e.dwVersion = kRecvVersion;
        e.dwID = SIMCONNECT_RECV_ID_EVENT_FILENAME;
        e.uGroupID = SIMCONNECT_UNUSED;
        e.uEventID = id;
        e.dwData = data;
        std::snprintf(e.szFileName, sizeof e.szFileName, "%s", file->c_str());
        Append(*s, &e, sizeof e);
      }
      Flush(*s);
    }
  }
  void SetSimRunning(bool on) {
    if (simRunning == on) return;
    simRunning = on;
    SystemEvent(on ? "SimStart" : "SimStop", 0);
    SystemEvent("Sim", on ? 1 : 0);
  }
  void SetPaused(bool on) {
    if (paused == on) return;
    paused = on;
    SystemEvent("Pause", on ? 1 : 0);
    SystemEvent(on ? "Paused" : "Unpaused", 0);
  }

  // ---- data ------------------------------------------------------------
  // Builds the data block of a definition; false when a datum went missing.
  void BuildData(const std::vector<Datum>& defs, std::vector<uint8_t>& out, std::vector<double>& vals) {
    out.clear();
    vals.clear();
    for (const auto& d : defs) {
      Var* v = FindVar(d.key);
      double x = 0;
      std::string text;
      if (v && v->text) text = v->str;
      else if (v) x = d.unit ? Convert(v->value, *v->unit, *d.unit) : v->value;
      if (!v || !v->text) text = Fmt(x);
      vals.push_back(x);
      size_t n = out.size();
      switch (d.type) {
        case SIMCONNECT_DATATYPE_INT32: out.resize(n + 4); plat::StoreLE<int32_t>(&out[n], plat::TruncToInt32(x)); break;
        case SIMCONNECT_DATATYPE_INT64: out.resize(n + 8); plat::StoreLE<int64_t>(&out[n], plat::TruncToInt64(x)); break;
        case SIMCONNECT_DATATYPE_FLOAT32: out.resize(n + 4); plat::StoreLE<float>(&out[n], static_cast<float>(x)); break;
        case SIMCONNECT_DATATYPE_FLOAT64: out.resize(n + 8); plat::StoreLE<double>(&out[n], x); break;
        case SIMCONNECT_DATATYPE_STRINGV: {
          size_t len = text.size() + 1;
          size_t padded = (len + 3) / 4 * 4;
          out.resize(n + padded, 0);
          std::memcpy(&out[n], text.c_str(), text.size());
          break;
        }
        default: {
          size_t sz = TypeSize(d.type);
          out.resize(n + sz, 0);
          std::memcpy(&out[n], text.data(), std::min(text.size(), sz - 1));
        }
      }
    }
  }

  void SendData(Session& s, uint32_t recvId, uint32_t requestId, uint32_t defineId, const std::vector<uint8_t>& data,
                size_t defineCount) {
    std::vector<uint8_t> rec(40 + std::max<size_t>(data.size(), 4), 0);
    SIMCONNECT_RECV_SIMOBJECT_DATA h{};
    h.dwSize = static_cast<DWORD>(rec.size());
    h.dwVersion = kRecvVersion;
    h.dwID = recvId;
    h.dwRequestID = requestId;
    h.dwObjectID = SIMCONNECT_OBJECT_ID_USER;
    h.dwDefineID = defineId;
    h.dwFlags = 0;
    h.dwentrynumber = 1;
    h.dwoutof = 1;
    h.dwDefineCount = static_cast<DWORD>(defineCount);
    std::memcpy(rec.data(), &h, 40);
    if (!data.empty()) std::memcpy(rec.data() + 40, data.data(), data.size());
    Append(s, rec.data(), rec.size());
  }

  void ServeRequests(Session& s) {
    std::vector<uint8_t> data;
    std::vector<double> vals;
    for (auto it = s.reqs.begin(); it != s.reqs.end();) {
      Request& r = it->second;
      uint32_t requestId = it->first;
      auto def = s.defs.find(r.defineId);
      if (r.period == SIMCONNECT_PERIOD_NEVER || def == s.defs.end()) {
        it = s.reqs.erase(it);
        continue;
      }
      uint64_t tick = r.counter++;
      bool due = true;
      const uint32_t framesPerSecond = opt.frameRate;
      if (r.period == SIMCONNECT_PERIOD_SECOND) due = tick % framesPerSecond == 0;
      if (due && r.interval) due = (tick / (r.period == SIMCONNECT_PERIOD_SECOND ? framesPerSecond : 1)) %
                                       (uint64_t{r.interval} + 1) == 0;
      if (!due) {
        ++it;
        continue;
      }
      BuildData(def->second, data, vals);
      bool send = true;
      if ((r.flags & SIMCONNECT_DATA_REQUEST_FLAG_CHANGED) && r.sent) {
        send = false;
        for (size_t i = 0; i < def->second.size() && !send; ++i) {
          const Datum& d = def->second[i];
          if (IsTextType(d.type)) continue;
          if (std::fabs(vals[i] - r.lastVals[i]) > d.eps || (vals[i] != r.lastVals[i] && d.eps == 0)) send = true;
        }
        if (!send && data != r.last) {
          for (const auto& d : def->second)
            if (IsTextType(d.type)) send = true;
        }
      }
      if (send) {
        SendData(s, SIMCONNECT_RECV_ID_SIMOBJECT_DATA, requestId, r.defineId, data, def->second.size());
        r.sent = true;
        r.last = data;
        r.lastVals = vals;
        ++r.sentCount;
      }
      if ((send && r.period == SIMCONNECT_PERIOD_ONCE) || (r.limit && r.sentCount >= r.limit)) it = s.reqs.erase(it);
      else ++it;
    }
  }

  // ---- events ----------------------------------------------------------
  void Toggle(const char* key) { SetVarIn(key, GetVar(key) != 0 ? 0 : 1); }
  void Swap(const char* a, const char* b) {
    double x = GetVar(a);
    SetVarIn(a, GetVar(b));
    SetVarIn(b, x);
  }
  static double Bcd(uint32_t v) {
    double r = 0;
    for (int shift = 12; shift >= 0; shift -= 4) r = r * 10 + ((v >> shift) & 0xF);
    return r;
  }
  void Magnetos(int pos) {
    SetVarIn("RECIP ENG LEFT MAGNETO:1", pos == 2 || pos >= 3);
    SetVarIn("RECIP ENG RIGHT MAGNETO:1", pos == 1 || pos >= 3);
    SetVarIn("GENERAL ENG STARTER:1", pos == 4);
  }
  void Flaps(int n) {
    n = std::clamp(n, 0, 4);
    SetVarIn("FLAPS HANDLE INDEX", n);
    SetVarIn("FLAPS HANDLE PERCENT", n / 4.0, "percent over 100");
    SetVarIn("TRAILING EDGE FLAPS LEFT PERCENT", n / 4.0, "percent over 100");
  }
  void Gear(double pct) {
    for (const char* k : {"GEAR CENTER POSITION", "GEAR LEFT POSITION", "GEAR RIGHT POSITION"}) SetVarIn(k, pct, "percent");
  }
  void ResetVariables() {
    for (auto& [k, v] : vars) {
      v.value = v.start;
      v.str = v.startStr;
    }
  }

  // Applies a simulator event to the variables it drives.
  void ApplyEvent(const std::string& ev, uint32_t data) {
    const int32_t d = static_cast<int32_t>(data);
    struct Simple {
      const char* event;
      char kind;  // t toggle, s set to data != 0, 1 on, 0 off, v set to data, + add arg, - sub arg
      const char* var;
      double arg;
    };
    static const Simple kSimple[] = {
        {"TOGGLE_MASTER_ALTERNATOR", 't', "GENERAL ENG MASTER ALTERNATOR:1", 0},
        {"TOGGLE_MASTER_BATTERY", 't', "ELECTRICAL MASTER BATTERY", 0},
        {"TOGGLE_BEACON_LIGHTS", 't', "LIGHT BEACON", 0},
        {"TOGGLE_TAXI_LIGHTS", 't', "LIGHT TAXI", 0},
        {"TOGGLE_NAV_LIGHTS", 't', "LIGHT NAV", 0},
        {"TOGGLE_CABIN_LIGHTS", 't', "LIGHT CABIN", 0},
        {"LANDING_LIGHTS_TOGGLE", 't', "LIGHT LANDING", 0},
        {"STROBES_TOGGLE", 't', "LIGHT STROBE", 0},
        {"FUEL_PUMP", 't', "GENERAL ENG FUEL PUMP SWITCH:1", 0},
        {"TOGGLE_ELECT_FUEL_PUMP1", 't', "GENERAL ENG FUEL PUMP SWITCH:1", 0},
        {"TOGGLE_ELECT_FUEL_PUMP2", 't', "GENERAL ENG FUEL PUMP SWITCH:2", 0},
        {"PITOT_HEAT_TOGGLE", 't', "PITOT HEAT", 0},
        {"TOGGLE_ALTERNATE_STATIC", 't', "ALTERNATE STATIC SOURCE OPEN", 0},
        {"TOGGLE_ALTERNATOR1", 't', "GENERAL ENG GENERATOR SWITCH:1", 0},
        {"TOGGLE_ALTERNATOR2", 't', "GENERAL ENG GENERATOR SWITCH:2", 0},
        {"TOGGLE_AVIONICS_MASTER", 't', "AVIONICS MASTER SWITCH", 0},
        {"PARKING_BRAKES", 't', "BRAKE PARKING POSITION", 0},
        {"TOGGLE_PROPELLER_SYNC", 't', "PROP SYNC ACTIVE:1", 0},
        {"TOGGLE_FLIGHT_DIRECTOR", 't', "AUTOPILOT FLIGHT DIRECTOR ACTIVE", 0},
        {"TOGGLE_GPS_DRIVES_NAV1", 't', "GPS DRIVES NAV1", 0},
        {"COM_RECEIVE_ALL_TOGGLE", 't', "COM RECIEVE ALL", 0},
        {"MARKER_SOUND_TOGGLE", 't', "MARKER SOUND", 0},
        {"RADIO_DME1_IDENT_TOGGLE", 't', "DME SOUND", 0},
        {"RADIO_VOR1_IDENT_TOGGLE", 't', "NAV SOUND:1", 0},
        {"RADIO_VOR2_IDENT_TOGGLE", 't', "NAV SOUND:2", 0},
        {"AP_MASTER", 't', "AUTOPILOT MASTER", 0},
        {"AP_HDG_HOLD", 't', "AUTOPILOT HEADING LOCK", 0},
        {"AP_ALT_HOLD", 't', "AUTOPILOT ALTITUDE LOCK", 0},
        {"AP_APR_HOLD", 't', "AUTOPILOT APPROACH HOLD", 0},
        {"AP_ATT_HOLD", 't', "AUTOPILOT ATTITUDE HOLD", 0},
        {"AP_NAV1_HOLD", 't', "AUTOPILOT NAV1 LOCK", 0},
        {"AP_BC_HOLD", 't', "AUTOPILOT BACKCOURSE HOLD", 0},
        {"AVIONICS_MASTER_SET", 's', "AVIONICS MASTER SWITCH", 0},
        {"LANDING_LIGHTS_SET", 's', "LIGHT LANDING", 0},
        {"STROBES_SET", 's', "LIGHT STROBE", 0},
        {"PITOT_HEAT_SET", 's', "PITOT HEAT", 0},
        {"COM_RECEIVE_ALL_SET", 's', "COM RECIEVE ALL", 0},
        {"YAW_DAMPER_SET", 's', "AUTOPILOT YAW DAMPER", 0},
        {"RADIO_DME1_IDENT_SET", 's', "DME SOUND", 0},
        {"RADIO_VOR1_IDENT_SET", 's', "NAV SOUND:1", 0},
        {"RADIO_VOR2_IDENT_SET", 's', "NAV SOUND:2", 0},
        {"RADIO_ADF_IDENT_SET", 's', "ADF SOUND:1", 0},
        {"RADIO_ADF2_IDENT_SET", 's', "ADF SOUND:2", 0},
        {"COM1_TRANSMIT_SELECT", 's', "COM TRANSMIT:1", 0},
        {"COM2_TRANSMIT_SELECT", 's', "COM TRANSMIT:2", 0},
        {"AUTOPILOT_ON", '1', "AUTOPILOT MASTER", 0},
        {"AUTOPILOT_OFF", '0', "AUTOPILOT MASTER", 0},
        {"AP_HDG_HOLD_ON", '1', "AUTOPILOT HEADING LOCK", 0},
        {"AP_HDG_HOLD_OFF", '0', "AUTOPILOT HEADING LOCK", 0},
        {"AP_PANEL_HEADING_ON", '1', "AUTOPILOT HEADING LOCK", 0},
        {"AP_PANEL_HEADING_OFF", '0', "AUTOPILOT HEADING LOCK", 0},
        {"AP_ALT_HOLD_ON", '1', "AUTOPILOT ALTITUDE LOCK", 0},
        {"AP_ALT_HOLD_OFF", '0', "AUTOPILOT ALTITUDE LOCK", 0},
        {"AP_PANEL_ALTITUDE_ON", '1', "AUTOPILOT ALTITUDE LOCK", 0},
        {"AP_PANEL_ALTITUDE_OFF", '0', "AUTOPILOT ALTITUDE LOCK", 0},
        {"AP_ATT_HOLD_ON", '1', "AUTOPILOT ATTITUDE HOLD", 0},
        {"AP_ATT_HOLD_OFF", '0', "AUTOPILOT ATTITUDE HOLD", 0},
        {"AP_APR_HOLD_ON", '1', "AUTOPILOT APPROACH HOLD", 0},
        {"AP_APR_HOLD_OFF", '0', "AUTOPILOT APPROACH HOLD", 0},
        {"AP_BC_HOLD_ON", '1', "AUTOPILOT BACKCOURSE HOLD", 0},
        {"AP_BC_HOLD_OFF", '0', "AUTOPILOT BACKCOURSE HOLD", 0},
        {"AP_NAV1_HOLD_ON", '1', "AUTOPILOT NAV1 LOCK", 0},
        {"AP_NAV1_HOLD_OFF", '0', "AUTOPILOT NAV1 LOCK", 0},
        {"AP_WING_LEVELER_ON", '1', "AUTOPILOT WING LEVELER", 0},
        {"AP_WING_LEVELER_OFF", '0', "AUTOPILOT WING LEVELER", 0},
        {"AP_AIRSPEED_ON", '1', "AUTOPILOT AIRSPEED HOLD", 0},
        {"AP_AIRSPEED_OFF", '0', "AUTOPILOT AIRSPEED HOLD", 0},
        {"AP_MACH_ON", '1', "AUTOPILOT MACH HOLD", 0},
        {"AP_MACH_OFF", '0', "AUTOPILOT MACH HOLD", 0},
        {"RADIO_VOR1_IDENT_ENABLE", '1', "NAV SOUND:1", 0},
        {"RADIO_VOR1_IDENT_DISABLE", '0', "NAV SOUND:1", 0},
        {"RADIO_VOR2_IDENT_ENABLE", '1', "NAV SOUND:2", 0},
        {"RADIO_VOR2_IDENT_DISABLE", '0', "NAV SOUND:2", 0},
        {"RADIO_DME1_IDENT_ENABLE", '1', "DME SOUND", 0},
        {"RADIO_DME1_IDENT_DISABLE", '0', "DME SOUND", 0},
        {"RADIO_ADF_IDENT_ENABLE", '1', "ADF SOUND:1", 0},
        {"RADIO_ADF_IDENT_DISABLE", '0', "ADF SOUND:1", 0},
        {"HEADING_BUG_SET", 'v', "AUTOPILOT HEADING LOCK DIR", 0},
        {"VOR1_SET", 'v', "NAV OBS:1", 0},
        {"VOR2_SET", 'v', "NAV OBS:2", 0},
        {"AP_ALT_VAR_SET_ENGLISH", 'v', "AUTOPILOT ALTITUDE LOCK VAR", 0},
        {"AP_VS_VAR_SET_ENGLISH", 'v', "AUTOPILOT VERTICAL HOLD VAR", 0},
        {"AP_SPD_VAR_SET", 'v', "AUTOPILOT AIRSPEED HOLD VAR", 0},
        {"FUEL_SELECTOR_SET", 'v', "RECIP ENG FUEL TANK SELECTOR:1", 0},
        {"XPNDR_SET", 'v', "TRANSPONDER CODE:1", 0},
        {"COM1_RADIO_HZ_SET", 'v', "COM ACTIVE FREQUENCY:1", 0},
        {"COM2_RADIO_HZ_SET", 'v', "COM ACTIVE FREQUENCY:2", 0},
        {"COM1_STBY_RADIO_HZ_SET", 'v', "COM STANDBY FREQUENCY:1", 0},
        {"COM2_STBY_RADIO_HZ_SET", 'v', "COM STANDBY FREQUENCY:2", 0},
        {"HEADING_GYRO_SET", 'v', "PLANE HEADING DEGREES GYRO", 0},
        {"HEADING_BUG_INC", '+', "AUTOPILOT HEADING LOCK DIR", 1},
        {"HEADING_BUG_DEC", '-', "AUTOPILOT HEADING LOCK DIR", 1},
        {"VOR1_OBI_INC", '+', "NAV OBS:1", 1},
        {"VOR1_OBI_DEC", '-', "NAV OBS:1", 1},
        {"VOR2_OBI_INC", '+', "NAV OBS:2", 1},
        {"VOR2_OBI_DEC", '-', "NAV OBS:2", 1},
        {"AP_ALT_VAR_INC", '+', "AUTOPILOT ALTITUDE LOCK VAR", 100},
        {"AP_ALT_VAR_DEC", '-', "AUTOPILOT ALTITUDE LOCK VAR", 100},
        {"AP_VS_VAR_INC", '+', "AUTOPILOT VERTICAL HOLD VAR", 100},
        {"AP_VS_VAR_DEC", '-', "AUTOPILOT VERTICAL HOLD VAR", 100},
        {"AP_SPD_VAR_INC", '+', "AUTOPILOT AIRSPEED HOLD VAR", 1},
        {"AP_SPD_VAR_DEC", '-', "AUTOPILOT AIRSPEED HOLD VAR", 1},
        {"ELEV_TRIM_UP", '+', "ELEVATOR TRIM PCT", 1},
        {"ELEV_TRIM_DN", '-', "ELEVATOR TRIM PCT", 1},
        {"ADF_CARD_INC", '+', "ADF CARD", 1},
        {"ADF_CARD_DEC", '-', "ADF CARD", 1},
        {"ADF_CARD_SET", 'v', "ADF CARD", 0},
    };
    for (const auto& e : kSimple) {
      if (ev != e.event) continue;
      switch (e.kind) {
        case 't': Toggle(e.var); break;
        case 's': SetVarIn(e.var, d != 0); break;
        case '1': SetVarIn(e.var, 1); break;
        case '0': SetVarIn(e.var, 0); break;
        case 'v': SetVarIn(e.var, d); break;
        case '+': SetVarIn(e.var, GetVar(e.var) + e.arg); break;
        case '-': SetVarIn(e.var, GetVar(e.var) - e.arg); break;
      }
      if (ev == "COM1_TRANSMIT_SELECT" || ev == "COM2_TRANSMIT_SELECT") {
        SetVarIn("COM TRANSMIT:1", ev == "COM1_TRANSMIT_SELECT");
        SetVarIn("COM TRANSMIT:2", ev == "COM2_TRANSMIT_SELECT");
      }
      return;
    }
    const double centered = (d + 16383.0) / 32766.0;  // -16383..16383 -> 0..1
    if (ev == "AXIS_THROTTLE1_SET") SetVarIn("GENERAL ENG THROTTLE LEVER POSITION:1", centered, "percent over 100");
    else if (ev == "AXIS_THROTTLE2_SET") SetVarIn("GENERAL ENG THROTTLE LEVER POSITION:2", centered, "percent over 100");
    else if (ev == "AXIS_MIXTURE1_SET") SetVarIn("GENERAL ENG MIXTURE LEVER POSITION:1", centered, "percent over 100");
    else if (ev == "AXIS_MIXTURE2_SET") SetVarIn("GENERAL ENG MIXTURE LEVER POSITION:2", centered, "percent over 100");
    else if (ev == "AXIS_LEFT_BRAKE_SET") SetVarIn("BRAKE LEFT POSITION", centered * 16384, "position");
    else if (ev == "AXIS_RIGHT_BRAKE_SET") SetVarIn("BRAKE RIGHT POSITION", centered * 16384, "position");
    else if (ev == "AXIS_ELEVATOR_SET") SetVarIn("YOKE Y POSITION", -d, "position");
    else if (ev == "AXIS_AILERONS_SET") SetVarIn("YOKE X POSITION", -d, "position");
    else if (ev == "AXIS_RUDDER_SET") SetVarIn("RUDDER POSITION", -d, "position");
    else if (ev == "AXIS_ELEV_TRIM_SET") SetVarIn("ELEVATOR TRIM PCT", -d / 16383.0 * 100, "percent");
    else if (ev == "COWLFLAP1_SET") SetVarIn("RECIP ENG COWL FLAP POSITION:1", d / 16383.0 * 100, "percent");
    else if (ev == "COWLFLAP2_SET") SetVarIn("RECIP ENG COWL FLAP POSITION:2", d / 16383.0 * 100, "percent");
    else if (ev == "PROP_PITCH_SET") SetVarIn("GENERAL ENG PROPELLER LEVER POSITION:1", d / 16383.0 * 100, "percent");
    else if (ev == "COM_RADIO_SET") SetVarIn("COM ACTIVE FREQUENCY:1", (100 + Bcd(data) / 100) * 1e6);
    else if (ev == "COM2_RADIO_SET") SetVarIn("COM ACTIVE FREQUENCY:2", (100 + Bcd(data) / 100) * 1e6);
    else if (ev == "COM_STBY_RADIO_SET") SetVarIn("COM STANDBY FREQUENCY:1", (100 + Bcd(data) / 100) * 1e6);
    else if (ev == "COM2_STBY_RADIO_SET") SetVarIn("COM STANDBY FREQUENCY:2", (100 + Bcd(data) / 100) * 1e6);
    else if (ev == "NAV1_RADIO_SET") SetVarIn("NAV ACTIVE FREQUENCY:1", (100 + Bcd(data) / 100) * 1e6);
    else if (ev == "NAV2_RADIO_SET") SetVarIn("NAV ACTIVE FREQUENCY:2", (100 + Bcd(data) / 100) * 1e6);
    else if (ev == "NAV1_STBY_SET") SetVarIn("NAV STANDBY FREQUENCY:1", (100 + Bcd(data) / 100) * 1e6);
    else if (ev == "NAV2_STBY_SET") SetVarIn("NAV STANDBY FREQUENCY:2", (100 + Bcd(data) / 100) * 1e6);
    else if (ev == "COM_STBY_RADIO_SWAP") Swap("COM ACTIVE FREQUENCY:1", "COM STANDBY FREQUENCY:1");
    else if (ev == "COM2_RADIO_SWAP") Swap("COM ACTIVE FREQUENCY:2", "COM STANDBY FREQUENCY:2");
    else if (ev == "NAV1_RADIO_SWAP") Swap("NAV ACTIVE FREQUENCY:1", "NAV STANDBY FREQUENCY:1");
    else if (ev == "NAV2_RADIO_SWAP") Swap("NAV ACTIVE FREQUENCY:2", "NAV STANDBY FREQUENCY:2");
    else if (ev == "ADF1_RADIO_SWAP") Swap("ADF ACTIVE FREQUENCY:1", "ADF STANDBY FREQUENCY:1");
    else if (ev == "KOHLSMAN_SET") {
      SetVarIn("KOHLSMAN SETTING MB", d / 16.0, "millibars");
      SetVarIn("KOHLSMAN SETTING HG", d / 16.0, "millibars");
    } else if (ev == "KOHLSMAN_INC" || ev == "KOHLSMAN_DEC") {
      double mb = GetVar("KOHLSMAN SETTING MB") + (ev == "KOHLSMAN_INC" ? 1 : -1);
      SetVarIn("KOHLSMAN SETTING MB", mb, "millibars");
      SetVarIn("KOHLSMAN SETTING HG", mb, "millibars");
    } else if (ev == "MAGNETO_OFF") Magnetos(0);
    else if (ev == "MAGNETO_RIGHT") Magnetos(1);
    else if (ev == "MAGNETO_LEFT") Magnetos(2);
    else if (ev == "MAGNETO_BOTH") Magnetos(3);
    else if (ev == "MAGNETO_START") Magnetos(4);
    else if (ev == "MAGNETO1_SET") Magnetos(std::clamp(d, 0, 4));
    else if (ev == "FLAPS_UP") Flaps(0);
    else if (ev == "FLAPS_1") Flaps(1);
    else if (ev == "FLAPS_2") Flaps(2);
    else if (ev == "FLAPS_3") Flaps(3);
    else if (ev == "FLAPS_DOWN") Flaps(4);
    else if (ev == "FLAPS_INCR") Flaps(static_cast<int>(GetVar("FLAPS HANDLE INDEX")) + 1);
    else if (ev == "FLAPS_DECR") Flaps(static_cast<int>(GetVar("FLAPS HANDLE INDEX")) - 1);
    else if (ev == "GEAR_UP") Gear(0);
    else if (ev == "GEAR_DOWN") Gear(100);
    else if (ev == "GEAR_TOGGLE") Gear(GetVar("GEAR CENTER POSITION") > 50 ? 0 : 100);
    else if (ev == "PAUSE_SET") SetPaused(d != 0);
    else if (ev == "SITUATION_RESET") ResetVariables();
    else if (ev == "ENGINE_AUTO_START") {
      Magnetos(3);
      SetVarIn("GENERAL ENG MIXTURE LEVER POSITION:1", 1);
      SetVarIn("GENERAL ENG RPM:1", 800);
    } else if (ev == "ENGINE_AUTO_SHUTDOWN") {
      Magnetos(0);
      SetVarIn("GENERAL ENG RPM:1", 0);
    }
  }

  // ---- client messages -------------------------------------------------
  void HandleMessage(Session& s, const uint8_t* p, size_t n) {
    simwire::Reader r(p, n);
    uint32_t op = r.U32();
    uint32_t sendId = r.U32();
    if (!r.ok()) return;
    if (op != simwire::kOpOpen && !s.open) {
      SendException(s, SIMCONNECT_EXCEPTION_UNOPENED, sendId, 0);
      return;
    }
    switch (op) {
      case simwire::kOpOpen: {
        std::string name = r.Text(simwire::kMaxName);
        if (!r.ok() || s.open) return;
        s.name = name;
        s.open = true;
        SIMCONNECT_RECV_OPEN o{};
        o.dwSize = sizeof o;
        o.dwVersion = kRecvVersion;
        o.dwID = SIMCONNECT_RECV_ID_OPEN;
        std::snprintf(o.szApplicationName, sizeof o.szApplicationName, "%s", "Lockheed Martin Prepar3D v3");
        o.dwApplicationVersionMajor = 3;
        o.dwApplicationVersionMinor = 4;
        o.dwApplicationBuildMajor = 22;
        o.dwApplicationBuildMinor = 19868;
        o.dwSimConnectVersionMajor = 3;
        o.dwSimConnectVersionMinor = 4;
        o.dwSimConnectBuildMajor = 0;
        o.dwSimConnectBuildMinor = 0;
        Append(s, &o, sizeof o);
        if (opt.verbose) std::printf("client \"%s\" connected\n", name.c_str());
        break;
      }
      case simwire::kOpSubscribeSystemEvent: {
        uint32_t id = r.U32();
        std::string name = Upper(r.Text(simwire::kMaxName));
        if (!r.ok()) return;
        bool known = false;
        for (const char* e : kSystemEvents) known = known || Upper(e) == name;
        if (!known) {
          SendException(s, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, sendId, 2);
          return;
        }
        s.subs[id] = name;
        // Like the simulator, these two answer the current state at once.
        if (name == "SIM") SendEvent(s, id, simRunning ? 1 : 0);
        if (name == "PAUSE") SendEvent(s, id, paused ? 1 : 0);
        break;
      }
      case simwire::kOpUnsubscribeSystemEvent: {
        uint32_t id = r.U32();
        if (r.ok()) s.subs.erase(id);
        break;
      }
      case simwire::kOpAddToDataDefinition: {
        uint32_t defineId = r.U32();
        std::string name = Upper(r.Text(simwire::kMaxName));
        uint32_t hasUnit = r.U32();
        std::string unitName = r.Text(simwire::kMaxName);
        uint32_t type = r.U32();
        float eps = r.F32();
        r.U32();  // datum id
        if (!r.ok()) return;
        Var* v = FindVar(name);
        if (!v) {
          SendException(s, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, sendId, 2);
          return;
        }
        if (type == SIMCONNECT_DATATYPE_INVALID || type > SIMCONNECT_DATATYPE_STRINGV || (v->text && !IsTextType(type))) {
          SendException(s, SIMCONNECT_EXCEPTION_INVALID_DATA_TYPE, sendId, 4);
          return;
        }
        Datum d;
        d.key = name;
        d.type = type;
        d.eps = std::fabs(eps);
        if (!v->text) {
          d.unit = hasUnit && !unitName.empty() ? FindUnit(unitName) : v->unit;
          if (!d.unit || !Compatible(*v->unit, *d.unit)) {
            SendException(s, SIMCONNECT_EXCEPTION_INVALID_UNIT, sendId, 3);
            return;
          }
        }
        s.defs[defineId].push_back(d);
        break;
      }
      case simwire::kOpClearDataDefinition: {
        uint32_t defineId = r.U32();
        if (r.ok()) s.defs.erase(defineId);
        break;
      }
      case simwire::kOpRequestDataOnSimObject: {
        Request q;
        uint32_t requestId = r.U32();
        q.defineId = r.U32();
        uint32_t objectId = r.U32();
        q.period = r.U32();
        q.flags = r.U32();
        r.U32();  // origin
        q.interval = r.U32();
        q.limit = r.U32();
        if (!r.ok()) return;
        if (!s.defs.count(q.defineId)) {
          SendException(s, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, sendId, 2);
          return;
        }
        if (objectId != SIMCONNECT_OBJECT_ID_USER) {
          SendException(s, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, sendId, 3);
          return;
        }
        if (q.period > SIMCONNECT_PERIOD_SECOND) {
          SendException(s, SIMCONNECT_EXCEPTION_INVALID_ENUM, sendId, 4);
          return;
        }
        s.reqs[requestId] = q;
        break;
      }
      case simwire::kOpRequestDataOnSimObjectType: {
        uint32_t requestId = r.U32();
        uint32_t defineId = r.U32();
        r.U32();  // radius
        uint32_t type = r.U32();
        if (!r.ok()) return;
        auto def = s.defs.find(defineId);
        if (def == s.defs.end()) {
          SendException(s, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, sendId, 2);
          return;
        }
        if (type > SIMCONNECT_SIMOBJECT_TYPE_GROUND) {
          SendException(s, SIMCONNECT_EXCEPTION_INVALID_ENUM, sendId, 4);
          return;
        }
        std::vector<uint8_t> data;
        std::vector<double> vals;
        BuildData(def->second, data, vals);
        SendData(s, SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE, requestId, defineId, data, def->second.size());
        break;
      }
      case simwire::kOpRequestSystemState: {
        uint32_t requestId = r.U32();
        std::string name = Upper(r.Text(simwire::kMaxName));
        if (!r.ok()) return;
        SIMCONNECT_RECV_SYSTEM_STATE st{};
        st.dwSize = sizeof st;
        st.dwVersion = kRecvVersion;
        st.dwID = SIMCONNECT_RECV_ID_SYSTEM_STATE;
        st.dwRequestID = requestId;
        std::string text;
        if (name == "FULLSCREENMODE") st.dwInteger = fullScreen;
        else if (name == "AIRCRAFTLOADED") text = aircraftPath;
        else if (name == "FLIGHTLOADED") text = "Flights\\Default.fxml";
        else if (name == "FLIGHTPLAN") text = flightPlan;
        else if (name == "SIM") st.dwInteger = simRunning;
        else if (name == "DIALOGMODE") st.dwInteger = 0;
        else {
          SendException(s, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, sendId, 2);
          return;
        }
        std::snprintf(st.szString, sizeof st.szString, "%s", text.c_str());
        Append(s, &st, sizeof st);
        break;
      }
      case simwire::kOpMapClientEvent: {
        uint32_t id = r.U32();
        std::string name = Upper(r.Text(simwire::kMaxName));
        if (!r.ok()) return;
        bool known = false;
        for (const char* e : kEventNames) known = known || name == e;
        if (!known) {
          SendException(s, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, sendId, 2);
          return;
        }
        if (s.events.count(id)) {
          SendException(s, SIMCONNECT_EXCEPTION_EVENT_ID_DUPLICATE, sendId, 1);
          return;
        }
        s.events[id] = name;
        break;
      }
      case simwire::kOpTransmitClientEvent: {
        uint32_t objectId = r.U32();
        uint32_t id = r.U32();
        uint32_t data = r.U32();
        r.U32();  // group
        r.U32();  // flags
        if (!r.ok()) return;
        auto it = s.events.find(id);
        if (it == s.events.end()) {
          SendException(s, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, sendId, 2);
          return;
        }
        if (objectId != SIMCONNECT_OBJECT_ID_USER) {
          SendException(s, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, sendId, 1);
          return;
        }
        eventsLog.push_back(s.name + "|" + it->second + "|" + std::to_string(static_cast<int32_t>(data)));
        ApplyEvent(it->second, data);
        break;
      }
      case simwire::kOpSetDataOnSimObject: {
        uint32_t defineId = r.U32();
        uint32_t objectId = r.U32();
        r.U32();  // flags
        r.U32();  // array count
        r.U32();  // unit size
        std::vector<uint8_t> blob = r.Blob(simwire::kMaxPacket);
        if (!r.ok()) return;
        auto def = s.defs.find(defineId);
        if (def == s.defs.end()) {
          SendException(s, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, sendId, 1);
          return;
        }
        if (objectId != SIMCONNECT_OBJECT_ID_USER) {
          SendException(s, SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, sendId, 2);
          return;
        }
        size_t need = 0;
        for (const auto& d : def->second) need += d.type == SIMCONNECT_DATATYPE_STRINGV ? 1 : TypeSize(d.type);
        if (blob.size() < need) {
          SendException(s, SIMCONNECT_EXCEPTION_SIZE_MISMATCH, sendId, 6);
          return;
        }
        size_t off = 0;
        for (const auto& d : def->second) {
          Var* v = FindVar(d.key);
          size_t fixed = d.type == SIMCONNECT_DATATYPE_STRINGV ? 1 : TypeSize(d.type);
          if (blob.size() - off < fixed) {  // a text before it took the room
            SendException(s, SIMCONNECT_EXCEPTION_SIZE_MISMATCH, sendId, 6);
            break;
          }
          if (IsTextType(d.type)) {
            size_t sz = d.type == SIMCONNECT_DATATYPE_STRINGV ? blob.size() - off : TypeSize(d.type);
            const char* t = reinterpret_cast<const char*>(blob.data() + off);
            std::string text(t, strnlen(t, sz));
            if (v && v->text) v->str = text;
            writesLog.push_back(s.name + "|" + d.key + "||" + text);
            off += d.type == SIMCONNECT_DATATYPE_STRINGV ? std::min(sz, text.size() + 1) : sz;
            continue;
          }
          double x = 0;
          switch (d.type) {
            case SIMCONNECT_DATATYPE_INT32: x = plat::LoadLE<int32_t>(blob.data() + off); break;
            case SIMCONNECT_DATATYPE_INT64: x = static_cast<double>(plat::LoadLE<int64_t>(blob.data() + off)); break;
            case SIMCONNECT_DATATYPE_FLOAT32: x = plat::LoadLE<float>(blob.data() + off); break;
            default: x = plat::LoadLE<double>(blob.data() + off);
          }
          off += TypeSize(d.type);
          if (v && !v->text) v->value = d.unit ? Convert(x, *d.unit, *v->unit) : x;
          writesLog.push_back(s.name + "|" + d.key + "|" + (d.unit ? d.unit->name : "") + "|" + Fmt(x));
        }
        break;
      }
      case simwire::kOpFlightPlanLoad: {
        std::string path = r.Text(simwire::kMaxPath);
        if (!r.ok()) return;
        flightPlan = path;
        planLog.push_back(s.name + "|" + path);
        SystemEvent("FlightPlanActivated", 0, &path);
        break;
      }
      default:
        SendException(s, SIMCONNECT_EXCEPTION_ERROR, sendId, 0);
    }
  }

  // ---- control socket --------------------------------------------------
  static std::string List(const std::vector<std::string>& items) {
    std::string out = "LIST " + std::to_string(items.size()) + "\n";
    for (const auto& i : items) out += i + "\n";
    return out;
  }

  int32_t LvarId(const std::string& name, bool create) {
    for (size_t i = 0; i < lvars.size(); ++i)
      if (lvars[i].first == name) return static_cast<int32_t>(i + 1);
    if (!create) return -1;
    lvars.emplace_back(name, 0.0);
    return static_cast<int32_t>(lvars.size());
  }
  int32_t GpsId(const std::string& name) {
    for (size_t i = 0; i < gps.size(); ++i)
      if (gps[i].name == name) return static_cast<int32_t>(i + 1);
    gps.push_back(GpsProp{name, 0, {}});
    return static_cast<int32_t>(gps.size());
  }

  std::string Control(const std::string& line) {
    auto t = Tokens(line);
    if (t.empty()) return "ERR empty\n";
    const std::string& c = t[0];
    double v = 0;
    auto bad = [] { return std::string("ERR usage\n"); };
    if (c == "ping") return "OK\n";
    if (c == "set" || c == "define") {
      if (t.size() != 4 || !ParseDouble(t[3], v)) return bad();
      std::string key = Upper(t[1]);
      if (c == "define" && !FindVar(key)) {
        Var nv;
        nv.unit = FindUnit(t[2].empty() ? "number" : t[2]);
        if (!nv.unit) return "ERR unknown unit\n";
        vars[key] = nv;
        baseNames.push_back(key.substr(0, key.find(':')));
      }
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
      stopModules = true;
      return "OK\n";
    }
    if (c == "quit") {
      quit = true;
      return "OK\n";
    }
    return "ERR unknown command\n";
  }

  // ---- sockets ---------------------------------------------------------
  void Wake() {
    char b = 1;
    [[maybe_unused]] ssize_t k = ::write(wakePipe[1], &b, 1);
  }

  // Not accepting: no listening socket (opening fails) and every client
  // connection cut without a quit message, as when the simulator is gone.
  void SetAccepting(bool on) {
    if (on == accepting) return;
    accepting = on;
    if (!on) {
      if (listenFd >= 0) ::close(listenFd);
      listenFd = -1;
      ::unlink(opt.simSocket.c_str());
      for (auto& s : sessions) s->broken = true;
    } else {
      listenFd = Listen(opt.simSocket, SOCK_SEQPACKET);
    }
    Wake();
  }

  void AcceptSession() {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int sz = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sz, sizeof sz);
    auto s = std::make_unique<Session>();
    s->fd = fd;
    sessions.push_back(std::move(s));
  }

  void ServeControl(ControlConn& cc) {
    char buf[1024];
    ssize_t n = ::recv(cc.fd, buf, sizeof buf, 0);
    if (n <= 0) {
      cc.broken = true;
      return;
    }
    cc.in.append(buf, static_cast<size_t>(n));
    size_t pos;
    while ((pos = cc.in.find('\n')) != std::string::npos) {
      std::string line = cc.in.substr(0, pos);
      cc.in.erase(0, pos + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string reply = Control(line);
      if (!SendAll(cc.fd, reply.data(), reply.size())) cc.broken = true;
    }
    if (cc.in.size() > kMaxControlLine) {
      const char* e = "ERR line too long\n";
      SendAll(cc.fd, e, std::strlen(e));
      cc.broken = true;
    }
  }

  void ServerLoop() {
    std::vector<uint8_t> buf(simwire::kMaxPacket);
    while (!serverStop) {
      std::vector<pollfd> fds;
      std::vector<void*> who;  // null: fixed sockets
      {
        std::lock_guard<std::mutex> lock(mu);
        fds.push_back({wakePipe[0], POLLIN, 0});
        who.push_back(nullptr);
        fds.push_back({controlFd, POLLIN, 0});
        who.push_back(nullptr);
        if (listenFd >= 0) {
          fds.push_back({listenFd, POLLIN, 0});
          who.push_back(nullptr);
        }
        for (auto& cc : controls) {
          fds.push_back({cc->fd, POLLIN, 0});
          who.push_back(cc.get());
        }
        if (!frozen)
          for (auto& s : sessions) {
            fds.push_back({s->fd, POLLIN, 0});
            who.push_back(s.get());
          }
      }
      int k = ::poll(fds.data(), fds.size(), 100);
      if (k <= 0) continue;
      std::lock_guard<std::mutex> lock(mu);
      for (size_t i = 0; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        int fd = fds[i].fd;
        if (fd == wakePipe[0]) {
          char b[64];
          [[maybe_unused]] ssize_t r = ::read(fd, b, sizeof b);
        } else if (fd == controlFd) {
          int c = ::accept4(controlFd, nullptr, nullptr, SOCK_CLOEXEC);
          if (c >= 0) {
            auto cc = std::make_unique<ControlConn>();
            cc->fd = c;
            controls.push_back(std::move(cc));
          }
        } else if (fd == listenFd && !who[i]) {
          AcceptSession();
        } else {
          for (auto& cc : controls)
            if (cc.get() == who[i] && !cc->broken) ServeControl(*cc);
          for (auto& s : sessions) {
            if (s.get() != who[i] || s->broken || frozen) continue;
            ssize_t n = ::recv(s->fd, buf.data(), buf.size(), MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
              s->broken = true;
              continue;
            }
            HandleMessage(*s, buf.data(), static_cast<size_t>(n));
            Flush(*s);
          }
        }
      }
      Reap();
    }
  }

  void Reap() {
    for (auto it = sessions.begin(); it != sessions.end();) {
      if ((*it)->broken) {
        if (opt.verbose && (*it)->open) std::printf("client \"%s\" gone\n", (*it)->name.c_str());
        ::close((*it)->fd);
        it = sessions.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = controls.begin(); it != controls.end();) {
      if ((*it)->broken) {
        ::close((*it)->fd);
        it = controls.erase(it);
      } else {
        ++it;
      }
    }
  }

  // True when no client has sent anything that is still unread.
  bool AllRead() {
    std::vector<pollfd> fds;
    for (auto& s : sessions) fds.push_back({s->fd, POLLIN, 0});
    if (fds.empty()) return true;
    return ::poll(fds.data(), fds.size(), 0) == 0;
  }

  // ---- module host -----------------------------------------------------
  void LoadModules();
  // Runs on the simulator's thread, the only one that changes the module
  // list; the module's own calls into the simulator take the state lock, so
  // none is held around them.
  void StopModules() {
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
        if (!modules[i].started || modules[i].stopped) continue;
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
};

// ---- gauge interface ------------------------------------------------------
namespace {

Simulator* gSim = nullptr;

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
    return container == 0 ? &gAircraftCB : nullptr;
  }
  bool ConvertStringToProperty(const char* name, int32_t* id) override {
    if (!gSim || !name || !id) return false;
    *id = gSim->GpsPropertyId(name);
    return *id > 0;
  }
  void Release() override {}
} gPanelCB;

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
      return gSim && n && std::strcmp(n, "fs9gps") == 0 && gSim->GpsRegistered() ? &gPanelCB : nullptr;
    },
    [](const char* n, SimPanelCCallback* cb) {
      if (!gSim || !n || std::strcmp(n, "fs9gps") != 0) return false;
      gSim->SetGpsRegistered(cb != nullptr);
      return true;
    },
};

}  // namespace

void Simulator::Impl::LoadModules() {
  for (const auto& path : opt.modules) {
    Module m;
    m.path = path;
    m.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m.handle) {
      std::fprintf(stderr, "Module not loaded: %s (%s)\n", path.c_str(), ::dlerror());
      std::lock_guard<std::mutex> lock(mu);
      modules.push_back(m);
      continue;
    }
    auto* linkage = static_cast<SimModuleLinkage*>(::dlsym(m.handle, "Linkage"));
    auto** panels = static_cast<SimGaugeInterface**>(::dlsym(m.handle, "Panels"));
    void (*init)() = linkage ? linkage->ModuleInit : nullptr;
    m.deinit = linkage ? linkage->ModuleDeinit : nullptr;
    if (!init) init = reinterpret_cast<void (*)()>(::dlsym(m.handle, "DLLStart"));
    if (!m.deinit) m.deinit = reinterpret_cast<void (*)()>(::dlsym(m.handle, "DLLStop"));
    if (panels) *panels = &gGauge;
    // Fill the gauge interface into the module's import table, as far as
    // its end mark (looked at for at most 64 entries).
    if (auto* imports = static_cast<SimModuleImport*>(::dlsym(m.handle, "ImportTable"))) {
      for (int i = 0; i < 64 && imports[i].fnID != 0; ++i)
        if (imports[i].fnID == kSimImportGaugeInterface) imports[i].fnptr = &gGauge;
    }
    if (init) init();
    m.started = true;
    std::printf("Module started: %s\n", path.c_str());
    std::fflush(stdout);
    std::lock_guard<std::mutex> lock(mu);
    modules.push_back(m);
  }
}

// ---- Simulator ------------------------------------------------------------
Simulator::Simulator(Options opt) : d_(std::make_unique<Impl>()) {
  d_->opt = std::move(opt);
  d_->SeedVariables();
  gSim = this;
}

Simulator::~Simulator() { gSim = nullptr; }

int Simulator::Run() {
  Impl& d = *d_;
  if (::pipe2(d.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  d.accepting = d.opt.startRunning;
  if (d.accepting) {
    d.listenFd = Listen(d.opt.simSocket, SOCK_SEQPACKET);
    if (d.listenFd < 0) {
      std::fprintf(stderr, "Cannot listen on %s\n", d.opt.simSocket.c_str());
      return 1;
    }
  }
  d.server = std::thread([&d] { d.ServerLoop(); });
  FtdSimHost_EnableInProcessDispatch();
  d.LoadModules();
  // The control socket opens once the modules are in: a controller that
  // reaches it sees the simulator fully started.
  {
    std::lock_guard<std::mutex> lock(d.mu);
    d.controlFd = Listen(d.opt.controlSocket, SOCK_STREAM);
  }
  d.Wake();
  if (d.controlFd < 0) {
    std::fprintf(stderr, "Cannot listen on %s\n", d.opt.controlSocket.c_str());
    d.quit = true;
  }

  const auto frame = std::chrono::microseconds(1000000 / d.opt.frameRate);
  auto next = std::chrono::steady_clock::now();
  while (!d.quit && !gTerminate) {
    next += frame;
    std::this_thread::sleep_until(next);
    if (std::chrono::steady_clock::now() > next + std::chrono::seconds(1)) next = std::chrono::steady_clock::now();
    bool frozen;
    uint64_t frame = 0;
    {
      std::lock_guard<std::mutex> lock(d.mu);
      frozen = d.frozen;
      // The flight starts once the modules' own registrations have been read.
      if (!d.simStartDone && d.AllRead()) {
        d.simStartDone = true;
        d.SetSimRunning(true);
      }
      if (!frozen) {
        for (auto& s : d.sessions) {
          if (!s->open || s->broken) continue;
          d.ServeRequests(*s);
          d.Flush(*s);
        }
        frame = ++d.frames;
      }
    }
    if (!frozen) {
      FtdSimHost_PumpDispatch();
      // A frame is over once the in-process modules have handled it: a test
      // that froze the simulator waits for this before it changes a value.
      std::lock_guard<std::mutex> lock(d.mu);
      d.framesDispatched = frame;
    }
    if (d.stopModules.exchange(false)) d.StopModules();
  }

  {
    std::lock_guard<std::mutex> lock(d.mu);
    for (auto& s : d.sessions) {
      if (!s->open) continue;
      SIMCONNECT_RECV q{};
      q.dwSize = sizeof q;
      q.dwVersion = kRecvVersion;
      q.dwID = SIMCONNECT_RECV_ID_QUIT;
      d.Append(*s, &q, sizeof q);
      d.Flush(*s);
    }
  }
  FtdSimHost_PumpDispatch();
  d.StopModules();
  d.serverStop = true;
  d.Wake();
  d.server.join();
  std::lock_guard<std::mutex> lock(d.mu);
  for (auto& s : d.sessions) s->broken = true;
  for (auto& c : d.controls) c->broken = true;
  d.Reap();
  if (d.listenFd >= 0) {
    ::close(d.listenFd);
    ::unlink(d.opt.simSocket.c_str());
  }
  if (d.controlFd < 0) return 1;
  ::close(d.controlFd);
  ::unlink(d.opt.controlSocket.c_str());
  return 0;
}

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
  if (id < 1 || static_cast<size_t>(id) > d_->lvars.size()) return 0;
  return d_->lvars[id - 1].second;
}
void Simulator::SetNamedVariable(int32_t id, double value) {
  std::lock_guard<std::mutex> lock(d_->mu);
  if (id < 1 || static_cast<size_t>(id) > d_->lvars.size()) return;
  d_->lvars[id - 1].second = value;
  d_->lvarLog.push_back(d_->lvars[id - 1].first + "|" + Fmt(value));
}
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
  Var* v = index > 0 ? d_->FindVar(base + ":" + std::to_string(index)) : nullptr;
  if (!v) v = d_->FindVar(base);
  if (!v) v = d_->FindVar(base + ":1");
  if (!v || v->text) return 0;
  const Unit* u = UnitById(units);
  return u && Compatible(*v->unit, *u) ? Convert(v->value, *v->unit, *u) : v->value;
}
void Simulator::TriggerKeyEvent(uint32_t id, uint32_t value) {
  std::lock_guard<std::mutex> lock(d_->mu);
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
  d_->gps[id - 1].number = value;
  d_->gpsLog.push_back(d_->gps[id - 1].name + "|" + Fmt(value));
  return true;
}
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
