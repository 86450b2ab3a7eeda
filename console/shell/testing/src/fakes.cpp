#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

#include <algorithm>
#include <cstring>

#include "platform/process.h"

namespace skelvar::testing {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string RootName(plat::RegRoot root) {
  switch (root) {
    case plat::RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case plat::RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case plat::RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case plat::RegRoot::Users: return "HKEY_USERS";
  }
  return "";
}

// Builds the one string that identifies a value, for example "HKEY_CURRENT_USER\Software\X|Name".
// With an empty name it identifies the key itself, ending in "|", which is the form kept in keys_.
// The getters, setters and KeyExists must all build it here, or lookups stop matching.
std::string RegKey(plat::RegRoot root, const std::string& subKey, const std::string& name) {
  return RootName(root) + "\\" + subKey + "|" + name;
}

std::string Hex(const HardwareAddress& a) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : a) {
    // High half of the byte first, so 0x0A gives "0a" and every byte gives exactly two digits.
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

}  // namespace

// Takes logMu_ and no other lock, so a caller already holding its state lock cannot deadlock here.
void CallLog::Add(std::string line) {
  std::lock_guard lk(logMu_);
  calls_.push_back(std::move(line));
}

std::vector<std::string> CallLog::Calls() const {
  std::lock_guard lk(logMu_);
  return calls_;
}

bool CallLog::Has(const std::string& line) const { return Count(line) > 0; }

// Compares whole lines, not prefixes: "Start" does not count "Start /a/b".
size_t CallLog::Count(const std::string& line) const {
  std::lock_guard lk(logMu_);
  return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), line));
}

void CallLog::Clear() {
  std::lock_guard lk(logMu_);
  calls_.clear();
}

// --- FakeConfirmer

