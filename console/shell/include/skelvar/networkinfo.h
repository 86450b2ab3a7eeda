// The "Simulator configuration" page (dialog 129) without its window: the
// network card list, the three computers' groups, the buttons by network
// role and the machine mode, as one view the window shows.
//
// The page's initialisation and its button follow-ups run on the GUI
// thread; the status pass's refresh (with the rebind of the peer link to a
// newly chosen card) runs on the status cycle. Both change the one view
// under the model's lock; the window shows copies of it.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "skelvar/adapters.h"
#include "skelvar/peer_link.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/settings.h"
#include "skelvar/system.h"

namespace skelvar {

// Control ids of dialog 129.
enum NetworkinfoControl : int {
  kIdCardsCaption = 1362,
  kIdNetworkCards = 1377,
  kIdModeCaption = 1363,
  kIdMachineMode = 1378,
  kIdSimulatorIdCaption = 1360,
  kIdSimulatorId = 1018,
  kIdLocalIdCaption = 1345,
  kIdLocalId = 1356,
  kIdHostGroup = 1344,
  kIdHostName = 1340,
  kIdHostAddress = 1341,
  kIdHostState = 1342,
  kIdHostSoftware = 1343,
  kIdG1000Group = 1353,
  kIdG1000Name = 1349,
  kIdG1000Address = 1350,
  kIdG1000State = 1351,
  kIdG1000Software = 1352,
  kIdIosGroup = 1361,
  kIdIosName = 1357,
  kIdIosAddress = 1358,
  kIdIosState = 1359,
  kIdCreateButton = 1014,
  kIdSimulatorSoftwareButton = 1010,
  kIdJoinG1000Button = 1015,
  kIdG1000SoftwareButton = 1011,
  kIdJoinIosButton = 1016,
  kIdResetAllButton = 1012,
  kIdSaveConfigurationButton = 1013,
};

inline constexpr const char* kConnectedText = "Connected";
inline constexpr const char* kNotConnectedText = "Not Connected";
inline constexpr const char* kNetworkingLost =
    "Networking lost, please select:\n  1.Quit and reset network.\n  2.Run SKELVAR and re-configuration Simulator.";

// The entries of list 1377 (adapter descriptions, 8-bit as the system gives
// them) and its selection (-1: none).
struct AdapterList {
  std::vector<std::string> entries;
  int selection = -1;
  std::string SelectedText() const;
};

struct NetworkCards {
  AdapterList list;
  // The selection differs from the link's adapter: rebind to `description`.
  bool rebind = false;
  std::string description;
};

// One refresh of the list: adds the listed adapters it lacks (selecting the
// first connected adapter's entry, or the first entry, when it has no
// selection), removes entries that name no listed adapter (selecting the
// first entry after each removal), and compares the selection with the
// link's adapter. `firstConnectedPosition` and `firstConnected` are what
// GetFirstConnectedAdapterName gives (0 when none is connected).
NetworkCards RefreshNetworkCards(AdapterList list, const std::vector<std::string>& adapters,
                                 int firstConnectedPosition, const std::string& firstConnected,
                                 const std::string& linkDescription);

// Texts are UTF-8 (the link's 8-bit texts); enables by button id.
struct NetworkinfoView {
  AdapterList cards;
  bool cardsEnabled = true;
  std::map<int, std::string> texts;
  std::map<int, bool> enabled;
  // The state labels' colours: green while set, red otherwise.
  bool hostConnected = false;
  bool g1000Joined = false;
  bool iosJoined = false;
  int machineMode = -1;
  uint64_t revision = 0;  // grows with every change
};

class NetworkinfoModel {
 public:
  struct Deps {
    PeerLinkOps& link;
    SettingsRecord& settings;
    AdapterSource& adapters;
    Confirmer& confirmer;
    ConsolePaths paths;
  };
  explicit NetworkinfoModel(Deps deps);

  // The page's initialisation (before the start-up re-enters the saved
  // role): names, groups and buttons by role, the saved adapter ("Networking
  // lost..." when it is gone), the machine mode.
  void Initialise();
  // The status pass's part, on the status cycle: the card list in role 0,
  // the groups' changes and the link's own changes to the page.
  void Refresh(const PeerPageChanges& changes);

  NetworkinfoView View() const;

  // The user chose entry `index` of 1377; the next refresh follows it.
  void ChooseCard(int index);
  void SetMachineMode(int mode);
  void SetEnabled(int id, bool enabled);
  void SetText(int id, const std::string& text);

  // Adjustments after an OK end of the page's dialogs.
  void AfterCreate();
  void AfterJoinG1000();
  void AfterJoinIos();
  void AfterReset();

 private:
  void Set(int id, const std::string& text);
  void Enable(int id, bool on);
  void Flag(bool& flag, bool on);
  // A computer's name, address and state labels (ids in this order).
  void ShowComputer(bool& flag, bool on, const std::array<int, 3>& ids, const std::string& name,
                    const std::string& address);
  void ShowHost(const PeerLinkFields& f);
  void ShowG1000(const PeerLinkFields& f);
  void ShowIos(const PeerLinkFields& f);

  Deps d_;
  mutable std::mutex mu_;
  NetworkinfoView view_;
  // What the refresh showed last (starting false or 0).
  bool connectedShown_ = false;
  bool g1000Shown_ = false;
  bool iosShown_ = false;
  uint8_t simulatorSoftwareShown_ = 0;
  bool listingFailed_ = false;  // the adapter listing failure was told
  uint8_t g1000KindShown_ = 0;
};

// The names of the simulator software (1 v3, 2 v2) and of the G1000
// software kind (0x10, 0x20, 0x30); "" for another value.
const char* SimulatorSoftwareText(uint8_t software);
const char* G1000SoftwareText(uint8_t kind);

}  // namespace skelvar
