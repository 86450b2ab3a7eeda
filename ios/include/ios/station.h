// The instructor station Skelvar_IOS: its main window "IOS" with the host
// tree, the host selector and the fourteen command buttons, and the three
// host list dialogs. The window shows the station's model (station_model.h:
// the host map, its connections, the list file, the commands and the
// monitor) and drives it.
//
// Threads: the GUI thread owns every widget and makes every call of the
// model but the monitor's; the monitor worker posts that a snapshot waits,
// and the GUI thread takes it and changes only what has changed. Every way
// of closing the window (the close box, Enter, Escape, a fatal error) goes
// through done(): it stops and joins the monitor, then closes every
// connection at once.
#pragma once
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ios/station_model.h"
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

inline QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }
inline std::u16string ToWide(const QString& text) { return text.toStdU16String(); }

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

  // The add sequence of the join dialog (the model's JoinHost): the name cut
  // at its first ':' is written back into `name`; a refusal is shown; an
  // added host gets its list row in `list` (the row of the file's lone last
  // name of that name, or a new one), tree item and selector entry.
  JoinResult JoinHostFinish(QString& name, const QString& ip, CSimulatorConfiguration* list);
  // Removes the host of that name (its connection closed after it left the
  // map), then saves the list. False when the map holds no such host (the
  // list is still saved).
  bool DeleteHost(const QString& name);
  // Removes what one row of the list dialog stands for (the model's
  // DeleteRow: an empty `ip` is the file's lone last name), then saves the
  // list. False when no host went.
  bool DeleteRow(const QString& name, const QString& ip);

  // Message boxes, owned by `owner` (null: no owner).
  skelvar::MessageAnswer Ask(QWidget* owner, const QString& text, const QString& caption,
                             skelvar::MessageButtons buttons);
  // A failure that ends the program: message, then the window ends with
  // exit code 1.
  void Fatal(const QString& text);

  const std::string& ListPath() const { return model_.ListPath(); }
  const HostMap& Hosts() const { return model_.Hosts(); }
  StationModel& Model() { return model_; }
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
  // Tree item and selector entry of a listed host.
  void ShowHost(const std::u16string& name, const std::u16string& ip);
  void WarnUnsaved(const std::optional<std::string>& warning);
  // The tree item and selector entry of a host that went, and the warning
  // of its save.
  bool ShowDeleted(const std::u16string& name, const StationModel::Delete& removed);
  // The selector's host: its name, none when nothing is selected.
  std::optional<std::u16string> SelectedName() const;
  void SelectionChanged();
  void ApplySnapshot();
  bool Confirm(const QString& text);

  skelvar::Confirmer* confirmer_;
  StationModel model_;
  std::map<std::u16string, QTreeWidgetItem*> treeItems_;
  CColorTreeCtrl* tree_ = nullptr;
  QTreeWidgetItem* treeRoot_ = nullptr;
  HostSelector* selector_ = nullptr;
  PLAYCButton* pauseButton_ = nullptr;
  std::map<int, QPushButton*> buttons_;
  uint8_t pauseButtonShowsPause_ = 0;
  QIcon windowIcon_, playIcon_, pauseIcon_, resetIcon_, restartIcon_, shutdownIcon_;

  uint64_t snapshots_ = 0;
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
  // A host joined: the row of the file's lone last name of that name gets
  // the address; without one, a row at the top.
  void ShowJoined(const QString& name, const QString& ip);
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
