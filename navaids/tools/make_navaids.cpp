// MakeNavaids <list.txt> <Navaids.data>
// Writes a navaid file from a text list (ident,type,latitude,longitude,
// frequency,name per line; see navaid_writer.h).
#include <cstdio>
#include <string>
#include <vector>

#include "navaid_writer.h"
#include "platform/textfile.h"

int main(int argc, char** argv) {
  // A wrong call exits with 2, a failed read, parse or write with 1, so that a script can tell
  // them apart.
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeNavaids <list.txt> <Navaids.data>\n");
    return 2;
  }
  std::string text;
  if (!plat::ReadWholeFile(argv[1], text)) {
    std::fprintf(stderr, "MakeNavaids: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<navrell::NavaidEntry> navaids;
  std::string error;
  // The whole list is parsed before the output is touched, so one bad line leaves an existing file
  // as it was.
  if (!navrell::ParseNavaidList(text, navaids, error)) {
    std::fprintf(stderr, "MakeNavaids: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!navrell::WriteNavaidFile(argv[2], navaids)) {
    std::fprintf(stderr, "MakeNavaids: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("MakeNavaids: %zu navaids written to %s\n", navaids.size(), argv[2]);
  return 0;
}
