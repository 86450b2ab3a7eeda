// The console's windows. The main window is empty for now: the console's
// pages add themselves to it.
#pragma once
#include <QDialog>

#include <string>

#include "skelvar/system.h"

namespace skelvar {

// The main window, captioned "SKELVAR".
class SkelvarWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SkelvarWindow(const ConsolePaths& paths, QWidget* parent = nullptr);
  const ConsolePaths& Paths() const { return paths_; }

 private:
  ConsolePaths paths_;
};

// Opens web addresses with QDesktopServices.
class DesktopUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

// The console folder the command line names ("--folder DIR"), else the
// folder of the console's executable. Other arguments are left to Qt. False
// when "--folder" has no folder.
bool ParseConsoleFolder(int argc, char** argv, ConsolePaths& paths);

}  // namespace skelvar
