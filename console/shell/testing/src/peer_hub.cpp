/*
 * Simulates a network in memory: sockets on one hub exchange datagrams by address text, and the
 * port arguments are ignored. A send goes from the socket to the hub's Route, which records it and
 * puts a copy into the inbox of each matching peer, where Receive takes it out in order of
 * arrival. Hub and sockets have a mutex each, and where both are held the hub's is taken first;
 * keep that order to avoid a deadlock. HubConsole builds a host control and a peer link on such a
 * socket, with a temporary folder for their files.
 */
#include "skelvar/testing/peer_hub.h"

#include <stdlib.h>

#include <cerrno>

#include <filesystem>
#include <testsupport/temp_folder.h>

namespace skelvar::testing {

HubSocket::~HubSocket() { Close(); }

bool HubSocket::Bind(const std::string& address, uint16_t) {
  // Closing first means that a bind refused below leaves the socket closed, not still on its
  // former address.
  Close();
  {
    // This scope ends before Attach is called, because Attach locks the same mutex.
    std::lock_guard lock(hub_.mu_);
    if (hub_.taken_.count(address) != 0) {
      errno = EADDRINUSE;
      return false;
    }
  }
  {
    std::lock_guard lock(mu_);
    address_ = address;
    ++binds_;
  }
  hub_.Attach(this);
  return true;
}

void HubSocket::Close() {
  // Detaching waits for a Route in progress and stops later ones from finding this socket, so
  // nothing lands in inbox_ after it is cleared and the hub keeps no pointer to a destroyed
  // socket.
  hub_.Detach(this);
  std::lock_guard lock(mu_);
  address_.clear();
  inbox_.clear();
}

bool HubSocket::IsOpen() const {
  std::lock_guard lock(mu_);
  return !address_.empty();
}

int HubSocket::SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t) {
  if (!IsOpen()) return -1;
  return hub_.Route(this, data, size, address);
}

int HubSocket::SendBroadcast(const uint8_t* data, size_t size, const std::string&, uint16_t) {
  if (!IsOpen()) return -1;
  return hub_.Route(this, data, size, "broadcast");
}

bool HubSocket::Receive(std::vector<uint8_t>& data, std::string& sender, size_t max) {
  std::lock_guard lock(mu_);
  if (inbox_.empty()) return false;
  data = std::move(inbox_.front().bytes);
  // The whole entry is popped below, so bytes beyond max are lost and do not come with the next
  // call.
  if (data.size() > max) data.resize(max);
  sender = inbox_.front().address;
  inbox_.pop_front();
  return true;
}

std::string HubSocket::Address() const {
  std::lock_guard lock(mu_);
  return address_;
}

size_t HubSocket::Binds() const {
  std::lock_guard lock(mu_);
  return binds_;
}

void PeerHub::Attach(HubSocket* s) {
  std::lock_guard lock(mu_);
  sockets_.insert(s);
}

void PeerHub::Detach(HubSocket* s) {
  std::lock_guard lock(mu_);
  sockets_.erase(s);
}

int PeerHub::Route(HubSocket* from, const uint8_t* data, size_t size, const std::string& to) {
  const std::string source = from->Address();
  std::lock_guard lock(mu_);
  sent_.push_back({source, to, std::vector<uint8_t>(data, data + size)});
  // A silenced sender still sees success and its datagram stays in sent_, but no peer receives it,
  // like a packet lost on the way.
  if (silent_.count(source) != 0) return static_cast<int>(size);
  for (HubSocket* s : sockets_) {
    if (s == from) continue;
    std::lock_guard sl(s->mu_);
    if (to == "broadcast" || s->address_ == to) {
      s->inbox_.push_back({std::vector<uint8_t>(data, data + size), source, 0});
    }
  }
  return static_cast<int>(size);
}

// Delivers straight to the sockets bound to the address: no sending socket is needed, nothing is
// added to sent_, silenced addresses are not checked and "broadcast" has no special meaning.
void PeerHub::Inject(const std::string& from, const std::string& to, std::vector<uint8_t> bytes) {
  std::lock_guard lock(mu_);
  for (HubSocket* s : sockets_) {
    std::lock_guard sl(s->mu_);
    if (s->address_ == to) s->inbox_.push_back({bytes, from, 0});
  }
}

void PeerHub::Mark(std::set<std::string>& marked, const std::string& address, bool on) {
  std::lock_guard lock(mu_);
  if (on) {
    marked.insert(address);
  } else {
    marked.erase(address);
  }
}

void PeerHub::Silence(const std::string& address, bool silent) { Mark(silent_, address, silent); }

void PeerHub::Take(const std::string& address, bool taken) { Mark(taken_, address, taken); }

std::vector<HubDatagram> PeerHub::Sent() const {
  std::lock_guard lock(mu_);
  return sent_;
}

// An empty destination matches each one, and datagrams without bytes are not counted, as they have
// no type byte.
size_t PeerHub::Count(uint8_t type, const std::string& from, const std::string& to) const {
  std::lock_guard lock(mu_);
  size_t n = 0;
  for (const auto& d : sent_) {
    if (!d.bytes.empty() && d.bytes[0] == type && d.from == from && (to.empty() || d.to == to)) ++n;
  }
  return n;
}

void PeerHub::ClearRecord() {
  std::lock_guard lock(mu_);
  sent_.clear();
}

HardwareAddress Mac(uint8_t last) { return HardwareAddress{0x02, 0, 0, 0, 0, last, 0, 0}; }

HubConsole::HubConsole(PeerHub& hub, Clock& clock, const std::string& name, const std::string& address,
                       uint8_t mac)
    : socket(hub), name(name) {
  namespace fs = std::filesystem;
  root = ftdtest::MakeTempFolder("ftd_skelvar_peer");
  for (const char* dir : {"/Save", "/Strandel", "/Fennick"}) fs::create_directories(root + dir);
  adapters.Set({AdapterInfo{"eth0", Mac(mac), address}});
  settings.setHostVariant(1);
  // The lambda dereferences link, which is still null here, so the control must not ask for the
  // host address before the next statement has run.
  control = std::make_unique<HostControl>(
      HostControl::Deps{client, processes, clock, confirmer, settings,
                        [this] { return link->Fields().hostAddress.str(); }, ConsolePaths::At(root)});
  link = std::make_unique<PeerLink>(PeerLink::Deps{socket, clock, adapters, confirmer, settings, client, *control,
                                                   processes, ConsolePaths::At(root),
                                                   [this] { return this->name; }});
  link->InitPeerLink();
  link->SelectPeerAdapter("eth0");
}

HubConsole::~HubConsole() {
  // The link goes first, while the socket, the control and the folder it was given still exist.
  link.reset();
  std::filesystem::remove_all(root);
}

}  // namespace skelvar::testing
