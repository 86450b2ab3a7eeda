// The console's mirror of the host: the status record (flight times and the
// 39 device blocks), the status tree as a model without widgets, and the
// status pass that refreshes both once per status cycle.
//
// The pass runs on the status worker's cycle thread. It calls the client,
// the peer link and the page interfaces (whose real forms are safe to call
// from that thread) and hands everything the main window shows to the GUI
// thread in a MainStatus snapshot.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "skelvar/pages.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/peer_messages.h"  // the datagram types
#include "skelvar/status_worker.h"

namespace skelvar {

class HostClient;
class SettingsRecord;

// One device block of the record: its HardwareDataType, its size and
// whether it is copied while the connection is open but the host is not
// connected (the host's own blocks) or only while it is connected.
struct DeviceBlockInfo {
  int type;
  size_t size;
  bool whileOpen;
};
inline constexpr size_t kDeviceBlockCount = 39;
extern const std::array<DeviceBlockInfo, kDeviceBlockCount> kDeviceBlocks;
inline constexpr size_t kDeviceBlockBytes = 3002;

// Bezel and audio panel records keep their count at byte 45, the host's
// device blocks at byte 47.
inline constexpr int kPfdBlock = 1035;
inline constexpr int kMfdBlock = 1036;
inline constexpr int kAudioBlock = 1037;


// The status record. The four times are, in this order and as 32 bytes of
// little-endian doubles, the payload of the PeerFlightTime datagram.
struct HostStatusRecord {
  double workTime = 0;
  double totalFlightTime = 0;
  double lastFlightTime = 0;
  double thisFlightTime = 0;
  bool aircraftModelSent = false;
  std::array<uint8_t, kDeviceBlockBytes> deviceBlocks{};
  // Owned: created by the start-up, freed with the record.
  std::unique_ptr<PeerLinkOps> peerLink;

  std::array<uint8_t, 32> FlightTimes() const;
  void SetFlightTimes(const uint8_t* bytes32);

  // The block of a HardwareDataType; null (size 0) for another number.
  uint8_t* Block(int type);
  const uint8_t* Block(int type) const;
  static size_t BlockSize(int type);
  // 0 absent, 1 present, 2 or more a conflict; 0 for an unknown type.
  int DeviceCount(int type) const;
  // The firmware version text at byte 24 (20 bytes).
  std::string FirmwareVersion(int type) const;
};

// Seconds as "HH:MM:SS" (hours grow past 99); a time that is negative or
// not finite shows as 00:00:00.
std::string DurationText(double seconds);

// The status tree without widgets. Items keep their creation order (the
// index); each names its parent (-1 for the root level).
enum class TreeColor : uint8_t { None, Red, Green, Blue };
struct TreeItem {
  std::string text;
  int parent = -1;
  TreeColor color = TreeColor::None;
  bool expanded = false;
};

// What the update checker knows of the newest firmware; empty until it has
// fetched them.
struct FirmwareVersions {
  std::string cessna172;
  std::string audioPanel;
  std::string pfdMfd;
};

class StatusTreeModel {
 public:
  StatusTreeModel();  // BuildStatusTree

  const std::vector<TreeItem>& Items() const { return items_; }
  // The index of the first item with that creation text, -1 if none.
  int Find(const std::string& createdText) const;

  // Device items by HardwareDataType; `hardware` gets the firmware button
  // enables and marks.
  void UpdateDevice(int type, int count, const HostStatusRecord& record, const FirmwareVersions& web,
                    HardwarePages& hardware);
  enum Group { kGaugeGroup, kRadioGroup, kBellGroup };
  void UpdateGroup(Group group);
  // False: turns "Moduel Control" off (and the instructor page away).
  void UpdateSimulatorRun(bool running);
  void UpdateG1000Run(bool running);
  void UpdateAircraftModels(int machineMode);
  void UpdateSimulatorId(bool connected, const std::string& networkName);
  void UpdateHostComputer(bool connected, const std::string& hostName);
  void UpdateG1000Computer(bool joined, const std::string& g1000Name);
  void SetSimulatorSoftwareText(const std::string& text);
  void SetG1000SoftwareText(const std::string& text);

  bool moduleControlEnabled() const { return moduleEnabled_; }
  // Set when the simulator stopped running: a visible instructor page goes.
  bool TakeInstructorHide();
  // Counts the items shown with a device's count (for tests).
  int CachedCount(int type) const;

  struct DeviceRow;

 private:
  int Add(const std::string& text, int parent, TreeColor color);
  void Set(int item, TreeColor color, const std::string& text);
  void UpdatePeerItem(int item, bool& cached, bool connected, const char* label, const std::string& name);

