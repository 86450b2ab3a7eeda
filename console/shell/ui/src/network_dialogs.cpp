/*
 * Three dialogs that create, join or clear a simulator network share one base that turns their OK
 * button into a job for the StatusWorker. A derived accept() gathers its input and calls
 * RunAndClose, which hands the job over and locks the dialog; the worker's jobFinished signal then
 * closes it as accepted. Until then reject() is ignored, because the jobs use the dialog's
 * members. The join dialog also listens to the link's datagrams, feeds them to a list model and
 * refreshes its table from that model on a timer.
 */
#include "skelvar/network_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace skelvar {
namespace {

QLabel* Label(const QString& text, const char* id, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(id));
  return l;
}

QPushButton* Button(const QString& text, const char* id, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(id));
  return b;
}

}  // namespace

NetworkJobDialog::NetworkJobDialog(StatusWorker& worker, QWidget* parent) : QDialog(parent), worker_(worker) {
  connect(&worker_, &StatusWorker::jobFinished, this, [this](const QString& name) {
    // The worker is shared, so jobs started elsewhere can be reported here too; busy_ and the name
    // pick out this dialog's own.
    if (!busy_ || name != job_) return;
    busy_ = false;
    // This has to be the base version: the virtual accept() would start the job again, as busy_ is
    // already false.
    QDialog::accept();
  });
}

void NetworkJobDialog::AddButtons(QBoxLayout& layout, const QString& ok, const QString& cancel) {
  auto* buttons = new QHBoxLayout;
  okButton_ = Button(ok, "1", this);
  okButton_->setDefault(true);
  cancelButton_ = Button(cancel, "2", this);
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  layout.addLayout(buttons);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);  // virtual: the dialog's own
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void NetworkJobDialog::RunAndClose(const QString& name, StatusWorker::Job job) {
  if (busy_) return;
  // Both fields are set before the job is handed over, since jobFinished is matched against them
  // and would otherwise be ignored, leaving the dialog open.
  busy_ = true;
  job_ = name;
  if (okButton_ != nullptr) okButton_->setEnabled(false);
  if (cancelButton_ != nullptr) cancelButton_->setEnabled(false);
  worker_.RunJob(name, std::move(job), true);
}

// Escape and the title bar's close button come through here as well. Staying open keeps this
// object alive for the job, whose function captured it.
void NetworkJobDialog::reject() {
  if (busy_) return;  // a running job ends the dialog
  QDialog::reject();
}

// ---- 131 ----