MessageAnswer FakeConfirmer::Ask(const std::string& text, const std::string& caption, MessageButtons buttons) {
  std::lock_guard lk(mu_);
  shown_.push_back(ShownMessage{text, caption, buttons});
  // A box with just an OK button has one possible answer, so it is recorded but leaves the queue
  // alone. Queued answers therefore line up with the real questions, whatever notices appear in
  // between.
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  if (!answers_.empty()) {
    const MessageAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // Reached once the queue has run dry; the default can be given any number of times.
  return defaultAnswer_;
}

void FakeConfirmer::QueueAnswer(MessageAnswer answer) {
  std::lock_guard lk(mu_);
  answers_.push_back(answer);
}

void FakeConfirmer::SetDefaultAnswer(MessageAnswer answer) {
  std::lock_guard lk(mu_);
  defaultAnswer_ = answer;
}

std::vector<ShownMessage> FakeConfirmer::Messages() const {
  std::lock_guard lk(mu_);
  return shown_;
}

std::vector<std::string> FakeConfirmer::Texts() const {
  std::lock_guard lk(mu_);
  std::vector<std::string> texts;
  for (const auto& m : shown_) texts.push_back(m.text);
  return texts;
}

// --- FakeProcesses

std::vector<uint32_t> FakeProcesses::FindByName(const std::string& name) {
  Lock lk(mu_);
  std::vector<uint32_t> ids;
  for (const auto& [pid, exe] : running_) {
    if (plat::ExecutableNameMatches(name, exe)) ids.push_back(pid);
  }
  return ids;
}

void FakeProcesses::EndByName(const std::string& name) {
  Add("EndByName " + name);
  Lock lk(mu_);
  for (auto it = running_.begin(); it != running_.end();) {
    // The name is matched by the platform's rule, but unkillable_ is looked up by the exact string
    // stored in running_. An entry held there survives and is still found afterwards, as a program
    // that refuses to end would be.
    if (plat::ExecutableNameMatches(name, it->second) && unkillable_.count(it->second) == 0) {
      // erase returns the next entry; advancing the erased iterator instead would be undefined
      // behaviour.
      it = running_.erase(it);
    } else {
      ++it;
    }
  }
}

int FakeProcesses::Start(const std::string& path) {
  Add("Start " + path);
  return Launch(path);
}

// Logs its own line whatever the outcome. If a program with the same file name is running it
// returns 0, the same as a successful start, but adds nothing to started_ and does not run the
// hook; Started() tells the two cases apart.
int FakeProcesses::StartUnlessRunning(const std::string& path) {
  Add("StartUnlessRunning " + path);
  {
    Lock lk(mu_);
    const std::string file = plat::PathFileName(path);
    for (const auto& [pid, exe] : running_) {
      if (plat::ExecutableNameMatches(file, exe)) return 0;
    }
  }
  return Launch(path);
}

// Shared by both start calls, which have logged already, so it adds no line of its own. On success
// the program is listed as running under its bare file name, while started_ keeps the full path.
int FakeProcesses::Launch(const std::string& path) {
  std::function<void(const std::string&)> hook;
  {
    Lock lk(mu_);
    const auto r = startResults_.find(path);
    // Results are keyed by the full path as passed. A non-zero one means nothing was started: no
    // process id is used, nothing is recorded and the hook stays silent. A stored 0 acts like no
    // entry.
    if (r != startResults_.end() && r->second != 0) return r->second;
    running_[nextPid_++] = plat::PathFileName(path);
    started_.push_back(path);
    hook = onStart_;
  }
  // Runs outside the lock, so the hook may wait on another thread that uses this fake. The new
  // process is already listed by then.
  if (hook) hook(path);
  return 0;
}

// Puts a program in the running list as if something else had started it: it is not in Started()
// and no hook runs. The name is stored as given, and the id returned is the one FindByName
// reports.
uint32_t FakeProcesses::AddRunning(const std::string& executable) {
  Lock lk(mu_);
  running_[nextPid_] = executable;
  return nextPid_++;
}

// The spelling must equal the stored executable name exactly, since EndByName looks it up without
// the platform's name matching.
void FakeProcesses::SetUnkillable(const std::string& executable, bool unkillable) {
  Lock lk(mu_);
  if (unkillable) {
    unkillable_.insert(executable);
  } else {
    unkillable_.erase(executable);
  }
}

void FakeProcesses::SetStartResult(const std::string& path, int result) {
  Lock lk(mu_);
  startResults_[path] = result;
}

void FakeProcesses::OnStart(std::function<void(const std::string&)> hook) {
  Lock lk(mu_);
  onStart_ = std::move(hook);
}

size_t FakeProcesses::RunningCount(const std::string& name) const {
  Lock lk(mu_);
  size_t n = 0;
  for (const auto& [pid, exe] : running_) n += plat::ExecutableNameMatches(name, exe) ? 1 : 0;
  return n;
}

std::vector<std::string> FakeProcesses::Started() const {
  Lock lk(mu_);
  return started_;
}

// --- FakeClock

uint32_t FakeClock::TickCount() {
  std::lock_guard lk(mu_);
  // Keeps the low 32 bits, so the tick count wraps as a 32-bit counter does: at 4294967301 ms it
  // reads 5. ProcessMs and NowMs do not wrap there, which lets a test cover code that takes tick
  // differences.
  return static_cast<uint32_t>(now_);
}

double FakeClock::ProcessMs() {
  std::lock_guard lk(mu_);
  return static_cast<double>(now_);
}

// Returns without waiting; time just jumps by ms. The hook gets the running number of the sleep,
// starting at 1, and is called after the lock is released, so it can move the clock or change
// other fakes to script what happens during a wait.
void FakeClock::SleepMs(uint32_t ms) {
  std::function<void(int)> hook;
  int n;
  {
    std::lock_guard lk(mu_);
    now_ += ms;
    n = ++sleeps_;
    hook = onSleep_;
  }
  if (hook) hook(n);
}

// Moves time without counting as a sleep and without running the hook.
void FakeClock::Advance(uint32_t ms) {
  std::lock_guard lk(mu_);
  now_ += ms;
}

uint64_t FakeClock::NowMs() const {
  std::lock_guard lk(mu_);
  return now_;
}

int FakeClock::Sleeps() const {
  std::lock_guard lk(mu_);
  return sleeps_;
}

void FakeClock::OnSleep(std::function<void(int)> hook) {
  std::lock_guard lk(mu_);
  onSleep_ = std::move(hook);
}

// --- FakePower, FakeAutostart, FakeRegistry, FakeUrlOpener

bool FakePower::PowerOff() {
  Add("PowerOff");
  return result;
}

bool FakePower::Restart() {
  Add("Restart");
  return result;
}

bool FakeAutostart::SetLink(const std::string& name, const std::string& program) {
  Add("SetLink " + name + " " + program);
  Lock lk(mu_);
  links_[name] = program;
  return true;
}

// Succeeds even when no such link exists; the log line is written either way.
bool FakeAutostart::RemoveLink(const std::string& name) {
  Add("RemoveLink " + name);
  Lock lk(mu_);
  links_.erase(name);
  return true;
}

bool FakeAutostart::HasLink(const std::string& name) {
  Lock lk(mu_);
  return links_.count(name) != 0;
}

std::map<std::string, std::string> FakeAutostart::Links() const {
  Lock lk(mu_);
  return links_;
}

// Strings and numbers live in separate maps, so a value set with SetDword is not found here, and
// the reverse holds for GetDword. A missing value is nullopt, distinct from a stored empty string.
std::optional<std::string> FakeRegistry::GetString(plat::RegRoot root, const std::string& subKey,
                                                   const std::string& name) {
  const std::string key = RegKey(root, subKey, name);
  Add("GetString " + key);
  Lock lk(mu_);
  const auto it = strings_.find(key);
  if (it == strings_.end()) return std::nullopt;
  return it->second;
}

std::optional<uint32_t> FakeRegistry::GetDword(plat::RegRoot root, const std::string& subKey,
                                               const std::string& name) {
  const std::string key = RegKey(root, subKey, name);
  Add("GetDword " + key);
  Lock lk(mu_);
  const auto it = dwords_.find(key);
  if (it == dwords_.end()) return std::nullopt;
  return it->second;
}

bool FakeRegistry::KeyExists(plat::RegRoot root, const std::string& subKey) {
  Add("KeyExists " + RegKey(root, subKey, ""));
  Lock lk(mu_);
  return keys_.count(RegKey(root, subKey, "")) != 0;
}

// Makes a key exist without any value in it. Just this exact key is added: its parent keys do not
// come into being.
void FakeRegistry::AddKey(plat::RegRoot root, const std::string& subKey) {
  Lock lk(mu_);
  keys_.insert(RegKey(root, subKey, ""));
}

void FakeRegistry::SetString(plat::RegRoot root, const std::string& subKey, const std::string& name,
                             const std::string& value) {
  Lock lk(mu_);
  keys_.insert(RegKey(root, subKey, ""));
  strings_[RegKey(root, subKey, name)] = value;
}

void FakeRegistry::SetDword(plat::RegRoot root, const std::string& subKey, const std::string& name,
                            uint32_t value) {
  Lock lk(mu_);
  keys_.insert(RegKey(root, subKey, ""));
  dwords_[RegKey(root, subKey, name)] = value;
}

bool FakeUrlOpener::Open(const std::string& url) {
  Add("Open " + url);
  return result;
}

// --- FakeHostClient

int FakeHostClient::Open(const std::string& address, uint16_t port) {
  Add("Open " + address + " " + std::to_string(port));
  Lock lk(mu_);
  // A failing open also clears an earlier open state, so the client is closed after any non-zero
  // result.
  open_ = openResult_ == 0;
  return openResult_;
}

void FakeHostClient::Close() {
  Lock lk(mu_);
  // Logged when there was something to close, so repeated Close calls leave a single line.
  if (open_) Add("Close");
  open_ = false;
}

bool FakeHostClient::IsOpen() const {
  Lock lk(mu_);
  return open_;
}

// Each call is counted, even on a closed client, but a closed client answers 0 without using up
// the script.
int FakeHostClient::ConnectStatus() {
  Lock lk(mu_);
  ++connectStatusCalls_;
  if (!open_) return 0;
  if (!connectScript_.empty()) {
    const int v = connectScript_.front();
    // The last answer stays in the script and repeats: {0, 0, 1} gives 0, 0, 1, 1, 1 and so on.
    // state_.connected is used again once the script is set to an empty list.
    if (connectScript_.size() > 1) connectScript_.pop_front();
    return v;
  }
  return state_.connected;
}

int FakeHostClient::P3DRunStatus() {
  Lock lk(mu_);
  return open_ ? state_.p3dRun : 0;
}

int FakeHostClient::P3DPauseStatus() {
  Lock lk(mu_);
  return open_ ? state_.p3dPause : 0;
}

int FakeHostClient::F1G1000RunStatus() {
  Lock lk(mu_);
  return open_ ? state_.g1000Run : 0;
}

int FakeHostClient::GetHardwareData(int type, void* buffer, unsigned int length) {
  // Cleared before any check, so the caller's buffer holds zeros after a failure too, not data
  // from an earlier pass.
  if (buffer != nullptr) std::memset(buffer, 0, length);
  Lock lk(mu_);
  // Tested before the arguments, so a closed client reports kNotConnected even for a bad type or a
  // null buffer.
  if (!open_) return kNotConnected;
  if (buffer == nullptr || length == 0 || type < 1001 || type > 1039) return 87;
  const auto it = blocks_.find(type);
  // Copies no more than both sides hold. A 4-byte block read into 16 bytes fills the first 4 and
  // leaves 12 zeros; a 16-byte block read into 4 is cut. A type with no block set reads as all
  // zeros and still succeeds.
  if (it != blocks_.end()) std::memcpy(buffer, it->second.data(), std::min<size_t>(length, it->second.size()));
  return 0;
}

// Common path of the commands. On a closed client nothing is logged, so a line in the log means
// the command was issued while open.
int FakeHostClient::Command(const std::string& line, const std::string& name) {
  Lock lk(mu_);
  if (!open_) return kNotConnected;
  Add(line);
  // The result is keyed by the part of name before the first space: a name of "Foo 3" looks up
  // "Foo". Without a space, find gives npos and the whole name is used. An unset result is 0.
  const auto it = results_.find(name.substr(0, name.find(' ')));
  return it == results_.end() ? 0 : it->second;
}

int FakeHostClient::SimulatorStart() { return Command("SimulatorStart", "SimulatorStart"); }
int FakeHostClient::SimulatorStop() { return Command("SimulatorStop", "SimulatorStop"); }
int FakeHostClient::SetP3DPauseStatus(int paused) {
  return Command("SetP3DPauseStatus " + std::to_string(paused), "SetP3DPauseStatus");
}
int FakeHostClient::SetP3DReload() { return Command("SetP3DReload", "SetP3DReload"); }
int FakeHostClient::SetUseElecModel(int on) {
  return Command("SetUseElecModel " + std::to_string(on), "SetUseElecModel");
}
int FakeHostClient::SetSimulatorAircraftModel(int model) {
  return Command("SetSimulatorAircraftModel " + std::to_string(model), "SetSimulatorAircraftModel");
}

// The callback is ignored, so a test sees the call through its log line and not through any effect
// of the callback. A null name is logged as an empty one.
int FakeHostClient::Call(const char* name, const std::function<int(ControlClient*)>&) {
  return Command(std::string("Call ") + (name != nullptr ? name : ""), name != nullptr ? name : "");
}

int FakeHostClient::CallPoint(const char* name, uint8_t& status,
                              const std::function<int(ControlClient*, uint8_t*)>&) {
  const std::string export_name = name != nullptr ? name : "";
  // Set before the command runs, so a failed call leaves 0 in the caller's variable; a configured
  // status is handed over just when the result is 0.
  status = 0;
  const int rc = Command("Call " + export_name, export_name);
  Lock lk(mu_);
  const auto it = statuses_.find(export_name.substr(0, export_name.find(' ')));
  if (rc == 0 && it != statuses_.end()) status = it->second;
  return rc;
}

void FakeHostClient::SetPointStatus(const std::string& name, uint8_t status) {
  Lock lk(mu_);
  statuses_[name] = status;
}

void FakeHostClient::SetOpenResult(int result) {
  Lock lk(mu_);
  openResult_ = result;
}

void FakeHostClient::SetState(const State& state) {
  Lock lk(mu_);
  state_ = state;
}

FakeHostClient::State FakeHostClient::GetState() const {
  Lock lk(mu_);
  return state_;
}

void FakeHostClient::SetConnectScript(std::vector<int> answers) {
  Lock lk(mu_);
  connectScript_.assign(answers.begin(), answers.end());
}

void FakeHostClient::SetBlock(int type, std::vector<uint8_t> bytes) {
  Lock lk(mu_);
  blocks_[type] = std::move(bytes);
}

// Give the name without arguments: Command cuts at the first space before looking, so a key
// containing a space would not be found.
void FakeHostClient::SetCommandResult(const std::string& name, int result) {
  Lock lk(mu_);
  results_[name] = result;
}

int FakeHostClient::ConnectStatusCalls() const {
  Lock lk(mu_);
  return connectStatusCalls_;
}

// --- FakeAdapters

bool FakeAdapters::List(std::vector<AdapterInfo>& out) {
  std::lock_guard lk(mu_);
  // Emptied before the failure check, so a failed listing leaves no adapters from an earlier call
  // in the caller's list.
  out.clear();
  if (failing_) return false;
  out = adapters_;
  return true;
}

void FakeAdapters::Set(std::vector<AdapterInfo> adapters) {
  std::lock_guard lk(mu_);
  adapters_ = std::move(adapters);
}

void FakeAdapters::SetFailing(bool failing) {
  std::lock_guard lk(mu_);
  failing_ = failing;
}

// --- FakeUdpSocket

bool FakeUdpSocket::Bind(const std::string& address, uint16_t port) {
  Add("Bind " + address + " " + std::to_string(port));
  Lock lk(mu_);
  // Follows the result, so a failed bind also leaves a previously open socket closed.
  open_ = bindResult;
  return bindResult;
}

void FakeUdpSocket::Close() {
  Add("Close");
  Lock lk(mu_);
  open_ = false;
}

bool FakeUdpSocket::IsOpen() const {
  Lock lk(mu_);
  return open_;
}

// On a closed socket returns -1 and records nothing. Sends appear in Sent() and not in the call
// log.
int FakeUdpSocket::SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) {
  Lock lk(mu_);
  if (!open_) return -1;
  sent_.push_back(Datagram{std::vector<uint8_t>(data, data + size), address, port});
  return static_cast<int>(size);
}

