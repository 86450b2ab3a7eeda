/*
 * Runs the protocol between the computers of one simulator network, with its state in f_ under
 * mu_. A single computer becomes host, G1000 computer or IOS computer through a create, a join or
 * an accepted invitation. PollPeerLink is the cycle: it measures the time passed, follows the
 * adapter's address, handles waiting datagrams by role, then applies timeouts and announcements.
 * What the page and the status handling need is collected until TakePageChanges and
 * TakeStatusDatagrams fetch it. Methods holding mu_ call others that lock it again, so mu_ has to
 * be recursive.
 */
#include "skelvar/peer_link.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "common/ini_file.h"
#include "skelvar/network_config.h"
#include "skelvar/ports.h"
#include "helmark/helmark.h"
#include "skelvar/host_client.h"

namespace skelvar {
namespace {

std::string SystemMachineName() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte of the zeroed array is held back, so the name is terminated even if the system cuts
  // it off.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

constexpr const char* kNoAddress = "0.0.0.0";
constexpr const char* kLoopback = "127.0.0.1";

}  // namespace

PeerLink::PeerLink(Deps deps) : d_(std::move(deps)) {
  // Filled in here so that InitPeerLink can call it without a check.
  if (!d_.machineName) d_.machineName = SystemMachineName;
}

PeerLinkFields PeerLink::Snapshot() const {
  std::lock_guard lock(mu_);
  return f_;
}

bool PeerLink::InitPeerLink() {
  std::lock_guard lock(mu_);
  f_.g1000SoftwareKind = d_.settings.g1000SoftwareKind();
  f_.simulatorSoftware = d_.settings.simulatorSoftware();
  const std::string name = d_.machineName();
  if (name.empty()) {
    d_.confirmer.Tell("Failed to get the machine name", "error");
    return false;
  }
  f_.ownName = name;
  // Sets the starting point for the first poll; otherwise its elapsed time would include
  // everything since the process started.
  f_.lastClock = d_.clock.ProcessMs();
  return true;
}

bool PeerLink::PollPeerLink() {
  std::lock_guard lock(mu_);
  const double now = d_.clock.ProcessMs();
  f_.elapsed = now - f_.lastClock;
  f_.lastClock = now;
  // Without a connection the network name is out of date. A host keeps its name because
  // CreatePeerNetwork sets connected and no timeout clears it on a host.
  if (!f_.connected && !f_.networkName.empty()) f_.networkName.clear();
  AdapterFollowUp();
  // Joins, invitations and accepts only put the identity into f_; this comparison stores it in the
  // following pass.
  if (d_.settings.hostIdentity() != f_.hostIdentity) {
    d_.settings.setHostIdentity(f_.hostIdentity);
    SaveNow();
  }
  // Every datagram that is waiting, each handled as it stands, within the
  // service's time budget: a flood must not crowd out the peers' datagrams,
  // nor stretch the pass.
  statusDatagrams_.clear();
  hostStatusDue_ = false;
  PeerDatagram last;
  bool took = false;
  const double start = d_.clock.ProcessMs();
  while (ReceivePeerMessage()) {
    took = true;
    // Copied because the receive call that ends the loop empties the buffer and clears the
    // received flag.
    last.bytes = f_.receiveBuffer;
    last.sender = f_.senderAddress;
    HandleDatagram(last.sender);
    const uint8_t type = last.bytes[0];
    // Power commands are kept from any sender here; HandlePeerPowerCommand checks the sender
    // before acting. Flight times are kept only if they come from the host.
    if ((type == kPeerFlightTime && FlightTimeFrom(last.sender)) || type == kPeerPowerCommand) {
      statusDatagrams_.push_back(last);
    }
    // Tested after the handling, so one datagram gets through even on a slow pass; the rest wait
    // for the next poll.
    if (d_.clock.ProcessMs() - start >= kServiceBudgetMs) break;
  }
  if (took) {
    // Puts the last datagram back, so that a later reader of the fields finds it rather than the
    // emptied buffer.
    f_.receiveBuffer = last.bytes;
    f_.senderAddress = last.sender;
    f_.received = true;
  }
  // One answer to however many of its computers' statuses this service
  // took, with the state they left.
  if (hostStatusDue_) SendHostStatus();
  TimeOuts();
  Announce();
  return true;
}

// Has to be called between two polls, because each poll starts by clearing what was not fetched.
std::vector<PeerDatagram> PeerLink::TakeStatusDatagrams() {
  std::lock_guard lock(mu_);
  std::vector<PeerDatagram> out;
  out.swap(statusDatagrams_);
  return out;
}

void PeerLink::AdapterFollowUp() {
  std::string ip;
  AdapterLookups(d_.adapters, d_.confirmer).GetAdapterIp(f_.hardwareAddress, ip);
  // Mapped before the comparison: an adapter without an address binds the loopback once, and later
  // passes find it unchanged and return.
  if (ip == kNoAddress) ip = kLoopback;
  if (ip == f_.ownAddress.str()) return;
  // Set before the broadcast address, which is derived from it.
  f_.ownAddress = ip;
  BindPeerSocket(ip);
  UpdateBroadcastAddress();
  // A single computer has no role column on the page to update.
  if (f_.role != kSingleComputer) {
    changes_.ownAddress = ip;
    changes_.ownAddressRole = f_.role;
  }
}

void PeerLink::SaveNow() { SaveConfiguration(f_, d_.settings, d_.paths, d_.confirmer); }

void PeerLink::HandleDatagram(const std::string& sender) {
  // Observers see each datagram before the role decides whether to use it. They run with mu_ held,
  // and one that removed itself here would invalidate this loop's iterator.
  for (auto& [id, observer] : observers_) observer(f_.receiveBuffer, sender);
  const uint8_t type = f_.receiveBuffer[0];
  if (f_.role == kSingleComputer && type == kPeerHostCallsG1000) {
    // Only calls young enough to make an invitation good are kept.
    std::erase_if(g1000Calls_, [this](const auto& c) { return f_.lastClock - c.second.at > kInviteWindowMs; });
    // Kept by sender; HandleInvite later compares an invitation with this identity and time. A
    // repeated call replaces the older entry.
    g1000Calls_[sender] = Call{ParseHostCall(f_.receiveBuffer).identity, f_.lastClock};
  }
  switch (f_.role) {
    case kHostComputer:
      HandleAsHost(sender);
      break;
    case kG1000Computer:
    case kIosComputer:
      HandleAsMember(sender);
      break;
    default:
      if (type == kPeerInvite) HandleInvite(sender);
      break;
  }
}

void PeerLink::HandleAsHost(const std::string& sender) {
  const PeerBuffer& b = f_.receiveBuffer;
  switch (b[0]) {
    case kPeerJoinG1000:
      // There is one G1000 place. While it is taken, by another computer or by the host itself, a
      // join is ignored and gets no accept.
      if (f_.g1000Joined) return;
      f_.g1000Address = sender;
      f_.g1000Name = ParseName(b);
      f_.g1000Joined = true;
      f_.g1000Silence = 0;
      Send(EncodeJoinAccept(f_.hardwareAddress), f_.g1000Address.str());
      return;
    case kPeerJoinIos:
      if (f_.iosJoined) return;
      f_.iosAddress = sender;
      f_.iosName = ParseName(b);
      f_.iosJoined = true;
      f_.iosSilence = 0;
      Send(EncodeJoinAccept(f_.hardwareAddress), f_.iosAddress.str());
      return;
    case kPeerStatus: {
      const PeerMemberStatus m = ParseMemberStatus(b);
      if (m.role == kG1000Computer) {
        // A free place is also filled from a status, so a computer dropped for silence is back
        // with its next one, without a new join.
        if (!f_.g1000Joined) {
          f_.g1000Address = sender;
          f_.g1000Name = m.name;
          f_.g1000Joined = true;
          f_.g1000Silence = 0;
        } else if (f_.g1000Address == sender) {
          f_.g1000Silence = 0;
        }
        // The G1000 software is the G1000 computer's word (also of the one
        // this status just adopted), no other sender's.
        if (f_.g1000Address == sender) f_.g1000SoftwareKind = m.g1000SoftwareKind;
      } else if (m.role == kIosComputer) {
        if (!f_.iosJoined) {
          f_.iosAddress = sender;
          f_.iosName = m.name;
          f_.iosJoined = true;
          f_.iosSilence = 0;
        } else if (f_.iosAddress == sender) {
          f_.iosSilence = 0;
        }
      }
      // Only the network's own computers are answered: a stranger's status
      // makes the host send nothing.
      const bool fromG1000 = f_.g1000Joined && !f_.ownG1000Computer && f_.g1000Address == sender;
      const bool fromIos = f_.iosJoined && f_.iosAddress == sender;
      // Only marks the answer as due; PollPeerLink sends it after the receive loop.
      if (fromG1000 || fromIos) hostStatusDue_ = true;
      return;
    }
    default:
      return;
  }
}

void PeerLink::SendHostStatus() {
  PeerHostStatus s;
  s.g1000Joined = f_.g1000Joined;
  s.iosJoined = f_.iosJoined;
  s.g1000Name = f_.g1000Name.str();
  s.g1000Address = f_.g1000Address.str();
  s.iosName = f_.iosName.str();
  s.iosAddress = f_.iosAddress.str();
  s.hostName = f_.hostName.str();
  s.simulatorSoftware = f_.simulatorSoftware;
  s.g1000SoftwareKind = f_.g1000SoftwareKind;
  s.networkName = f_.networkName.str();
  const PeerBytes out = EncodeHostStatus(s);
  // Goes to both joined computers, not only to the one whose status asked for it, so each learns
  // of the other.
  SendToPeers(out.data(), out.size());
}

void PeerLink::HandleAsMember(const std::string& sender) {
  const PeerBuffer& b = f_.receiveBuffer;
  const bool g1000 = f_.role == kG1000Computer;
  const uint8_t call = g1000 ? kPeerHostCallsG1000 : kPeerHostCallsIos;
  const bool fromHost = f_.hostAddress == sender;
  if (b[0] == call) {
    // The identity is the host's hardware address, which outlasts a change of its network address.
    // A call from the known address is answered with a status. One from a new address is followed
    // only while the link is down, so a call cannot move a working connection.
    if (ParseHostCall(b).identity == f_.hostIdentity) {
      if (fromHost) {
        SendMemberStatus();
      } else if (!f_.connected) {
        FollowHost(sender);
      }
    }
  } else if (b[0] == kPeerStatus && b[1] == 0x01 && fromHost) {
    if (const auto s = ParseHostStatus(b)) {
      // Only a host status that parses sets connected here and restarts the silence count; calls
      // and accepts do neither.
      f_.connected = true;
      f_.hostSilence = 0;
      changes_.hostHeard = true;
      // A member takes over only the other member's details. Its own were set when it joined, and
      // a G1000 computer also keeps its own software kind.
      if (g1000) {
        f_.iosJoined = s->iosJoined;
        if (s->iosJoined) {
          f_.iosName = s->iosName;
          f_.iosAddress = s->iosAddress;
        }
      } else {
        f_.g1000Joined = s->g1000Joined;
        if (s->g1000Joined) {
          f_.g1000Name = s->g1000Name;
          f_.g1000Address = s->g1000Address;
        }
        f_.g1000SoftwareKind = s->g1000SoftwareKind;
      }
      f_.hostName = s->hostName;
      f_.simulatorSoftware = s->simulatorSoftware;
      f_.networkName = s->networkName;
    }
  } else if (b[0] == kPeerJoinAccept && fromHost) {
    f_.hostIdentity = ParseJoinAccept(b);
  }
  // Runs after each datagram of a member, whatever its type: without a host, nothing is known of
  // the other member. After a timeout its flag therefore falls with the next datagram.
  if (!f_.connected) {
    if (g1000) {
      f_.iosJoined = false;
    } else {
      f_.g1000Joined = false;
    }
  }
}

void PeerLink::HandleInvite(const std::string& sender) {
  const PeerInviteMessage invite = ParseInvite(f_.receiveBuffer);
  const auto call = g1000Calls_.find(sender);
  // The invitation has to come from an address that called as a host within the window and with
  // the same identity. The age is tested again here because old calls are pruned only when a new
  // call arrives.
  if (call == g1000Calls_.end() || call->second.identity != invite.identity ||
      f_.lastClock - call->second.at > kInviteWindowMs) {
    return;
  }
  f_.g1000Address = f_.ownAddress.str();
  f_.g1000Name = f_.ownName.str();
  f_.hostAddress = sender;
  f_.hostName = invite.hostName;
  f_.hostIdentity = invite.identity;
  f_.connected = true;
  f_.g1000Joined = true;
  f_.hostSilence = 0;
  // Set before SaveNow, which stores the role and, for a role other than single, the host's name
  // and address.
  f_.role = kG1000Computer;
  Send(EncodeJoin(kPeerJoinG1000, f_.ownName.str()), f_.hostAddress.str());
  // The bridge's configuration gets the host's address before the bridge is started below.
  UpdateIniFile(d_.paths.File(kBridgeConfigFile), {{"Flight1", "HostIp", f_.hostAddress.str()}});
  SaveNow();
  d_.hostControl.ConnectHost(NetworkHostPort());
  d_.hostControl.StartG1000Bridge(NetworkHostPort());
  changes_.inviteAccepted = true;
}

// Moves a member to its host's new address. The old connection and bridge go first, then the
// address is changed and written, and only then are both started again, so nothing restarts with
// the old address.
void PeerLink::FollowHost(const std::string& sender) {
  // This runs on the status cycle, which is then the only user of the
  // connection: nothing else needs pausing.
  const bool g1000 = f_.role == kG1000Computer;
  if (d_.client.IsOpen()) d_.client.Close();
  if (g1000) d_.processes.EndByName(kBridgeProcess);
  f_.hostAddress = sender;
  UpdateIniFile(d_.paths.File(kBridgeConfigFile), {{"Flight1", "HostIp", f_.hostAddress.str()}});
  d_.hostControl.ConnectHost(NetworkHostPort());
  if (g1000) d_.hostControl.StartG1000Bridge(NetworkHostPort());
  // This status makes the host answer; its reply, not this method, sets connected again.
  SendMemberStatus();
}

void PeerLink::SendMemberStatus() {
  Send(EncodeMemberStatus(f_.role, f_.g1000SoftwareKind, f_.ownName.str()), f_.hostAddress.str());
}

void PeerLink::TimeOuts() {
  auto grow = [this](double& silence) {
    // The count stops growing at the cap but stays above the limit, so a long silence still counts
    // as one.
    if (silence < kSilenceCapMs) silence += f_.elapsed;
    return silence > kSilenceLimitMs;
  };
  if (f_.role == kHostComputer) {
    // The order of the conditions matters: grow comes last, so silence adds up only for a joined
    // computer on the network. A G1000 on the host itself sends nothing and is not timed out.
    if (f_.g1000Joined && !f_.ownG1000Computer && grow(f_.g1000Silence)) {
      f_.g1000Joined = false;
      changes_.g1000Dropped = true;
    }
    if (f_.iosJoined && grow(f_.iosSilence)) f_.iosJoined = false;
  } else if (f_.role == kG1000Computer || f_.role == kIosComputer) {
    if (f_.connected && grow(f_.hostSilence)) f_.connected = false;
  }
}

void PeerLink::Announce() {
  if (f_.announceTimer < kAnnounceCapMs) f_.announceTimer += f_.elapsed;
  // The timer is set back to 0 below, not reduced by one period: a poll that comes three periods
  // late makes one announcement, not three.
  if (f_.announceTimer <= kAnnounceMs) return;
  switch (f_.role) {
    case kSingleComputer: {
      const PeerBytes b = EncodeHello(f_.ownName.str());
      BroadcastPeerMessage(b.data(), b.size());
      break;
    }
    case kHostComputer:
      // A host calls for each place still free, so both calls can go out in one pass and none once
      // both are taken.
      if (!f_.g1000Joined) {
        const PeerBytes b =
            EncodeHostCall(kPeerHostCallsG1000, f_.ownName.str(), f_.networkName.str(), f_.hardwareAddress);
        BroadcastPeerMessage(b.data(), b.size());
      }
      if (!f_.iosJoined) {
        const PeerBytes b =
            EncodeHostCall(kPeerHostCallsIos, f_.ownName.str(), f_.networkName.str(), f_.hardwareAddress);
        BroadcastPeerMessage(b.data(), b.size());
      }
      break;
    default:
      // The regular status keeps the host from timing this member out, and its answer restarts the
      // member's own count of host silence.
      if (f_.connected) SendMemberStatus();
      break;
  }
  f_.announceTimer = 0;
}

// Copies the own address and name into the host fields, so InitPeerLink and the adapter choice
// have to come first.
void PeerLink::CreatePeerNetwork(const std::string& networkName) {
  std::lock_guard lock(mu_);
  f_.role = kHostComputer;
  f_.connected = true;
  f_.networkName = networkName;
  f_.hostAddress = f_.ownAddress.str();
  f_.hostName = f_.ownName.str();
}

void PeerLink::JoinAsG1000Computer(const std::string& name, const std::string& address,
                                   const HardwareAddress& identity, bool invite) {
  std::lock_guard lock(mu_);
  // The role decides the meaning: a single computer joins the host at this address, while a host
  // gives its G1000 place to this address. In the member roles the call changes nothing.
  if (f_.role == kSingleComputer) {
    f_.hostAddress = address;
    f_.hostName = name;
    f_.hostIdentity = identity;
    f_.role = kG1000Computer;
    Send(EncodeJoin(kPeerJoinG1000, f_.ownName.str()), f_.hostAddress.str());
    f_.g1000Address = f_.ownAddress.str();
    f_.g1000Name = f_.ownName.str();
    // Taken as connected before any answer. If no host status follows within the silence limit,
    // counted from the 0 below, TimeOuts takes it back.
    f_.connected = true;
    f_.g1000Joined = true;
    f_.hostSilence = 0;
  } else if (f_.role == kHostComputer) {
    f_.g1000Address = address;
    f_.g1000Name = name;
    if (invite) {
      // g1000Joined stays false here; it rises when the invited computer's join or status arrives.
      Send(EncodeInvite(f_.ownName.str(), f_.hardwareAddress), f_.g1000Address.str());
    } else {
      // Marks the G1000 as the host's own, which leaves it out of timeouts, sends and accepted
      // power commands.
      f_.ownG1000Computer = true;
      f_.g1000Joined = true;
    }
  }
}

void PeerLink::JoinAsIosComputer(const std::string& hostName, const std::string& hostAddress,
                                 const HardwareAddress& identity) {
  std::lock_guard lock(mu_);
  f_.hostAddress = hostAddress;
  f_.hostName = hostName;
  f_.hostIdentity = identity;
  // Set whatever the role was before, unlike in JoinAsG1000Computer.
  f_.role = kIosComputer;
  Send(EncodeJoin(kPeerJoinIos, f_.ownName.str()), f_.hostAddress.str());
  f_.connected = true;
  f_.hostSilence = 0;
  f_.iosAddress = f_.ownAddress.str();
  f_.iosJoined = true;
  f_.iosName = f_.ownName.str();
}

void PeerLink::SelectPeerAdapter(const std::string& description) {
  std::lock_guard lock(mu_);
  f_.adapterDescription = description;
  AdapterLookups lookups(d_.adapters, d_.confirmer);
  std::string ip;
  lookups.GetAdapterIp(f_.adapterDescription.str(), ip, AdapterLookups::kByDescription);
  SetOwnAddress(ip);
  BindPeerSocket(ip);
  UpdateBroadcastAddress();
  // AdapterFollowUp looks the adapter up by this hardware address, and the settings keep it for
  // finding the adapter at the next start.
  lookups.GetAdapterMacByName(f_.hardwareAddress, f_.adapterDescription.str());
  d_.settings.setAdapterAddress(f_.hardwareAddress);
}

// Keeps mu_ during the waits between attempts, so other users of the link can be held up for the
// attempts less one times the retry time.
bool PeerLink::BindPeerSocket(const std::string& address) {
  std::lock_guard lock(mu_);
  if (d_.socket.IsOpen()) d_.socket.Close();
  f_.socket = 0;
  if (address == kNoAddress) return false;
  int error = 0;
  for (int attempt = 1; attempt <= kBindAttempts; ++attempt) {
    errno = 0;
    if (d_.socket.Bind(address, PeerPort())) {
      f_.socket = 1;
      return true;
    }
    // Read before the sleep, which may change errno; the message then shows the error of the last
    // attempt.
    error = errno;
    if (attempt < kBindAttempts) d_.clock.SleepMs(kBindRetryMs);
  }
  char text[160];
  std::snprintf(text, sizeof text, "port binding failed: %d Host IP: %s", error, address.c_str());
  // The box alone leaves no trace a log or a script could read.
  std::fprintf(stderr, "Skelvar: %s\n", text);
  d_.confirmer.Tell(text, "Error");
  d_.socket.Close();
  return false;
}

bool PeerLink::ReceivePeerMessage() {
  std::lock_guard lock(mu_);
  // Emptied even if nothing arrives, so a byte of the previous datagram cannot be taken for a new
  // one.
  f_.receiveBuffer.fill(0);
  f_.received = false;
  std::vector<uint8_t> data;
  std::string sender;
  if (f_.socket != 0 && d_.socket.Receive(data, sender, kPeerDatagramMax)) {
    f_.receiveBuffer = ToPeerBuffer(data.data(), data.size());
    f_.senderAddress = sender;
    f_.received = true;
  }
  return f_.received;
}

int PeerLink::BroadcastPeerMessage(const uint8_t* data, size_t size) {
  std::lock_guard lock(mu_);
  if (f_.socket == 0) return -1;
  return d_.socket.SendBroadcast(data, size, f_.broadcastAddress.str(), PeerPort());
}

int PeerLink::SendToPeer(const uint8_t* data, size_t size, const std::string& address) {
  std::lock_guard lock(mu_);
  if (f_.socket == 0) return -1;
  return d_.socket.SendTo(data, size, address, PeerPort());
}

void PeerLink::Send(const PeerBytes& bytes, const std::string& address) {
  SendToPeer(bytes.data(), bytes.size(), address);
}

// Returns the result of the last send only: with both computers joined that is the IOS computer's,
// and with no receiver it is 0.
int PeerLink::SendToPeers(const uint8_t* data, size_t size) {
  std::lock_guard lock(mu_);
  int result = 0;
  if (f_.role == kHostComputer) {
    if (f_.g1000Joined && !f_.ownG1000Computer) result = SendToPeer(data, size, f_.g1000Address.str());
    if (f_.iosJoined) result = SendToPeer(data, size, f_.iosAddress.str());
  } else if (f_.role == kG1000Computer || f_.role == kIosComputer) {
    if (f_.connected) result = SendToPeer(data, size, f_.hostAddress.str());
  }
  return result;
}

// Forgets the network but keeps the own name, the adapter, its addresses and the open socket, so
// the computer can announce itself again at once.
void PeerLink::ResetPeerLink() {
  std::lock_guard lock(mu_);
  f_.role = kSingleComputer;
  f_.received = f_.connected = f_.g1000Joined = f_.iosJoined = f_.ownG1000Computer = false;
  f_.hostSilence = f_.g1000Silence = f_.iosSilence = 0;
  f_.lastClock = f_.elapsed = 0;
  f_.hostIdentity = {};
  f_.hostAddress.clear();
  f_.g1000Address.clear();
  f_.iosAddress.clear();
  f_.networkName.clear();
  f_.hostName.clear();
  f_.g1000Name.clear();
  f_.iosName.clear();
  f_.g1000SoftwareKind = 0;
  f_.simulatorSoftware = 0;
  // The calls are stamped with lastClock, which was just set to 0, so their ages would no longer
  // mean anything.
  g1000Calls_.clear();
}

void PeerLink::SetOwnAddress(const std::string& address) {
  std::lock_guard lock(mu_);
  f_.ownAddress = address == kNoAddress ? std::string(kLoopback) : address;
}

std::string PeerLink::GetOwnComputerName() {
  std::lock_guard lock(mu_);
  return f_.ownName.str();
}

std::string PeerLink::GetOwnAddress() {
  std::lock_guard lock(mu_);
  return f_.ownAddress.str();
}

void PeerLink::UpdateBroadcastAddress() {
  std::lock_guard lock(mu_);
  const std::string own = f_.ownAddress.str();
  size_t dots = 0;
  for (size_t i = 0; i < own.size() && i < 15; ++i) {
    // The text up to the third dot is kept and 255 added: a.b.c.7 gives a.b.c.255. The adapter's
    // netmask plays no part. With fewer than three dots the own address itself is used.
    if (own[i] == '.' && ++dots == 3) {
      f_.broadcastAddress = own.substr(0, i + 1) + "255";
      return;
    }
  }
  f_.broadcastAddress = own;
}

PeerPageChanges PeerLink::TakePageChanges() {
  std::lock_guard lock(mu_);
  PeerPageChanges out = changes_;
  // Emptied with the fetch, so a change is reported once; until then the changes of several polls
  // add up.
  changes_ = {};
  return out;
}

int PeerLink::AddDatagramObserver(DatagramObserver observer) {
  std::lock_guard lock(mu_);
  const int id = nextObserver_++;
  observers_[id] = std::move(observer);
  return id;
}

void PeerLink::RemoveDatagramObserver(int id) {
  std::lock_guard lock(mu_);
  observers_.erase(id);
}

bool PeerLink::FlightTimeFrom(const std::string& sender) const {
  std::lock_guard lock(mu_);
  // Asks for the host's address but not for a connection, unlike PowerCommandFrom.
  return (f_.role == kG1000Computer || f_.role == kIosComputer) && f_.hostAddress == sender;
}

bool PeerLink::PowerCommandFrom(const std::string& sender) const {
  std::lock_guard lock(mu_);
  // A host obeys its joined computers and a connected G1000 computer obeys its host; in the other
  // roles a power command has no effect.
  if (f_.role == kHostComputer) {
    return (f_.g1000Joined && !f_.ownG1000Computer && f_.g1000Address == sender) ||
           (f_.iosJoined && f_.iosAddress == sender);
  }
  if (f_.role == kG1000Computer) return f_.connected && f_.hostAddress == sender;
  return false;
}

}  // namespace skelvar

namespace skelvar {

PeerStatusDatagram HandlePeerStatusDatagram(PeerLink& link, const PeerDatagram& datagram, Power& power) {
  PeerStatusDatagram out;
  const uint8_t type = datagram.bytes[0];
  // Tested again because the datagram was stored during the poll, and the role or host may have
  // changed since.
  if (type == kPeerFlightTime && link.FlightTimeFrom(datagram.sender)) {
    out.flightTimes = ParseFlightTime(datagram.bytes);
  } else if (type == kPeerPowerCommand) {
    out.powerFailure = HandlePeerPowerCommand(link, datagram.bytes, datagram.sender, power);
  }
  return out;
}

std::optional<std::string> HandlePeerPowerCommand(PeerLink& link, const PeerBuffer& datagram,
                                                  const std::string& sender, Power& power) {
  // An empty result means ignored or carried out; a text comes back only when the power call
  // itself failed.
  if (datagram[0] != kPeerPowerCommand || !link.PowerCommandFrom(sender)) return std::nullopt;
  if (datagram[1] == kPeerShutDown && !power.PowerOff()) return " Shut down.Failed";
  if (datagram[1] == kPeerRestart && !power.Restart()) return " Restart.Failed";
  return std::nullopt;
}

}  // namespace skelvar
