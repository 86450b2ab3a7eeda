// The client messages: a session's definitions, requests, events and
// subscriptions.
#include "simulator_impl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/bytes.h"
#include "wire.h"

namespace simstandin {

namespace {

// Client names are upper-cased and then compared with these entries as they stand, so an entry
// containing a lower-case letter could not be matched.
const char* const kEventNames[] = {
#include "sim_event_names.inc"
};
// These entries are upper-cased at the comparison, so unlike the event names above they may be
// written in mixed case.
const char* const kSystemEvents[] = {"1sec",        "4sec",          "6Hz",
                                     "AircraftLoaded", "Crashed",    "CrashReset",
                                     "FlightLoaded", "FlightSaved",  "FlightPlanActivated",
                                     "FlightPlanDeactivated", "Frame", "Pause",
                                     "Paused",      "PauseFrame",    "PositionChanged",
                                     "Sim",         "SimStart",      "SimStop",
                                     "Sound",       "Unpaused",      "View"};

}  // namespace

// Handles one client message: the op and send id come first, then the fields of that op in wire
// order. Each case reads its fields before it tests r.ok(), so a message that is cut short changes
// nothing and gets no answer. A complete but unacceptable message is answered with an exception
// carrying its send id and an index for the parameter at fault. No lock is taken here, although
// module calls reach the same variables under mu.
void Simulator::Impl::HandleMessage(Session& s, const uint8_t* p, size_t n) {
  simwire::Reader r(p, n);
  uint32_t op = r.U32();
  uint32_t sendId = r.U32();
  if (!r.ok()) return;
  // Until the open message has been accepted, any other op is refused, so the cases below can rely
  // on s.name being set.
  if (op != simwire::kOpOpen && !s.open) {
    SendException(s, SIMCONNECT_EXCEPTION_UNOPENED, sendId, 0);
    return;
  }
  switch (op) {
    case simwire::kOpOpen: {
      std::string name = r.Text(simwire::kMaxName);
      // A second open on an open session is dropped without an answer, which keeps the name used
      // in the logs from changing midway.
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
      // The client's event id is the key, so subscribing again under the same id replaces the
      // earlier name. It is kept in upper case, the form the two comparisons below expect.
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
      // The lookup takes the full key, including an index such as ":1". There is no fallback to
      // another index here, unlike in AircraftVarGet.
      Var* v = FindVar(name);
      if (!v) {
        SendException(s, SIMCONNECT_EXCEPTION_NAME_UNRECOGNIZED, sendId, 2);
        return;
      }
      // A text variable has to be asked for as a text type, since it has no number to convert.
      if (type == SIMCONNECT_DATATYPE_INVALID || type > SIMCONNECT_DATATYPE_STRINGV || (v->text && !IsTextType(type))) {
        SendException(s, SIMCONNECT_EXCEPTION_INVALID_DATA_TYPE, sendId, 4);
        return;
      }
      Datum d;
      d.key = name;
      d.type = type;
      // A negative epsilon counts by its size: -0.5 becomes 0.5.
      d.eps = std::fabs(eps);
      if (!v->text) {
        // With no unit sent, or an empty one, the datum takes the variable's own unit. An unknown
        // unit name yields null, which the next line must test before Compatible dereferences it.
        // For a text variable d.unit stays null.
        d.unit = hasUnit && !unitName.empty() ? FindUnit(unitName) : v->unit;
        if (!d.unit || !Compatible(*v->unit, *d.unit)) {
          SendException(s, SIMCONNECT_EXCEPTION_INVALID_UNIT, sendId, 3);
          return;
        }
      }
      // The order of these calls is the layout of the data block, so data are appended and
      // duplicates kept. The definition comes into being with its first accepted datum; a refused
      // one never gets this far and leaves no empty definition behind.
      s.defs[defineId].push_back(d);
      break;
    }
    case simwire::kOpClearDataDefinition: {
      uint32_t defineId = r.U32();
      // Only the definition goes. Requests that name it stay in s.reqs.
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
      // The definition must already exist when the request arrives; later additions to it don't
      // need a new request, because the request holds just the id.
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
      // Storing a fresh Request under a known id also resets its counters and the last values
      // sent, so a repeated request starts over. No data is sent from here.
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
      // This kind of request is answered once, immediately, and leaves nothing in s.reqs. The
      // object type is checked for range but does not affect the block, which is built from the
      // definition.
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
      // Zeroed first, because each state below fills either the integer or the text and the other
      // must go out as 0 or empty.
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
      // An id can be mapped once; even the same name again is refused, whereas a repeated
      // subscription simply replaces the old one. The name is checked earlier, so a bad name on a
      // used id is reported as a bad name.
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
      // The log shows the data as signed, so 0xFFFFFFFF appears as -1, while ApplyEvent gets the
      // unsigned value.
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
      // The least the block can hold: a STRINGV counts as one byte, its terminator, and other
      // types count in full. FLOAT64, STRINGV and INT32 need 8 + 1 + 4 = 13 bytes. A shorter block
      // is refused before any variable changes; surplus bytes at the end are ignored.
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
        // Needed in spite of the total above: in that 13-byte example the text "abc" with its
        // terminator fills bytes 8 to 11, leaving one byte for the INT32. The break leaves the
        // loop, and values already written stay written. The subtraction cannot wrap, as off never
        // passes the end of the block.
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
          // A STRINGV moves on by its text and terminator. Without a terminator the text runs to
          // the end, and min stops off there: 5 bytes "hello" advance 5, not 6. Fixed-size texts
          // advance by their full width, however short the text.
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
        // The variable is stored in its own unit, the log keeps what the client sent: 100 meters
        // written to a variable in feet stores 328.0839895, but is logged as 100 with "meters".
        if (v && !v->text) v->value = d.unit ? Convert(x, *d.unit, *v->unit) : x;
        writesLog.push_back(s.name + "|" + d.key + "|" + (d.unit ? d.unit->name : "") + "|" + Fmt(x));
      }
      break;
    }
    case simwire::kOpFlightPlanLoad: {
      std::string path = r.Text(simwire::kMaxPath);
      if (!r.ok()) return;
      // The path is stored as given, without opening the file. It is set before the event goes
      // out, so the FLIGHTPLAN state already matches what subscribers are told.
      flightPlan = path;
      planLog.push_back(s.name + "|" + path);
      SystemEvent("FlightPlanActivated", 0, &path);
      break;
    }
    default:
      SendException(s, SIMCONNECT_EXCEPTION_ERROR, sendId, 0);
  }
}

}  // namespace simstandin
