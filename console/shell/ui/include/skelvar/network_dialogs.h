// The configuration page's three network dialogs: create (131, "Create
// Simulatur"), join (132, "Join Simulatur") and clear (130, "Warning").
// Their controls carry the template ids as object names ("1022", "1045",
// "1" for Finish/OK, "2" for Back/Cancel). Each confirmed action runs as a
// status-worker job that pauses the status cycle; the dialog stays busy
// (buttons disabled) until the job has ended, then closes with OK.
#pragma once
#include <QDialog>
#include <QString>

#include <memory>

#include "skelvar/join_list.h"
#include "skelvar/network_setup.h"
#include "skelvar/peer_link.h"
#include "skelvar/status_worker.h"

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace skelvar {

// Runs one job and closes the dialog with OK at its end.
class NetworkJobDialog : public QDialog {
  Q_OBJECT

 public:
  NetworkJobDialog(StatusWorker& worker, QWidget* parent);
  bool Busy() const { return busy_; }

 protected:
  // The OK ("1", default) and cancel ("2") buttons in a row at the end.
  void AddButtons(QBoxLayout& layout, const QString& ok, const QString& cancel);
  void RunAndClose(const QString& name, StatusWorker::Job job);
  void reject() override;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;

 private:
  StatusWorker& worker_;
  QString job_;
  bool busy_ = false;
};

class CreateSimulatorDialog final : public NetworkJobDialog {
  Q_OBJECT

 public:
  CreateSimulatorDialog(PeerLinkOps& link, NetworkSetup& setup, StatusWorker& worker, QWidget* parent = nullptr);
  void accept() override;  // Finish

 private:
  NetworkSetup& setup_;
  QLineEdit* name_ = nullptr;
};

class JoinSimulatorDialog final : public NetworkJobDialog {
  Q_OBJECT

 public:
  static constexpr int kPassMs = 50;

  JoinSimulatorDialog(PeerLink& link, Clock& clock, NetworkSetup& setup, StatusWorker& worker, Confirmer& confirmer,
                      bool joinAsIos, QWidget* parent = nullptr);
  ~JoinSimulatorDialog() override;
  void accept() override;  // Finish
  // One pass of the list (the 50 ms timer's; tests call it directly).
  void Pass();
  const JoinListModel& Model() const { return *model_; }

 private:
  void Refill();

  PeerLink& link_;
  NetworkSetup& setup_;
  Confirmer& confirmer_;
  const bool joinAsIos_;
  std::unique_ptr<JoinListModel> model_;
  int observer_ = 0;
  std::vector<JoinListRow> shown_;
  QTableWidget* list_ = nullptr;
  QLineEdit* address_ = nullptr;
  QTimer* timer_ = nullptr;
};

class ClearWarningDialog final : public NetworkJobDialog {
  Q_OBJECT

 public:
  ClearWarningDialog(NetworkSetup& setup, StatusWorker& worker, QWidget* parent = nullptr);
  void accept() override;  // OK

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  NetworkSetup& setup_;
};

}  // namespace skelvar
