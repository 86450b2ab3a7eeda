// What the panel page tests share: writing a block's little-endian words,
// and a record of device blocks the tests fill byte by byte.
#pragma once
#include <cstdint>

#include "instruments/hardware_status.h"
#include "panels/page_core.h"

namespace panels::testing {

inline void Put16(uint8_t* block, int offset, uint16_t v) {
  block[offset] = static_cast<uint8_t>(v & 0xFF);
  block[offset + 1] = static_cast<uint8_t>(v >> 8);
}

struct Record {
  instruments::HostStatusRecord record;
  uint8_t* Block(int type) { return record.Block(type); }
  void Set(int type, int offset, uint8_t v) { Block(type)[offset] = v; }
  void Set16(int type, int offset, uint16_t v) { Put16(Block(type), offset, v); }
  BlockSource Source() const { return RecordSource(record); }
};

}  // namespace panels::testing
