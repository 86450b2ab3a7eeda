/*
 * Dialogs for editing the host list: the table of hosts, the form that adds one, and the question
 * before a delete. The table is filled from the list file when it is built, and afterwards changed
 * row by row beside the station, which does the actual joining and deleting. The form and the
 * question run modally on top of the table, and the table closes itself if the station ended while
 * the form was open.
 */
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ios/controls.h"
#include "ios/station.h"

namespace ios {

CSimulatorConfiguration::CSimulatorConfiguration(CIOSDlg* station) : QDialog(station), station_(station) {
  setObjectName(QStringLiteral("IDD_131"));
  setWindowTitle(QStringLiteral("Simulator configuration"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QTableWidget(0, 2, this);
  list_->setObjectName(QStringLiteral("IDC_1007"));
  list_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("IP")});
  list_->setShowGrid(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // Two columns of half the list's width each.
  list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  list_->setMinimumSize(360, 220);
  // A name too long for its column shows whole in its tooltip.
  ScreenTips::Install({list_->viewport()});
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  auto* join = new QPushButton(QStringLiteral("Join Host"), this);
  join->setObjectName(QStringLiteral("IDC_1008"));
  auto* remove = new QPushButton(QStringLiteral("Delete Host"), this);
  remove->setObjectName(QStringLiteral("IDC_1009"));
  // Buttons in a dialog are auto-default unless told otherwise, so Enter pressed in the table
  // could open the join form or start a delete.
  for (QPushButton* b : {join, remove}) b->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(join);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  connect(join, &QPushButton::clicked, this, &CSimulatorConfiguration::OnBnClickedJoinHost);
  connect(remove, &QPushButton::clicked, this, &CSimulatorConfiguration::OnBnClickedDeleteHost);

  // The file, not the map: rows in reverse file order, a last name without
  // address too.
  for (const HostPair& row : DialogRows(ReadHostListTokens(station->ListPath()))) {
    InsertRow(ToQString(row.name), ToQString(row.ip));
  }
}

// New rows go in at the top. Feeding the file's pairs A, B, C in order therefore shows C, B, A,
// and a host joined later appears above them.
void CSimulatorConfiguration::InsertRow(const QString& name, const QString& ip) {
  list_->insertRow(0);
  for (int column = 0; column < 2; ++column) {
    auto* item = new QTableWidgetItem(column == 0 ? name : ip);
    item->setTextAlignment(Qt::AlignCenter);
    if (column == 0) item->setToolTip(name);
    list_->setItem(0, column, item);
  }
}

// A lone last name in the file stands in the table with an empty address. Joining a host of
// exactly that name fills in this row instead of adding a second one; otherwise a new row goes on
// top. Rows that already have an address are left alone.
void CSimulatorConfiguration::ShowJoined(const QString& name, const QString& ip) {
  for (int row = 0; row < list_->rowCount(); ++row) {
    QTableWidgetItem* nameItem = list_->item(row, 0);
    QTableWidgetItem* ipItem = list_->item(row, 1);
    if (nameItem != nullptr && ipItem != nullptr && nameItem->text() == name && ipItem->text().isEmpty()) {
      ipItem->setText(ip);
      return;
    }
  }
  InsertRow(name, ip);
}

void CSimulatorConfiguration::OnBnClickedJoinHost() {
  CJoinHost dialog(this);
  dialog.exec();
  // The station can end while the form's modal loop runs; the table must then close too, so that
  // control returns to its caller.
  if (station_->Ended()) reject();
}

void CSimulatorConfiguration::OnBnClickedDeleteHost() {
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  if (selected.isEmpty()) {
    station_->Ask(this, QStringLiteral("Please select a host,Or enter manually"), QStringLiteral("Warning"),
                  skelvar::MessageButtons::Ok);
    return;
  }
  // The row number is taken before the question is asked. Nothing changes in the table or the
  // station unless the answer is OK.
  const int row = selected.first().row();
  CDeleteHost confirm(this);
  if (confirm.exec() != QDialog::Accepted) return;
  // The row's host, or the file's lone last name for a row without address.
  const QTableWidgetItem* nameItem = list_->item(row, 0);
  const QTableWidgetItem* ipItem = list_->item(row, 1);
  const QString name = nameItem != nullptr ? nameItem->text() : QString();
  const QString ip = ipItem != nullptr ? ipItem->text() : QString();
  // removeRow deletes the row's items, so name and address have to be copied out before it;
  // nameItem and ipItem must not be used afterwards.
  list_->removeRow(row);
  station_->DeleteRow(name, ip);
}

// Finish is the default button, so Enter in the name field submits the form. Back only rejects and
// leaves the table and the station as they were.
CJoinHost::CJoinHost(CSimulatorConfiguration* list) : QDialog(list), list_(list) {
  setObjectName(QStringLiteral("IDD_132"));
  setWindowTitle(QStringLiteral("Join Host"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("IDC_1012"));
  ip_ = new IpAddressField(this);
  ip_->setObjectName(QStringLiteral("IDC_1011"));
  form->addRow(QStringLiteral("Host Name:"), name_);
  form->addRow(QStringLiteral("IP:"), ip_);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* finish = new QPushButton(QStringLiteral("Finish"), this);
  finish->setObjectName(QStringLiteral("IDC_1014"));
  finish->setDefault(true);
  auto* back = new QPushButton(QStringLiteral("Back"), this);
  back->setObjectName(QStringLiteral("IDCANCEL"));
  back->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(finish);
  buttons->addWidget(back);
  layout->addLayout(buttons);
  connect(finish, &QPushButton::clicked, this, &CJoinHost::JoinHostFinish);
  connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void CJoinHost::JoinHostFinish() {
  QString name = name_->text();
  const JoinResult r = list_->Station()->JoinHostFinish(name, ip_->Text(), list_);
  // The local copy goes back into the field, so a change the call made to the name becomes
  // visible.
  name_->setText(name);
  if (r == JoinResult::Added) accept();
  if (r == JoinResult::Fatal) reject();
}

// Only asks; the caller reads the answer from exec() and does the delete itself.
CDeleteHost::CDeleteHost(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("IDD_137"));
  setWindowTitle(QStringLiteral("DeleteHost"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Are you sure you want to clear Host?"), this));
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

}  // namespace ios
