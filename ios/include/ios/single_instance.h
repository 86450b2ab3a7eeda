// One instructor station per user (and per FTD_IPC_NAMESPACE): the first
// start holds the platform's single-instance lock and listens on a local
// socket in the runtime folder; a second start finds the lock held, asks the
// first over that socket to show its window and come to the front, and ends.
#pragma once
#include <QObject>
#include <QString>

#include <memory>

#include "platform/single_instance.h"

class QLocalServer;

namespace ios {

class StationInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim { First, Second, Error };

  explicit StationInstance(QObject* parent = nullptr);
  ~StationInstance() override;

  // Takes the lock; as the first instance also starts listening.
  Claim ClaimInstance();
  // As a second instance: asks the first to show itself, trying for up to
  // `waitMs` while the first is still starting (and this one is not being
  // stopped). False when it never answered.
  static bool AskFirstToShow(int waitMs = 5000);
  // The socket's path.
  static QString SocketPath();

 signals:
  // A second start asked this one to show its window.
  void showRequested();

 private:
  plat::SingleInstanceLock lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace ios
