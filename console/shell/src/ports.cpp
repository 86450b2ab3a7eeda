/*
 * Takes the base port from the FTD_PORT_BASE environment variable and falls back to the default
 * when that is unset, empty or not a number in range.
 */
#include "skelvar/ports.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace skelvar {

uint16_t PortBase() {
  const char* text = std::getenv("FTD_PORT_BASE");
  if (text == nullptr || *text == '\0') return kDefaultPortBase;
  char* end = nullptr;
  // strtol reports overflow only through errno, which it does not clear on success.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < 1 || v > 65533) {
    std::fprintf(stderr, "FTD_PORT_BASE=%s is not a port from 1 to 65533; using %u\n", text,
                 static_cast<unsigned>(kDefaultPortBase));
    return kDefaultPortBase;
  }
  return static_cast<uint16_t>(v);
}

}  // namespace skelvar
