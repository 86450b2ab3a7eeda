// Constant names of the catalogue's codes, formed by the naming scheme:
// KEEP_ALIVE, SYS_SIM_III, CLI_BRIDGE_III, INP_<GROUP>_III, DEV_<DEVICE>_III,
// SUB_<GROUP>_III, RPT_<GROUP>_III and RLY_III (III: the item as three
// upper-case hexadecimal digits).
#pragma once

#include <string>
#include <vector>

#include "codes/message_code.h"

namespace codes {

struct CatalogueCode {
  std::string name;
  MessageCode code;
};

// Every code of the catalogue with its constant name, in ascending code order.
std::vector<CatalogueCode> CatalogueCodes();

// Constant name of a catalogue code; for any other code "0x" and six or more
// upper-case hexadecimal digits (for log lines).
std::string CodeName(MessageCode code);

}  // namespace codes
