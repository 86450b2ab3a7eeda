// SIGTERM and SIGINT for a Qt program, from the first line of main to its
// end: a stop signal that comes while the program starts (before its
// QApplication, with a dialog open, while it starts other programs) is kept,
// visible at once to every thread, and reaches the GUI thread as a Qt signal
// as soon as an event loop runs there (a dialog's or box's own loop too).
//
//   int main(int argc, char** argv) {
//     platqt::TakeStopSignals();                 // the first line
//     QApplication app(argc, argv);
//     platqt::StopSignalBridge stop;             // cancels every box and dialog on a stop
//     if (platqt::StopRequested()) return 0;     // between the steps of the start
//     ...
//     QObject::connect(&stop, &platqt::StopSignalBridge::stopRequested, &window, [&] { window.close(); });
//     return app.exec();
//   }
#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QSocketNotifier;

namespace platqt {

// From now on SIGTERM and SIGINT are stop requests (plat::OnStopSignals).
// Call it first in main, before anything else runs; later calls do nothing.
void TakeStopSignals();

// True once a stop signal came; from any thread, lock-free. Work that runs
// off the GUI thread (a start that waits for a program) looks at it before
// each step and in its waits.
bool StopRequested();

// Cancels every dialog and box that runs modally over `keep` (all of them
// when `keep` is null), the top one first, so that each exec() returns: a
// message box as by its close box (its escape button answers: Cancel, No,
// or its only button), any other dialog rejected.
void CancelModalDialogs(QWidget* keep = nullptr);

// The stop signals on the GUI thread. Make one after the QApplication, on
// the GUI thread; a stop that came before it is taken the next time an
// event loop runs. On a stop it cancels every box and dialog open (but the
// main dialog), emits stopRequested once, and from then on cancels every
// box or dialog that still shows, so nothing waits for a click while the
// program ends.
class StopSignalBridge : public QObject {
  Q_OBJECT

 public:
  explicit StopSignalBridge(QObject* parent = nullptr);
  ~StopSignalBridge() override;

  // A program whose main window is a dialog run with exec(): that dialog is
  // never cancelled here (the program ends it in its slot).
  void SetMainDialog(QWidget* dialog) { main_ = dialog; }
  // True once stopRequested has been emitted.
  bool Taken() const { return taken_; }

 signals:
  // Once, on the GUI thread, after the boxes and dialogs open were cancelled.
  void stopRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Take();

  std::unique_ptr<QSocketNotifier> notifier_;
  QPointer<QWidget> main_;
  bool taken_ = false;
};

}  // namespace platqt