bool FakeUdpSocket::Receive(std::vector<uint8_t>& data, std::string& sender, size_t max) {
  Lock lk(mu_);
  if (!open_ || inbox_.empty()) return false;
  Datagram d = std::move(inbox_.front());
  inbox_.pop_front();
  // As with a real datagram socket, the bytes beyond max are lost; the next call gets the next
  // datagram, not the remainder.
  if (d.bytes.size() > max) d.bytes.resize(max);
  data = std::move(d.bytes);
  sender = d.address;
  return true;
}

// Works on a closed socket too: the datagram waits in the inbox, which Close does not empty, until
// a Receive after a successful Bind.
void FakeUdpSocket::Deliver(std::vector<uint8_t> bytes, const std::string& sender) {
  Lock lk(mu_);
  inbox_.push_back(Datagram{std::move(bytes), sender, 0});
}

std::vector<Datagram> FakeUdpSocket::Sent() const {
  Lock lk(mu_);
  return sent_;
}

// --- FakePeerLink

bool FakePeerLink::InitPeerLink() {
  Add("InitPeerLink");
  return initResult;
}

bool FakePeerLink::PollPeerLink() {
  Add("PollPeerLink");
  return true;
}

std::vector<PeerDatagram> FakePeerLink::TakeStatusDatagrams() {
  Lock lk(mu_);
  std::vector<PeerDatagram> out;
  // Hands over the whole list and leaves it empty in one step, so each datagram is taken once.
  out.swap(statusDatagrams);
  return out;
}

