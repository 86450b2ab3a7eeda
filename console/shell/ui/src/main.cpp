// Skelvar, the maintenance console.
//
//   Skelvar [--folder DIR]
//
// DIR is the console folder ("Save/", "Strandel/", "Fennick/" below it);
// default the folder of this program. The console works in it.
#include <unistd.h>

#include <QApplication>

#include <cstdio>

#include "skelvar/ui.h"

int main(int argc, char** argv) {
  skelvar::ConsolePaths paths;
  if (!skelvar::ParseConsoleFolder(argc, argv, paths)) {
    std::fprintf(stderr, "usage: Skelvar [--folder DIR]\n");
    return 2;
  }
  if (chdir(paths.workDir.c_str()) != 0) {
    std::perror(paths.workDir.c_str());
    return 2;
  }
  QApplication app(argc, argv);
  skelvar::SkelvarWindow window(paths);
  window.show();
  return app.exec();
}
