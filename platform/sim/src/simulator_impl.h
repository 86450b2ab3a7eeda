// The stand-in simulator's state (Simulator::Impl), the records it keeps
// and the helpers its parts share. Each part is a source file of its own:
//   simulator.cpp           the sockets, the server thread and the frame loop
//   simulator_variables.cpp the variable store
//   simulator_data.cpp      what goes to a client: records, events, data
//   simulator_events.cpp    the simulator events and the variables they drive
//   simulator_messages.cpp  the client messages
//   simulator_control.cpp   the control socket's commands
//   simulator_modules.cpp   the module host and its gauge interface
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "SimConnect.h"
#include "simulator.h"
#include "units.h"

namespace simstandin {

extern std::atomic<bool> gTerminate;

inline constexpr size_t kMaxControlLine = 4096;
inline constexpr DWORD kRecvVersion = 4;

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

std::string Upper(std::string_view s);
std::string Fmt(double v);
size_t TypeSize(uint32_t type);
bool IsTextType(uint32_t t);
std::vector<std::string> Tokens(const std::string& line);
bool ParseDouble(const std::string& s, double& v);
bool SendAll(int fd, const void* p, size_t n);
int Listen(const std::string& path, int type);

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

  // ---- variables ------------------------------------------------------------
  void SeedVariables();
  Var* FindVar(const std::string& key);
  // Sets a variable from a value given in `unitName` (its own unit when empty).
  bool SetVarIn(const std::string& key, double value, const char* unitName = nullptr);
  double GetVar(const std::string& key);

  // ---- output ---------------------------------------------------------------
  void Append(Session& s, const void* rec, size_t n);
  void Flush(Session& s);
  void SendException(Session& s, uint32_t code, uint32_t sendId, uint32_t index);
  void SendEvent(Session& s, uint32_t eventId, uint32_t data);
  // Sends a system event to its subscribers; events about a file carry its
  // name (receive id EVENT_FILENAME).
  void SystemEvent(const std::string& name, uint32_t data, const std::string* file = nullptr);
  void SetSimRunning(bool on);
  void SetPaused(bool on);

  // ---- data -----------------------------------------------------------------
  // Builds the data block of a definition; false when a datum went missing.
  void BuildData(const std::vector<Datum>& defs, std::vector<uint8_t>& out, std::vector<double>& vals);
  void SendData(Session& s, uint32_t recvId, uint32_t requestId, uint32_t defineId, const std::vector<uint8_t>& data,
                size_t defineCount);
  void ServeRequests(Session& s);

  // ---- events ---------------------------------------------------------------
  void Toggle(const char* key);
  void Swap(const char* a, const char* b);
  static double Bcd(uint32_t v);
  void Magnetos(int pos);
  void Flaps(int n);
  void Gear(double pct);
  void ResetVariables();
  // Applies a simulator event to the variables it drives.
  void ApplyEvent(const std::string& ev, uint32_t data);

  // ---- client messages ------------------------------------------------------
  void HandleMessage(Session& s, const uint8_t* p, size_t n);

  // ---- control socket -------------------------------------------------------
  static std::string List(const std::vector<std::string>& items);
  int32_t LvarId(const std::string& name, bool create);
  int32_t GpsId(const std::string& name);
  std::string Control(const std::string& line);

  // ---- sockets --------------------------------------------------------------
  void Wake();
  // Not accepting: no listening socket (opening fails) and every client
  // connection cut without a quit message, as when the simulator is gone.
  void SetAccepting(bool on);
  void AcceptSession();
  void ServeControl(ControlConn& cc);
  void ServerLoop();
  void Reap();
  // True when no client has sent anything that is still unread.
  bool AllRead();

  // ---- module host ----------------------------------------------------------
  void LoadModules();
  // Runs on the simulator's thread, the only one that changes the module
  // list; the module's own calls into the simulator take the state lock, so
  // none is held around them.
  void StopModules();
};

}  // namespace simstandin
