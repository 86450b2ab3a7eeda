// NavrellQuery <Navaids.data> <longitude> <latitude> [frequency]
// Loads a navaid file, asks for the VORs nearest to the position and prints
// them; with a frequency (10 kHz units) also the answer the DME would get.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "navaids/Navrell.h"

namespace {

void Print(const char* what, const Navrell::NAVAIDS& n) {
  char ident[9] = {};
  std::memcpy(ident, n.ident, sizeof n.ident);
  std::printf("%-8s %-7s %9.4f %10.4f %7.2f MHz %7.1f nm %6.1f deg\n", what, ident, n.latitude,
              n.longitude, n.frequency / 100.0, n.distance, n.bearing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: NavrellQuery <Navaids.data> <longitude> <latitude> [frequency]\n");
    return 2;
  }
  if (!Navrell::LoadNavaidsFile(argv[1])) {
    std::fprintf(stderr, "NavrellQuery: %s not loaded\n", argv[1]);
    return 1;
  }
  const float lon = std::strtof(argv[2], nullptr);
  const float lat = std::strtof(argv[3], nullptr);
  Navrell::GetNRSTVOR(lon, lat);
  std::printf("Nearest VORs of %.4f %.4f:\n", lat, lon);
  int shown = 0;
  const Navrell::NAVAIDS none{};
  for (int i = 0; i < 25; ++i) {
    const Navrell::NAVAIDS n = Navrell::GetVOR_NRST25(i);
    if (std::memcmp(&n, &none, sizeof n) == 0) break;
    Print(std::to_string(i + 1).c_str(), n);
    ++shown;
  }
  if (shown == 0) std::printf("none within 200 nm\n");
  if (argc == 5) {
    const int freq = std::atoi(argv[4]);
    const Navrell::NAVAIDS n = Navrell::CheckIS_F_VORNRST(freq);
    if (n.frequency == 0) {
      std::printf("DME on %.2f MHz: no VOR\n", freq / 100.0);
    } else {
      Print("DME", n);
    }
  }
  Navrell::Shutdown();
  return 0;
}