void FakePeerLink::CreatePeerNetwork(const std::string& networkName) {
  Add("CreatePeerNetwork " + networkName);
  Lock lk(mu_);
  fields.role = kHostComputer;
  fields.networkName = networkName;
  fields.connected = true;
}

// Records the request without touching fields, unlike CreatePeerNetwork; a test that needs a
// joined state sets the fields itself.
void FakePeerLink::JoinAsG1000Computer(const std::string& name, const std::string& address,
                                       const HardwareAddress& identity, bool invite) {
  Add("JoinAsG1000Computer " + name + " " + address + " " + Hex(identity) + (invite ? " invite" : ""));
}

void FakePeerLink::JoinAsIosComputer(const std::string& hostName, const std::string& hostAddress,
                                     const HardwareAddress& identity) {
  Add("JoinAsIosComputer " + hostName + " " + hostAddress + " " + Hex(identity));
}

void FakePeerLink::SelectPeerAdapter(const std::string& description) { Add("SelectPeerAdapter " + description); }

bool FakePeerLink::BindPeerSocket(const std::string& address) {
  Add("BindPeerSocket " + address);
  return address != "0.0.0.0";
}

bool FakePeerLink::ReceivePeerMessage() {
  Add("ReceivePeerMessage");
  return receiveResult;
}