CreateSimulatorDialog::CreateSimulatorDialog(PeerLinkOps& link, NetworkSetup& setup, StatusWorker& worker,
                                             QWidget* parent)
    : NetworkJobDialog(worker, parent), setup_(setup) {
  setObjectName(QStringLiteral("IDD_DIALOG131"));
  setWindowTitle(QStringLiteral("Create Simulatur"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Step: Create Simulatur"), this));
  layout->addWidget(Label(QStringLiteral("Host IP:"), "1019", this));
  auto* ip = new QLineEdit(QString::fromUtf8(link.GetOwnAddress()), this);
  ip->setObjectName(QStringLiteral("1020"));
  ip->setEnabled(false);
  layout->addWidget(ip);
  layout->addWidget(Label(QStringLiteral("Simulator ID:"), "1018", this));
  name_ = new QLineEdit(QString::fromUtf8(ProposedNetworkName(link.GetOwnComputerName())), this);
  name_->setObjectName(QStringLiteral("1022"));
  layout->addWidget(name_);
  AddButtons(*layout, QStringLiteral("Finish"), QStringLiteral("Back"));
  // Wide enough for the caption in a window manager's title bar.
  setMinimumWidth(320);
}

void CreateSimulatorDialog::accept() {
  // The job gets a copy of the text, so it does not touch the widget.
  const std::string name = name_->text().toStdString();
  RunAndClose(QStringLiteral("Create simulator"), [this, name] { CreateSimulatorFinish(setup_, name); });
}

// ---- 132 ----

JoinSimulatorDialog::JoinSimulatorDialog(PeerLink& link, Clock& clock, NetworkSetup& setup, StatusWorker& worker,
                                         Confirmer& confirmer, bool joinAsIos, QWidget* parent)
    : NetworkJobDialog(worker, parent), link_(link), setup_(setup), confirmer_(confirmer), joinAsIos_(joinAsIos) {
  setObjectName(QStringLiteral("IDD_DIALOG132"));
  setWindowTitle(QStringLiteral("Join Simulatur"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Please select a unit and click finish"), this));
  address_ = new QLineEdit(this);
  address_->setObjectName(QStringLiteral("1020"));
  // Fifteen characters hold the longest dotted IPv4 address, four groups of three digits and three
  // dots.
  address_->setMaxLength(15);
  layout->addWidget(address_);
  list_ = new QTableWidget(0, 3, this);
  list_->setObjectName(QStringLiteral("1045"));
  list_->setHorizontalHeaderLabels(
      {QStringLiteral("Simulator ID"), QStringLiteral("Computer ID"), QStringLiteral("Computer IP")});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->verticalHeader()->hide();
  // Each column as wide as its longest name (the last one takes the rest):
  // names show whole, the list scrolls sideways when they are very long.
  list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  list_->setWordWrap(false);
  layout->addWidget(list_);
  AddButtons(*layout, QStringLiteral("Finish"), QStringLiteral("Back"));
  resize(460, 320);

  const PeerLinkFields fields = link_.Snapshot();
  if (fields.role == kHostComputer) address_->setEnabled(false);  // a host invites only listed computers
  model_ = std::make_unique<JoinListModel>(clock, fields, joinAsIos_);
  // The observer holds a plain pointer to the model, so the model is made first, and the
  // destructor removes the observer while the model still exists: members are destroyed after the
  // destructor's body.
  JoinListModel* model = model_.get();
  observer_ = link_.AddDatagramObserver(
      [model](const PeerBuffer& datagram, const std::string& sender) { model->Feed(datagram, sender); });
  Refill();
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &JoinSimulatorDialog::Pass);
  timer_->start(kPassMs);
}

JoinSimulatorDialog::~JoinSimulatorDialog() { link_.RemoveDatagramObserver(observer_); }

void JoinSimulatorDialog::Pass() {
  if (model_->Pass()) Refill();
}

void JoinSimulatorDialog::Refill() {
  // Keep the chosen computer chosen (by address) when rows come and go.
  std::string chosen;
  // shown_ still describes the rows on screen until it is replaced below, so the row number must
  // be looked up in it before that.
  const int at = list_->currentRow();
  if (at >= 0 && static_cast<size_t>(at) < shown_.size() && !list_->selectedItems().isEmpty()) {
    chosen = shown_[static_cast<size_t>(at)].computerAddress;
  }
  shown_ = model_->Rows();
  // Rows can shift: if the first of two computers leaves while the second is chosen, the second is
  // selected again as row 0; if the chosen one leaves, nothing stays selected.
  list_->clearSelection();
  list_->setRowCount(static_cast<int>(shown_.size()));
  for (size_t i = 0; i < shown_.size(); ++i) {
    const auto& r = shown_[i];
    const QString texts[3] = {QString::fromUtf8(r.simulatorId), QString::fromUtf8(r.computerId),
                              QString::fromUtf8(r.computerAddress)};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      item->setTextAlignment(Qt::AlignCenter);
      // The table owns its items and deletes the one it replaces.
      list_->setItem(static_cast<int>(i), c, item);
    }
    if (!chosen.empty() && r.computerAddress == chosen) list_->selectRow(static_cast<int>(i));
  }
}

void JoinSimulatorDialog::accept() {
  if (Busy()) return;
  // Takes in what has arrived since the last timer pass, so the choice is judged on the current
  // list.
  Pass();
  // The table can keep a current row with nothing selected, so the selection decides whether there
  // is a row at all.
  const int at = list_->selectedItems().isEmpty() ? -1 : list_->currentRow();
  std::optional<JoinListRow> row;
  if (at >= 0 && static_cast<size_t>(at) < shown_.size()) row = shown_[static_cast<size_t>(at)];
  std::string address = address_->text().trimmed().toStdString();
  if (address.empty()) address = "0.0.0.0";
  if (!row && !IsDottedIpv4(address)) address = "0.0.0.0";
  if (!JoinSimulatorReady(row ? &*row : nullptr, address)) {
    confirmer_.Tell("Please select a host,Or enter manually", "Warning");
    return;
  }
  // Stopped only once the input is accepted: after a refusal the dialog stays open and its list
  // must go on refreshing.
  timer_->stop();
  const bool ios = joinAsIos_;
  const size_t index = static_cast<size_t>(at < 0 ? 0 : at);
  // Row and address are captured by value. The pointer passed on points into the job's own copy,
  // so it stays valid for the call whatever happens to shown_.
  RunAndClose(QStringLiteral("Join simulator"), [this, row, index, address, ios] {
    JoinSimulatorFinish(setup_, row ? &*row : nullptr, index, address, ios);
  });
}

// ---- 130 ----

ClearWarningDialog::ClearWarningDialog(NetworkSetup& setup, StatusWorker& worker, QWidget* parent)
    : NetworkJobDialog(worker, parent), setup_(setup) {
  setObjectName(QStringLiteral("IDD_DIALOG130"));
  setWindowTitle(QStringLiteral("Warning"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(70, 20, 20, 20);  // room for the icon at (25, 35)
  auto* question = Label(QStringLiteral("Are you sure you want to clear all configurations?"), "1013", this);
  question->setAlignment(Qt::AlignCenter);
  layout->addWidget(question);
  AddButtons(*layout, QStringLiteral("OK"), QStringLiteral("Cancel"));
}

void ClearWarningDialog::accept() {
  RunAndClose(QStringLiteral("Clear all configurations"), [this] { ClearAllConfigurations(setup_); });
}

void ClearWarningDialog::paintEvent(QPaintEvent* event) {
  // The base paints first so that the icon lies on top of its background.
  QDialog::paintEvent(event);
  const QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) return;
  QPainter painter(this);
  icon.paint(&painter, QRect(25, 35, 32, 32));
}

}  // namespace skelvar
