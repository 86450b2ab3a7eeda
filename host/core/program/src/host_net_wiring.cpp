// The host program's network service: hostnet's server over the host's
// globals, with the simulator link bound to the link library's exports.
#include <mutex>

#include "hostcore/host_globals.h"
#include "hostcore/host_seams.h"
#include "hostcore/host_state.h"
#include "hostnet/net_service.h"
#include "hostnet/publisher.h"
#include "vantor/vantor.h"

namespace hostcore {
namespace {

// What the dispatcher uses of the simulator link, over its exports.
class VantorSimLink final : public hostnet::SimLink {
 public:
  int SetData(int id, double value) override { return TVLVANTOR_SetData(static_cast<uint32_t>(id), value); }
  int SetA2AData(uint32_t index, double value) override { return TVLVANTOR_SetA2AData(index, value); }
  int SetGPSDataF(uint32_t index, double value) override { return TVLVANTOR_SetGPSDataF(index, value); }
  int SetGPSDataS(uint32_t index, const char* text) override { return TVLVANTOR_SetGPSDataS(index, text); }
  int FlightPlanLoad(const char* path) override { return TVLVANTOR_FlightPlanLoad(path); }
  int RunProcess(const char* path, const char* params, int runType, int showMode) override {
    return TVLVANTOR_RunProcess(path, params, runType, showMode);
  }
  int EndProcessByProcessName(const char* name) override {
    TVLVANTOR_EndProcessByProcessName(name);
    return 0;
  }
  int FindProcess(const char* name) override {
    uint32_t ids[256];
    return TVLVANTOR_FindProcess(name, ids, 256);
  }
};

}  // namespace

int StartHostNetService(uint16_t port) {
  static VantorSimLink link;
  {
    std::lock_guard<std::recursive_mutex> hold(HostStateLock());
    if (port != 0) Host().port = port;
  }
  hostnet::BindSimLink(link);
  // The report publisher starts with the server.
  hostnet::InstallHostReportPublisher();
  return hostnet::StartNetServer();
}

void StopHostNetService() { hostnet::HostNetService().Stop(); }

}  // namespace hostcore
