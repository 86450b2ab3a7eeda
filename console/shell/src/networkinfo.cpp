/*
 * Keeps what a network page shows, as texts, button states and an adapter list, in step with the
 * peer link. Initialise fills it from the settings and the link, Refresh compares the link with
 * the values last shown, and the After methods set the buttons once a create, join or reset is
 * done. Set, Flag and Enable raise the view's revision only on a real change, so a reader of View
 * can tell whether to redraw. The entry points take mu_, and these helpers run with it held.
 * Refresh also writes to the link: it clears stale fields and selects the adapter again when the
 * choice differs.
 */
#include "skelvar/networkinfo.h"

#include <algorithm>

namespace skelvar {

const char* SimulatorSoftwareText(uint8_t software) {
  switch (software) {
    case 1: return "Prepar3D V3";
    case 2: return "Prepar3D V2";
    default: return "";
  }
}

const char* G1000SoftwareText(uint8_t kind) {
  switch (kind) {
    case 0x10: return "Flight1 G1000 Student";
    case 0x20: return "Flight1 G1000 Student Pro";
    case 0x30: return "TVLG1000";
    default: return "";
  }
}

std::string AdapterList::SelectedText() const {
  // No selection (-1) and an index past the end both give an empty text, which Refresh can pass on
  // as "no adapter".
  if (selection < 0 || static_cast<size_t>(selection) >= entries.size()) return {};
  return entries[static_cast<size_t>(selection)];
}

// Merges the adapters now present into the old list, appending new names before removing vanished
// ones, so the survivors keep their order. With entries {A, B}, selection 1 and adapters {B, C},
// the list grows to {A, B, C}, then loses A; the selection goes to 0, which is B.
NetworkCards RefreshNetworkCards(AdapterList list, const std::vector<std::string>& adapters,
                                 int firstConnectedPosition, const std::string& firstConnected,
                                 const std::string& linkDescription) {
  auto find = [&list](const std::string& text) {
    const auto it = std::find(list.entries.begin(), list.entries.end(), text);
    return it == list.entries.end() ? -1 : static_cast<int>(it - list.entries.begin());
  };
  if (list.selection >= static_cast<int>(list.entries.size())) list.selection = -1;
  for (const std::string& a : adapters) {
    if (find(a) < 0) list.entries.push_back(a);
  }
  if (list.selection < 0 && !list.entries.empty()) {
    // A position of 0 means that no connected adapter was found; the first entry is then selected.
    const int connected = firstConnectedPosition > 0 ? find(firstConnected) : -1;
    list.selection = connected >= 0 ? connected : 0;
  }
  for (size_t i = 0; i < list.entries.size();) {
    if (std::find(adapters.begin(), adapters.end(), list.entries[i]) != adapters.end()) {
      ++i;
      continue;
    }
    list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(i));
    // A removal shifts the later indexes, so the selection restarts at the first entry, or at -1
    // once the list is empty.
    list.selection = list.entries.empty() ? -1 : 0;
  }
  NetworkCards out;
  out.description = list.SelectedText();
  // Compared with the link's adapter, not with the old list. This is how a card picked through
  // ChooseCard, which only moves the selection, reaches the link in the next Refresh.
  out.rebind = out.description != linkDescription;
  out.list = std::move(list);
  return out;
}

NetworkinfoModel::NetworkinfoModel(Deps deps) : d_(std::move(deps)) {
  for (int id : {kIdCreateButton, kIdSimulatorSoftwareButton, kIdJoinG1000Button, kIdG1000SoftwareButton,
                 kIdJoinIosButton, kIdResetAllButton}) {
    view_.enabled[id] = true;
  }
  view_.texts[kIdJoinG1000Button] = "Join Simulator";
}

void NetworkinfoModel::Set(int id, const std::string& text) {
  // An unknown id starts as an empty text, so setting it to empty raises no revision.
  auto& t = view_.texts[id];
  if (t == text) return;
  t = text;
  ++view_.revision;
}

void NetworkinfoModel::Flag(bool& flag, bool on) {
  if (flag == on) return;
  flag = on;
  ++view_.revision;
}

void NetworkinfoModel::Enable(int id, bool on) {
  auto& e = view_.enabled[id];
  if (e == on) return;
  e = on;
  ++view_.revision;
}

void NetworkinfoModel::ShowComputer(bool& flag, bool on, const std::array<int, 3>& ids, const std::string& name,
                                    const std::string& address) {
  Flag(flag, on);
  // A computer that is not connected shows no name or address, even if the link still holds them.
  Set(ids[0], on ? name : std::string());
  Set(ids[1], on ? address : std::string());
  Set(ids[2], on ? kConnectedText : kNotConnectedText);
}

void NetworkinfoModel::ShowHost(const PeerLinkFields& f) {
  ShowComputer(view_.hostConnected, f.connected, {kIdHostName, kIdHostAddress, kIdHostState}, f.hostName.str(),
               f.hostAddress.str());
}

void NetworkinfoModel::ShowG1000(const PeerLinkFields& f) {
  ShowComputer(view_.g1000Joined, f.g1000Joined, {kIdG1000Name, kIdG1000Address, kIdG1000State}, f.g1000Name.str(),
               f.g1000Address.str());
}

