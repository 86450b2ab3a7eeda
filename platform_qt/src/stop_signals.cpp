#include "platform_qt/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>

#include "platform/stop_signals.h"

namespace platqt {

namespace {

// The handler only sets the flag and writes one byte; the GUI thread reads.
std::atomic<bool> stopRequested{false};
std::atomic<bool> installed{false};
int stopPipe[2] = {-1, -1};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

extern "C" void OnStopSignal(int) {
  const int savedErrno = errno;
  stopRequested.store(true);
  if (stopPipe[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &c, 1);
  }
  errno = savedErrno;
}

// Cancels one dialog as its user would: a message box as by its close box
// (its escape button answers: Cancel, No, or its only button), any other
// dialog by rejecting it.
void Cancel(QDialog* dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    box->close();
    if (!box->isVisible()) return;
  }
  dialog->reject();
}

}  // namespace

void TakeStopSignals() {
  if (installed.exchange(true)) return;
  if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe[0] = stopPipe[1] = -1;
  plat::OnStopSignals(&OnStopSignal);
}

bool StopRequested() { return stopRequested.load(); }

void CancelModalDialogs(QWidget* keep) {
  while (QWidget* modal = QApplication::activeModalWidget()) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || dialog == keep) break;
    Cancel(dialog);
    if (QApplication::activeModalWidget() == modal) break;
  }
}

StopSignalBridge::StopSignalBridge(QObject* parent) : QObject(parent) {
  TakeStopSignals();
  if (stopPipe[0] >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(stopPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StopSignalBridge::Take);
  } else {
    // Without the pipe the flag is looked at ten times a second.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] {
      if (StopRequested()) Take();
    });
    poll->start(100);
  }
}

StopSignalBridge::~StopSignalBridge() {
  if (taken_ && qApp != nullptr) qApp->removeEventFilter(this);
}

void StopSignalBridge::Take() {
  if (stopPipe[0] >= 0) {
    char drain[64];
    while (::read(stopPipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (taken_) return;
  taken_ = true;
  CancelModalDialogs(main_);
  qApp->installEventFilter(this);
  emit stopRequested();
}

bool StopSignalBridge::eventFilter(QObject* watched, QEvent* event) {
  // A box or dialog that shows once the program is ending is cancelled in
  // its own event loop, so it returns as if its user had cancelled it.
  if (event->type() == QEvent::Show && watched != main_.data()) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog != nullptr && dialog->isModal()) {
      QMetaObject::invokeMethod(dialog, [dialog] { Cancel(dialog); }, Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platqt
