// The "Simulator configuration" page (dialog 129, object name "129") and the
// two software pages it opens: "Simulator Software" (133) and "G1000
// Software" (134). Controls carry their dialog ids as object names.
//
// The page lives in the main window from its start to its end. Its model
// (skelvar/networkinfo.h) is refreshed by the status cycle (Cycle, on the
// cycle's thread), which posts the view to the GUI thread; the page's
// handlers change it on the GUI thread. Every dialog the page opens is
// window-modal and deleted when it closes; the follow-up of an OK end
// (buttons, SaveConfiguration) runs then.
#pragma once
#include <QDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "skelvar/adapters.h"
#include "skelvar/host_control.h"
#include "skelvar/network_setup.h"
#include "skelvar/networkinfo.h"
#include "skelvar/peer_link.h"
#include "skelvar/sim_setup.h"
#include "skelvar/status_worker.h"
#include "skelvar/system.h"
#include "skelvar/ui.h"

class QCheckBox;
class QFileDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace skelvar {

class HostClient;

// Asks for a program file: `filter` is the dialog's filter text
// ("Prepar3D(*.exe)"); programs without ".exe" are shown too. Empty: none.
using ProgramChooser = std::function<QString(QWidget* parent, const QString& filter)>;
QString ChooseProgramFile(QWidget* parent, const QString& filter);
// The open-file dialog ChooseProgramFile shows (non-native).
void SetUpProgramDialog(QFileDialog& dialog, const QString& filter);

// Dialog 133.
class SimSoftwareDialog final : public QDialog {
  Q_OBJECT

 public:
  struct Actions {
    // Finish with the form; true closes the page with OK.
    std::function<bool(const SimSoftwareForm&)> finish;
    // A click of the check box.
    std::function<void(bool)> useElecModel;
    ProgramChooser choose = ChooseProgramFile;
  };
  SimSoftwareDialog(const SimSoftwareForm& form, Actions actions, QWidget* parent = nullptr);
  SimSoftwareForm Form() const;
  void accept() override;  // Finish

 private:
  Actions actions_;
  QRadioButton* v2_ = nullptr;
  QRadioButton* v3_ = nullptr;
  QRadioButton* fsx_ = nullptr;
  QLineEdit* v2Path_ = nullptr;
  QLineEdit* v3Path_ = nullptr;
  QLineEdit* fsxPath_ = nullptr;
  QCheckBox* elec_ = nullptr;
};

// Dialog 134.
class G1000SoftwareDialog final : public QDialog {
  Q_OBJECT

 public:
  struct Actions {
    std::function<FinishResult(const G1000SoftwareForm&)> finish;
    ProgramChooser choose = ChooseProgramFile;
  };
  G1000SoftwareDialog(const G1000SoftwareForm& form, Actions actions, QWidget* parent = nullptr);
  G1000SoftwareForm Form() const;
  void accept() override;  // Finish

 private:
  Actions actions_;
  QRadioButton* display_ = nullptr;
  QRadioButton* pro_ = nullptr;
  QRadioButton* student_ = nullptr;
  QLineEdit* displayPath_ = nullptr;
  QLineEdit* proPath_ = nullptr;
  QLineEdit* studentPath_ = nullptr;
};

// What the page works with; the main window passes its own.
struct NetworkinfoServices {
  PeerLinkOps* link = nullptr;
  // The real link (join dialog, the link's own changes to the page); null
  // with a fake link: the join buttons open nothing.
  PeerLink* peerLink = nullptr;
  SettingsRecord* settings = nullptr;
  AdapterSource* adapters = nullptr;
  Confirmer* confirmer = nullptr;
  HostClient* client = nullptr;
  Clock* clock = nullptr;
  Registry* registry = nullptr;
  Processes* processes = nullptr;
  HostControl* hostControl = nullptr;
  StatusWorker* worker = nullptr;
  ConsolePaths paths;
  // The add-on list the module is registered in (AddonListPath()).
  std::string addonList;
  // The flight times cleared (Reset All).
  std::function<void()> clearFlightTimes;
  // A new machine mode (0 to 3) for the status pass.
  std::function<void(int)> machineModeChanged;
  ProgramChooser choose = ChooseProgramFile;
};

class NetworkinfoPage final : public StandInPage {
  Q_OBJECT

 public:
  explicit NetworkinfoPage(QWidget* parent);
  ~NetworkinfoPage() override;

  // Takes the services and runs the page's initialisation (before the
  // status cycle starts and the start-up re-enters the saved role).
  void Attach(NetworkinfoServices services);
  // The status pass's part; on the status cycle's thread.
  void Cycle();

  // The dialog the page has open (null: none), for tests.
  QDialog* OpenDialog() const { return dialog_; }
  NetworkinfoView View() const;
  QWidget* Control(int id) const;

  // The button handlers (also what a click runs).
  void OnCreate();
  void OnJoinG1000();
  void OnJoinIos();
  void OnResetAll();
  void OnSimulatorSoftware();
  void OnG1000Software();
  void OnMachineModeChange(int index);
  // The hidden button 1013.
  void SaveConfiguration();

 signals:
  // A view was applied (tests wait for it).
  void viewApplied();

 private:
  void Build();
  void Apply(const NetworkinfoView& view);
  void ApplyNow();
  void PostView();
  // Opens the dialog window-modal; `ok` runs after an OK end.
  void Open(QDialog* dialog, std::function<void()> ok);
  // Runs `fn` with the status cycle paused (it changes the link's fields).
  void Paused(const std::function<void()>& fn);

  NetworkinfoServices s_;
  std::unique_ptr<SystemAdapters> ownAdapters_;
  std::unique_ptr<SystemRegistry> ownRegistry_;
  std::unique_ptr<NetworkinfoModel> model_;
  std::unique_ptr<NetworkSetup> setup_;
  std::map<int, QWidget*> controls_;
  QComboBox* cards_ = nullptr;
  QComboBox* mode_ = nullptr;
  QDialog* dialog_ = nullptr;
  std::atomic<uint64_t> posted_{~uint64_t{0}};
};

}  // namespace skelvar
