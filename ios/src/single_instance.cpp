/*
 * Lets one station run per lock and gives later ones a way to bring it to the front. The first
 * instance takes the lock, then listens on a local socket; a second finds the lock held, sends a
 * one-line request there and exits. The lock alone decides who is first, the socket only carries
 * the request.
 */
#include "ios/single_instance.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>

#include "platform/runtime.h"
#include "platform_qt/stop_signals.h"

namespace ios {

namespace {
constexpr const char* kInstanceName = "Skelvar_IOS";
constexpr const char kShowRequest[] = "show\n";
}  // namespace

StationInstance::StationInstance(QObject* parent) : QObject(parent) {}

StationInstance::~StationInstance() {
  if (server_ != nullptr) server_->close();
}

QString StationInstance::SocketPath() {
  return QString::fromStdString(plat::RuntimeDir() + "/" + plat::RuntimeFileName("socket", kInstanceName, ".sock"));
}

StationInstance::Claim StationInstance::ClaimInstance() {
  switch (lock_.Acquire(kInstanceName)) {
    case plat::SingleInstanceLock::Result::AlreadyHeld: return Claim::Second;
    case plat::SingleInstanceLock::Result::Error: return Claim::Error;
    case plat::SingleInstanceLock::Result::Acquired: break;
  }
  // Holding the lock, a socket left behind by an instance that died is ours
  // to remove.
  const QString path = SocketPath();
  // Must come after the lock is won, or a second instance would remove the socket of a running
  // one.
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  // Limits the socket to the same user; it has to be set before listen.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    std::fprintf(stderr, "Skelvar_IOS: cannot listen on %s: %s\n", path.toLocal8Bit().constData(),
                 server_->errorString().toLocal8Bit().constData());
    // Still the first instance: the station works, but later ones cannot bring it up.
    return Claim::First;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        // A request may arrive in pieces, so only complete lines are read; other lines are
        // ignored.
        while (peer->canReadLine()) {
          if (peer->readLine(64) == kShowRequest) emit showRequested();
        }
        // A peer that sends more than 64 bytes without a line end is cut off, which bounds what is
        // buffered.
        if (peer->bytesAvailable() > 64) peer->abort();
      });
    }
  });
  return Claim::First;
}

// Retries because the first instance may hold the lock but not listen yet. There is at least one
// attempt, and waitMs is checked only between attempts, so the socket waits can overrun it. True
// means the request was written, not that the window was shown.
bool StationInstance::AskFirstToShow(int waitMs) {
  QElapsedTimer timer;
  timer.start();
  const QString path = SocketPath();
  do {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(1000)) {
      socket.write(kShowRequest);
      const bool sent = socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
      if (sent) return true;
    }
    QThread::msleep(50);
  } while (timer.elapsed() < waitMs && !platqt::StopRequested());
  return false;
}

}  // namespace ios
