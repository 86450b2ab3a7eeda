// The instructor station Skelvar_IOS: its main window "IOS" with the host
// tree, the host selector and the fourteen command buttons, the monitor
// worker, and the three host list dialogs.
//
// Threads: the GUI thread owns every widget and is the only writer of the
// host map; it inserts and erases entries under the map's lock. The monitor
// worker wakes every 10 ms, reads each connection's state and the selected
// host's pause state under that lock, and posts one snapshot to the GUI
// thread, which changes only what has changed. Every way of closing the
// window (the close box, Enter, Escape, a fatal error) goes through done():
// it stops and joins the monitor, then closes every connection at once.
#pragma once
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "helmark/helmark.h"
#include "ios/host_list.h"
#include "platform/event.h"
#include "skelvar/system.h"

class CColorTreeCtrl;
class PLAYCButton;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidgetItem;

namespace ios {

class HostSelector;
class IpAddressField;
class CSimulatorConfiguration;

// One listed host.
struct HostEntry {
  QString ip;
  QTreeWidgetItem* treeItem = nullptr;
  // Auto-reset; the client library sets it on connect and resets it on
  // disconnect. Non-null while the connection is open.
  std::unique_ptr<plat::Event> connectionEvent;
  // The connection state last shown in the tree.
  uint8_t connected = 0;
  ControlClient* connection = nullptr;
};

// Ordered by the names' UTF-16 code units (ordinal, case-sensitive): Sim and
// sim are two hosts.
using HostMap = std::map<QString, HostEntry>;

// What one monitor pass saw.
struct MonitorSnapshot {
  struct Host {
    QString name;
    const ControlClient* connection = nullptr;
    bool connected = false;
  };
  std::vector<Host> hosts;
  bool selectedFound = false;
  bool selectedConnected = false;
  bool selectedPaused = false;
};

// The monitor worker.
class HostMonitor {
 public:
  using Post = std::function<void()>;
  HostMonitor(HostMap& map, std::mutex& lock, Post post);
  ~HostMonitor() { Stop(); }

  void Start();
  // Signals the stop event and joins the worker (it leaves within 10 ms).
  void Stop();
  // The selector's host, handed over by the GUI thread (none: nothing
  // selected).
  void SetSelected(std::optional<QString> name);
  // The latest snapshot, once (empty when none is waiting).
  std::optional<MonitorSnapshot> Take();

 private:
  void Run();

  HostMap& map_;
  std::mutex& lock_;
  Post post_;
  plat::Event stopEvent_{true, false};
  std::thread thread_;
  std::mutex mu_;
  std::optional<QString> selected_;
  std::optional<MonitorSnapshot> latest_;
  bool posted_ = false;
};

// How a host the instructor adds ended.
enum class JoinResult { Added, Refused, Fatal };

class CIOSDlg : public QDialog {
  Q_OBJECT

 public:
  // `listPath`: the "IOS.ini" the station reads and writes. `confirmer`:
  // where message boxes go (null: real message boxes).
  explicit CIOSDlg(std::string listPath, skelvar::Confirmer* confirmer = nullptr, QWidget* parent = nullptr);
  ~CIOSDlg() override;

  // Loads the host list and starts the monitor. 0, or the exit code 1 after
  // a message (a pair the file cannot give, a connection that cannot be
  // opened); the file is left as it is.
  int OnInitDialog();
  // The program's exit code once the window has ended.
  int ExitCode() const { return exitCode_; }
  bool Ended() const { return ended_; }

  // The add sequence of the join dialog: cuts the name at its first ':'
  // (written back into `name`), refuses names the file cannot hold, listed
  // names, the blank address and addresses the client library refuses, then
  // adds the host (list row in `list`, tree item, selector entry,
  // connection, map entry) and saves the list.
  JoinResult JoinHostFinish(QString& name, const QString& ip, CSimulatorConfiguration* list);
  // Removes the host of that name (its connection closed after it left the
  // map), then saves the list. False when the map holds no such host (the
  // list is still saved).
  bool DeleteHost(const QString& name);