int FakePeerLink::BroadcastPeerMessage(const uint8_t* data, size_t size) {
  // The first byte is logged as the message type, and read only when there is one, so an empty
  // message is logged by its size alone.
  Add("BroadcastPeerMessage " + std::to_string(size) + (size > 0 ? " type " + std::to_string(data[0]) : ""));
  return sendResult;
}

int FakePeerLink::SendToPeer(const uint8_t* data, size_t size, const std::string& address) {
  Add("SendToPeer " + address + " " + std::to_string(size) + (size > 0 ? " type " + std::to_string(data[0]) : ""));
  return sendResult;
}

int FakePeerLink::SendToPeers(const uint8_t* data, size_t size) {
  Add("SendToPeers " + std::to_string(size) + (size > 0 ? " type " + std::to_string(data[0]) : ""));
  return sendResult;
}

// Returns to the single-computer state and drops the host and network names. The own name and own
// address are kept, since they describe this computer and not the network.
void FakePeerLink::ResetPeerLink() {
  Add("ResetPeerLink");
  Lock lk(mu_);
  fields.role = kSingleComputer;
  fields.connected = fields.g1000Joined = fields.iosJoined = fields.ownG1000Computer = false;
  fields.hostAddress.clear();
  fields.hostName.clear();
  fields.networkName.clear();
}

