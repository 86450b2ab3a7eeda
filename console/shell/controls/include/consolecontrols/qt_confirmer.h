// The message boxes of the console and the instructor station.
//
// On the GUI thread Ask shows a modal QMessageBox. From another thread an OK
// box becomes a notice the GUI thread shows (Ask returns Ok at once, so a
// worker never waits for a click); a question is shown on the GUI thread and
// the asking thread waits for the answer.
#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "skelvar/system.h"

class QtConfirmer : public QObject, public skelvar::Confirmer {
  Q_OBJECT

 public:
  // `owner` may be null (a box without owner window). The object must live
  // on the GUI thread.
  explicit QtConfirmer(QWidget* owner = nullptr, QObject* parent = nullptr);

  skelvar::MessageAnswer Ask(const std::string& text, const std::string& caption,
                             skelvar::MessageButtons buttons) override;

 private:
  skelvar::MessageAnswer Show(const QString& text, const QString& caption, skelvar::MessageButtons buttons);

  QPointer<QWidget> owner_;
};