  // Message boxes, owned by `owner` (null: no owner).
  skelvar::MessageAnswer Ask(QWidget* owner, const QString& text, const QString& caption,
                             skelvar::MessageButtons buttons);
  // A failure that ends the program: message, then the window ends with
  // exit code 1.
  void Fatal(const QString& text);

  const std::string& ListPath() const { return listPath_; }
  const HostMap& Hosts() const { return hostMap_; }
  CColorTreeCtrl* Tree() const { return tree_; }
  QTreeWidgetItem* TreeRoot() const { return treeRoot_; }
  HostSelector* Selector() const { return selector_; }
  PLAYCButton* PauseButton() const { return pauseButton_; }
  bool PauseButtonShowsPause() const { return pauseButtonShowsPause_ != 0; }
  QPushButton* Button(int id) const;
  // How many snapshots the GUI thread applied (tests wait on it).
  uint64_t SnapshotsApplied() const { return snapshots_; }

  // The command buttons.
  void OnBnClickedSimulatorConfiguration();
  void OnBnClickedStartAll();
  void OnBnClickedStopAll();
  void OnBnClickedReleaseAll();
  void OnBnClickedPauseAll();
  void OnBnClickedResetAll();
  void OnBnClickedShutdownAll();
  void OnBnClickedRestartAll();
  void OnBnClickedStart();
  void OnBnClickedStop();
  void OnBnClickedPause();
  void OnBnClickedReset();
  void OnBnClickedShutdown();
  void OnBnClickedRestart();

  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  QPushButton* AddButton(int id, const QString& text, const QIcon& icon = QIcon());
  // Opens a connection to ip on the station's port; 0 or HLMK_Open's answer.
  int OpenConnection(const QString& ip, HostEntry& entry);
  // Tree item, selector entry and map entry of an opened host.
  void AddToStation(const QString& name, HostEntry entry);
  std::vector<HostPair> Pairs() const;
  void SaveList();
  ControlClient* SelectedConnection() const;
  void SelectionChanged();
  void ApplySnapshot();
  void ForEachHost(int (*command)(ControlClient*));
  bool Confirm(const QString& text);
  // Stops the monitor and closes every connection at once.
  void Shutdown();

  std::string listPath_;
  skelvar::Confirmer* confirmer_;
  CColorTreeCtrl* tree_ = nullptr;
  QTreeWidgetItem* treeRoot_ = nullptr;
  HostSelector* selector_ = nullptr;
  PLAYCButton* pauseButton_ = nullptr;
  std::map<int, QPushButton*> buttons_;
  uint8_t pauseButtonShowsPause_ = 0;
  QIcon windowIcon_, playIcon_, pauseIcon_, resetIcon_, restartIcon_, shutdownIcon_;

  HostMap hostMap_;
  std::mutex hostMapLock_;
  std::unique_ptr<HostMonitor> monitor_;
  uint64_t snapshots_ = 0;
  bool shutDown_ = false;
  bool ended_ = false;
  int exitCode_ = 0;
};

// The host list dialog "Simulator configuration": the file's hosts, newest
// row on top, and the buttons "Join Host" and "Delete Host".
class CSimulatorConfiguration : public QDialog {
  Q_OBJECT

 public:
  explicit CSimulatorConfiguration(CIOSDlg* station);

  // A row at the top.
  void InsertRow(const QString& name, const QString& ip);
  QTableWidget* List() const { return list_; }
  CIOSDlg* Station() const { return station_; }

  void OnBnClickedJoinHost();
  void OnBnClickedDeleteHost();

 private:
  CIOSDlg* station_;
  QTableWidget* list_ = nullptr;
};

// The add-host dialog "Join Host".
class CJoinHost : public QDialog {
  Q_OBJECT

 public:
  explicit CJoinHost(CSimulatorConfiguration* list);

  QLineEdit* NameEdit() const { return name_; }
  IpAddressField* IpField() const { return ip_; }
  void JoinHostFinish();

 private:
  CSimulatorConfiguration* list_;
  QLineEdit* name_ = nullptr;
  IpAddressField* ip_ = nullptr;
};

// The delete confirmation "DeleteHost".
class CDeleteHost : public QDialog {
  Q_OBJECT

 public:
  explicit CDeleteHost(QWidget* parent);
};

}  // namespace ios
