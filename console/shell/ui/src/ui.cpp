#include "skelvar/ui.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstring>

namespace skelvar {

SkelvarWindow::SkelvarWindow(const ConsolePaths& paths, QWidget* parent) : QDialog(parent), paths_(paths) {
  setObjectName(QStringLiteral("IDD_SKELVAR_DIALOG"));
  setWindowTitle(QStringLiteral("SKELVAR"));
  setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(1024, 700);
}

bool DesktopUrlOpener::Open(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

bool ParseConsoleFolder(int argc, char** argv, ConsolePaths& paths) {
  paths = ConsolePaths::OfThisProgram();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
      paths = ConsolePaths::At(argv[++i]);
    } else if (std::strncmp(argv[i], "--folder=", 9) == 0) {
      if (argv[i][9] == '\0') return false;
      paths = ConsolePaths::At(argv[i] + 9);
    }
  }
  return true;
}

}  // namespace skelvar