void NetworkinfoModel::ShowIos(const PeerLinkFields& f) {
  ShowComputer(view_.iosJoined, f.iosJoined, {kIdIosName, kIdIosAddress, kIdIosState}, f.iosName.str(),
               f.iosAddress.str());
}

void NetworkinfoModel::Initialise() {
  std::lock_guard lock(mu_);
  PeerLinkFields& f = d_.link.Fields();
  Set(kIdLocalId, f.ownName.str());
  switch (d_.settings.networkRole()) {
    case kHostComputer:
      Enable(kIdCreateButton, false);
      Set(kIdJoinG1000Button, "Invite Simulator");
      Enable(kIdJoinIosButton, false);
      break;
    case kG1000Computer:
    case kIosComputer:
      Enable(kIdCreateButton, false);
      Enable(kIdJoinG1000Button, false);
      Enable(kIdJoinIosButton, false);
      break;
    default:
      break;
  }
  ShowHost(f);
  ShowG1000(f);
  // When the G1000 runs on another computer, its status supplies the software kind, so the host
  // cannot choose it here.
  Enable(kIdG1000SoftwareButton, !(f.g1000Joined && f.role == kHostComputer && !f.ownG1000Computer));
  ShowIos(f);

  if (d_.settings.networkRole() != kSingleComputer) {
    const HardwareAddress saved = d_.settings.adapterAddress();
    std::string description;
    AdapterLookups lookups(d_.adapters, d_.confirmer);
    // The adapter is found again by its saved hardware address, since the settings hold no
    // description here.
    if (lookups.GetAdapterNameByMac(saved, description) == 1) {
      view_.cards.entries.push_back(description);
      if (view_.cards.selection < 0) view_.cards.selection = 0;
      ++view_.revision;
      // Selecting it also sets the own address and binds the socket, which a saved network role
      // needs before it can talk to its peers.
      d_.link.SelectPeerAdapter(description);
    } else if (saved != HardwareAddress{}) {
      d_.confirmer.Tell(kNetworkingLost, "Errors");
      // Only the running link falls back to a single computer; the role in the settings is left as
      // it was.
      d_.link.Fields().role = kSingleComputer;
    } else {
      d_.link.SelectPeerAdapter("");
    }
  }
  view_.machineMode = ReadMachineMode(d_.paths.File("Save/PlaneMode.ini"));
  ++view_.revision;
}