void FakePeerLink::SetOwnAddress(const std::string& address) {
  Add("SetOwnAddress " + address);
  Lock lk(mu_);
  // The wildcard address is stored as loopback, while the log line keeps what the caller passed.
  fields.ownAddress = address == "0.0.0.0" ? std::string("127.0.0.1") : address;
}

std::string FakePeerLink::GetOwnComputerName() {
  Lock lk(mu_);
  return fields.ownName.str();
}

std::string FakePeerLink::GetOwnAddress() {
  Lock lk(mu_);
  return fields.ownAddress.str();
}

void FakePeerLink::UpdateBroadcastAddress() { Add("UpdateBroadcastAddress"); }

// --- pages

void FakeHardwarePages::RefreshLiveValues() { Add("RefreshLiveValues"); }
void FakeHardwarePages::LeaveOpenPage() { Add("LeaveOpenPage"); }
void FakeHardwarePages::CentreOn(int x, int y, int width, int height) {
  Add("CentreOn " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
      std::to_string(height));
}

void FakeHardwarePages::SetButtonEnabled(int control, bool enabled) {
  Add("SetButtonEnabled " + std::to_string(control) + " " + (enabled ? "1" : "0"));
  Lock lk(mu_);
  enabled_[control] = enabled;
}

void FakeHardwarePages::SetButtonMark(int control, bool mark) {
  Add("SetButtonMark " + std::to_string(control) + " " + (mark ? "1" : "0"));
  Lock lk(mu_);
  marks_[control] = mark;
}

bool FakeHardwarePages::ButtonMark(int control) const {
  Lock lk(mu_);
  const auto it = marks_.find(control);
  // A button that was never marked reads as unmarked.
  return it != marks_.end() && it->second;
}

bool FakeHardwarePages::ButtonEnabled(int control) const {
  Lock lk(mu_);
  const auto it = enabled_.find(control);
  // The default is the other way round here: a button nobody has set counts as enabled, so a test
  // sees false only after an explicit disable.
  return it == enabled_.end() || it->second;
}

void FakeBreakerPage::RefreshLiveValues() { Add("RefreshLiveValues"); }

}  // namespace skelvar::testing