  std::vector<TreeItem> items_;
  std::vector<std::string> created_;
  std::array<uint8_t, 1040> cachedCount_{};
  std::array<bool, 3> groupState_{};
  bool simulatorRunning_ = false;
  bool g1000Running_ = false;
  uint8_t aircraftModel_ = 0xFF;
  bool simulatorIdConnected_ = false;
  bool hostConnected_ = false;
  bool g1000Joined_ = false;
  bool moduleEnabled_ = false;
  bool hideInstructor_ = false;
  int simulatorSoftwareItem_ = -1;
  int g1000SoftwareItem_ = -1;
  int aircraftItems_[3] = {-1, -1, -1};
  int simulatorIdItem_ = -1;
  int hostItem_ = -1;
  int g1000Item_ = -1;
  int groupItems_[3] = {-1, -1, -1};
  std::array<int, 1040> deviceItem_{};
};

// The key codes 1 to 41 of a bezel record: a bit, or the low byte of a
// 16-bit field.
struct BezelKeySource {
  int code;
  size_t byte;
  int bit;  // -1: the 16-bit field at `byte`
};
// In scan order: 41, 1 to 16, 29 to 40, 17 to 28.
extern const std::array<BezelKeySource, 41> kBezelKeyScan;

// What the main window shows, from one pass.
class MainStatus : public StatusSnapshot {
 public:
  std::vector<TreeItem> tree;
  bool treeVisible = false;
  bool startEnabled = false;
  bool stopEnabled = false;
  bool breakerEnabled = false;
  bool moduleEnabled = false;
  bool hideInstructorPage = false;
  bool hardwareMark = false;  // mirrors the nine firmware buttons' marks
  bool aboutMark = false;     // a newer console release is known
  // The instructor page's play/pause button: the simulation is not paused
  // (no connection counts as not paused).
  bool simulationUnpaused = true;
  std::array<std::string, 4> flightRows;
};

class StatusPass {
 public:
  struct Deps {
    HostClient& client;
    const SettingsRecord& settings;
    HostStatusRecord& record;
    HardwarePages& hardware;
    BreakerPage& c172Breaker;
    BreakerPage& da42Breaker;
  };
  // Slots later parts of the console fill; unset ones do nothing.
  struct Hooks {
    // Each PeerFlightTime datagram the service took from the host, on a
    // G1000 or IOS computer: the 256-byte buffer, type byte first.
    std::function<void(const std::array<uint8_t, 256>&)> onPeerFlightTime;
    // Each PeerPowerCommand datagram the service took, on a host or G1000
    // computer, with its dotted sender.
    std::function<void(const std::array<uint8_t, 256>&, const std::string& sender)> onPeerPowerCommand;
    // Every changed bezel key (the shortcut page learns from it).
    std::function<void(int code, uint8_t value)> onBezelKey;
    // A power-off key slot (0 to 3) held or released.
    std::function<void(int slot, uint8_t held)> onPowerOffKey;
    // The update checker's versions.
    std::function<FirmwareVersions()> webVersions;
    // The update checker knows a newer console release (marks 1007).
    std::function<bool()> newerRelease;
    // The power-off countdown's and the about page's own cycle steps.
    std::function<void()> checkAutoPowerOff;
    std::function<void()> showUpdateStatus;
  };

  StatusPass(Deps deps, Hooks hooks = {});

  // The machine mode the configuration page selects (0 to 3, -1 none).
  void SetMachineMode(int mode) { machineMode_.store(mode); }
  int MachineMode() const { return machineMode_.load(); }

  // One status cycle: the software and hardware pass, the bezel key scan
  // and the hardware button's mark. Runs on the cycle thread.
  std::shared_ptr<MainStatus> Run();
  // Closes the flight in progress (keep: it counts; else all times go).
  void EndFlight(bool keep);
  void ScanBezelKeys();

  const StatusTreeModel& Tree() const { return tree_; }
  std::array<std::string, 4> FlightRows() const;
  // The flight times shown in rows 1 and 2 after a start-up read them.
  void ShowStoredTimes();

 private:
  void PollSoftwareStatus();
  void PollHardwareStatus();
  void DevicesAbsent();
  void OnBezelKeyChange(int code, uint8_t value);

  Deps d_;
  Hooks hooks_;
  StatusTreeModel tree_;
  std::atomic<int> machineMode_{-1};
  mutable std::mutex rowsMu_;
  std::array<std::string, 4> rows_;
  bool treeVisible_ = false;
  bool startEnabled_ = false;
  bool stopEnabled_ = false;
  bool breakerEnabled_ = false;
  bool simulatorRunSeen_ = false;
  uint8_t simulatorSoftwareShown_ = 0;
  uint8_t g1000SoftwareShown_ = 0;
  std::array<std::array<uint8_t, 42>, 2> keyCache_{};
};

}  // namespace skelvar