void NetworkinfoModel::Refresh(const PeerPageChanges& changes) {
  std::lock_guard lock(mu_);
  PeerLinkOps& link = d_.link;
  const uint8_t role = link.Fields().role;
  // The adapter can be changed only outside a network.
  Flag(view_.cardsEnabled, role == kSingleComputer);
  if (role == kSingleComputer) {
    // One listing a cycle; a failure is told once, not every 100 ms, until
    // a listing succeeds again.
    AdapterLookups lookups(d_.adapters, d_.confirmer);
    std::vector<std::string> names;
    std::string first;
    int firstAt = 0;
    if (lookups.ListNamesAndFirstConnected(names, firstAt, first)) {
      listingFailed_ = false;
    } else if (!listingFailed_) {
      listingFailed_ = true;
      d_.confirmer.Tell(kAdapterNameFailed, "Errors");
    }
    NetworkCards cards =
        RefreshNetworkCards(view_.cards, names, firstAt, first, link.Fields().adapterDescription.str());
    // Checked apart from rebind: after ChooseCard the list equals the view already, while the link
    // still has the old adapter.
    if (cards.list.entries != view_.cards.entries || cards.list.selection != view_.cards.selection) {
      view_.cards = std::move(cards.list);
      ++view_.revision;
    }
    // The same steps as choosing the adapter: description, own address,
    // socket, broadcast address and hardware address into the record.
    if (cards.rebind) link.SelectPeerAdapter(cards.description);
  }

  PeerLinkFields& f = link.Fields();
  if (f.simulatorSoftware != simulatorSoftwareShown_) {
    simulatorSoftwareShown_ = f.simulatorSoftware;
    Set(kIdHostSoftware, SimulatorSoftwareText(f.simulatorSoftware));
  }
  if (f.g1000SoftwareKind != g1000KindShown_) {
    g1000KindShown_ = f.g1000SoftwareKind;
    Set(kIdG1000Software, G1000SoftwareText(f.g1000SoftwareKind));
  }
  Set(kIdSimulatorId, f.networkName.str());
  // The host's name can change with a status while the connection stays up, so it is set in each
  // pass, not only on a change of connected.
  if (role == kG1000Computer || role == kIosComputer) Set(kIdHostName, f.hostName.str());
  // Dropped after it was shown; while the link stays down, later passes show an empty name.
  if (!f.connected) f.hostName.clear();

  if (f.connected != connectedShown_) {
    connectedShown_ = f.connected;
    ShowHost(f);
    // A G1000 computer's "Simulator Software" does not follow `connected`:
    // the join sets it (the start's in a saved role 2 too) before anything
    // came from the host; the host's own status says it is reached (below).
    if (!f.connected && role == kG1000Computer) {
      // The software text was compared further up, so this 0 reaches the page in the next Refresh.
      f.simulatorSoftware = 0;
    } else if (!f.connected && role == kIosComputer) {
      f.simulatorSoftware = 0;
      f.g1000SoftwareKind = 0;
    }
    if (role == kG1000Computer) Enable(kIdCreateButton, false);
  }
  if (f.g1000Joined != g1000Shown_) {
    g1000Shown_ = f.g1000Joined;
    ShowG1000(f);
    if (f.g1000Joined) {
      Enable(kIdJoinG1000Button, false);
      if (role == kHostComputer && !f.ownG1000Computer) Enable(kIdG1000SoftwareButton, false);
    } else {
      // With the G1000 computer gone its software kind is unknown: the choice opens again and the
      // text empties in the next Refresh.
      Enable(kIdG1000SoftwareButton, true);
      f.g1000SoftwareKind = 0;
    }
    // A G1000 computer keeps its own join button off whether the flag went up or down.
    if (role == kG1000Computer) Enable(kIdJoinG1000Button, false);
  }
  if (f.iosJoined != iosShown_) {
    iosShown_ = f.iosJoined;
    ShowIos(f);
  }
  // The Show helpers above run only on a change from the last shown value; these lines match the
  // flags to the link in every pass.
  Flag(view_.hostConnected, f.connected);
  Flag(view_.g1000Joined, f.g1000Joined);
  Flag(view_.iosJoined, f.iosJoined);

  // What the link itself changed on the page.
  if (changes.ownAddress) {
    // The address goes into the fields of the role held when it changed, which travels with the
    // change.
    switch (changes.ownAddressRole) {
      case kHostComputer: Set(kIdHostAddress, *changes.ownAddress); break;
      case kG1000Computer: Set(kIdG1000Address, *changes.ownAddress); break;
      case kIosComputer: Set(kIdIosAddress, *changes.ownAddress); break;
      default: break;
    }
  }
  if (changes.inviteAccepted) {
    Enable(kIdCreateButton, false);
    Enable(kIdJoinG1000Button, false);
    Enable(kIdJoinIosButton, false);
  }
  // A G1000 computer that has reached its host no longer sets up a
  // simulator (until Reset All).
  if (role == kG1000Computer && (changes.hostHeard || changes.inviteAccepted)) {
    Enable(kIdSimulatorSoftwareButton, false);
  }
  // Comes last so that it wins over the steps above: a host that lost its G1000 computer can
  // invite one again.
  if (changes.g1000Dropped) Enable(kIdJoinG1000Button, true);
}

NetworkinfoView NetworkinfoModel::View() const {
  std::lock_guard lock(mu_);
  return view_;
}

void NetworkinfoModel::ChooseCard(int index) {
  std::lock_guard lock(mu_);
  // An index from an older list may be out of range by now and is ignored.
  if (index < 0 || static_cast<size_t>(index) >= view_.cards.entries.size() || index == view_.cards.selection) return;
  view_.cards.selection = index;
  ++view_.revision;
}

void NetworkinfoModel::SetMachineMode(int mode) {
  std::lock_guard lock(mu_);
  if (view_.machineMode == mode) return;
  view_.machineMode = mode;
  ++view_.revision;
}

void NetworkinfoModel::SetEnabled(int id, bool enabled) {
  std::lock_guard lock(mu_);
  Enable(id, enabled);
}

void NetworkinfoModel::SetText(int id, const std::string& text) {
  std::lock_guard lock(mu_);
  Set(id, text);
}

void NetworkinfoModel::AfterCreate() {
  std::lock_guard lock(mu_);
  Enable(kIdCreateButton, false);
  Enable(kIdJoinIosButton, false);
  // The same button now invites a computer into the network just created.
  Set(kIdJoinG1000Button, "Invite Simulator");
}

void NetworkinfoModel::AfterJoinG1000() {
  std::lock_guard lock(mu_);
  Enable(kIdCreateButton, false);
  Enable(kIdJoinIosButton, false);
  // The role tells the two uses apart: a host that took the G1000 part or sent an invitation keeps
  // the simulator software button.
  if (d_.link.Fields().role == kG1000Computer) Enable(kIdSimulatorSoftwareButton, false);
}

void NetworkinfoModel::AfterJoinIos() {
  std::lock_guard lock(mu_);
  for (int id : {kIdCreateButton, kIdJoinG1000Button, kIdJoinIosButton, kIdSimulatorSoftwareButton,
                 kIdG1000SoftwareButton}) {
    Enable(id, false);
  }
}

void NetworkinfoModel::AfterReset() {
  std::lock_guard lock(mu_);
  // The reset button is not in this list because no create or join turns it off.
  for (int id : {kIdCreateButton, kIdJoinG1000Button, kIdJoinIosButton, kIdSimulatorSoftwareButton,
                 kIdG1000SoftwareButton}) {
    Enable(id, true);
  }
  Set(kIdJoinG1000Button, "Join Simulator");
}

}  // namespace skelvar
