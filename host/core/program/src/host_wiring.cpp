// The host program's control-loading thread: ElecLoadThread bound to the
// host's globals, the CAN driver's control-loading commands and the
// simulator link.
#include "hostcore/elec_load_qncan.h"
#include "hostcore/elec_load_thread.h"
#include "hostcore/host_globals.h"
#include "hostcore/host_seams.h"
#include "platform/thread_name.h"
#include "vantor/vantor.h"

namespace hostcore {
namespace {

// AUTOPILOT MASTER of the link's set ids.
constexpr uint32_t kAutopilotMasterId = 100035;

class VantorElecLoadLink final : public ElecLoadSimLink {
 public:
  void AutopilotOff() override { TVLVANTOR_SetData(kAutopilotMasterId, 0.0); }
};

void ReadElecLoadRecords(uint8_t* simData, uint8_t* g1000Data) {
  TVLVANTOR_ReadData(0, vantor::kSimDataSize, simData);
  TVLVANTOR_ReadG1000Data(0, vantor::kG1000DataSize, g1000Data);
}

}  // namespace

void HostElecLoadThread() {
  plat::NameThisThread("elec-load");
  static QncanElecLoadDriver driver;
  static VantorElecLoadLink link;
  HostGlobals& g = Host();
  ElecLoadThreadContext ctx =
      HostElecLoadThreadContext(g.quitFlag, g.aircraftModel, &ReadElecLoadRecords, driver, link);
  ElecLoadThread(ctx);
}

}  // namespace hostcore
