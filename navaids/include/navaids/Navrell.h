// Navaid database: the navaids of one "Navaids.data" file in memory, and the
// VORs nearest to a position.
//
// The functions share one database per process and are not locked against
// each other: call them from one thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/export.h"

namespace Navrell {

// One VOR of the nearest list as the readers hand it back. All bytes zero
// means that nothing was found.
struct NAVAIDS {
  char ident[8];      // the record's 8 ident bytes
  float latitude;     // degrees, north positive
  float longitude;    // degrees, east positive
  int32_t frequency;  // 10 kHz units (11350 = 113.50 MHz)
  float distance;     // nautical miles from the query position
  float bearing;      // degrees true from the query position, 0 to 360
};
static_assert(sizeof(NAVAIDS) == 28);
static_assert(offsetof(NAVAIDS, latitude) == 8);
static_assert(offsetof(NAVAIDS, longitude) == 12);
static_assert(offsetof(NAVAIDS, frequency) == 16);
static_assert(offsetof(NAVAIDS, distance) == 20);
static_assert(offsetof(NAVAIDS, bearing) == 24);

// Replaces the process's database with a new one and loads the file into
// it. False when the file cannot be opened ("Error: Navaid.data Open
// Failed" on standard output), when its magic is wrong (silently), or when
// it is malformed (a line on standard output saying what is wrong); the
// installed database is then empty.
FTD_EXPORT bool LoadNavaidsFile(const char* path);

// Makes the list of the (up to 25) VORs nearest to the position within 200
// nautical miles, nearest first. Longitude first. A position that is not
// finite, or outside -180..180 / -90..90 degrees, gives an empty list.
FTD_EXPORT void GetNRSTVOR(float longitude, float latitude);

// Entry `index` of the nearest list; all zero when out of range.
FTD_EXPORT NAVAIDS GetVOR_NRST25(int index);

// The nearest entry of the nearest list on the frequency (10 kHz units);
// all zero when none.
FTD_EXPORT NAVAIDS CheckIS_F_VORNRST(int frequency);

// Destroys the installed database; nothing when none is installed.
FTD_EXPORT void Shutdown();

}  // namespace Navrell
