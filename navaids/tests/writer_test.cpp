/*
 * Checks the byte layout of a navaid file and the parsing of the text list. The first test builds
 * a file in memory and reads the fields back at literal offsets, so a field moved in the shared
 * record constants shows up here. The second gives the parser good lines and then bad ones, and
 * checks the values and the line number reported.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "navaid_record.h"
#include "navaid_writer.h"
#include "platform/bytes.h"

namespace navrell {
namespace {

TEST(NavaidWriter, FileLayout) {
  NavaidEntry n;
  n.ident = "ABCDEFGHIJ";  // cut to 7 characters and a NUL
  n.name = "Name";
  n.latitude = 47.5f;
  n.longitude = -16.25f;
  n.frequency = 11350;
  n.type = '5';
  n.recordIndex = 7;
  const std::string b = BuildNavaidFile({n, n});
  ASSERT_EQ(b.size(), 14u + 2 * 72u);
  EXPECT_EQ(b.substr(0, 6), "Navaid");
  EXPECT_EQ(plat::LoadLE<uint32_t>(b.data() + 10), 2u);
  // Skips the header and the first record, to byte 86: reading the second record also checks the
  // 72-byte stride.
  const char* r = b.data() + 14 + 72;
  EXPECT_STREQ(r + 4, "Name");
  EXPECT_EQ(std::string(r + 44, 8), std::string("ABCDEFG\0", 8));
  EXPECT_EQ(plat::LoadLE<float>(r + 52), 47.5f);
  EXPECT_EQ(plat::LoadLE<float>(r + 56), -16.25f);
  EXPECT_EQ(plat::LoadLE<int32_t>(r + 60), 11350);
  // An explicit recordIndex wins over the position in the list, which would be 1 here.
  EXPECT_EQ(plat::LoadLE<uint32_t>(r + 64), 7u);
  EXPECT_EQ(r[68], '5');
}

TEST(NavaidWriter, ParsesListsAndNamesBadLines) {
  std::vector<NavaidEntry> out;
  std::string error;
  ASSERT_TRUE(ParseNavaidList("# comment\r\n\nKVA,1,48.11,16.57,113.00,KAVLA VOR, DME\r\n"
                              "OBR, 5 , -48.09 , -16.48 , 404 , OBERAU NDB\n",
                              out, error));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].ident, "KVA");
  EXPECT_EQ(out[0].frequency, 11300);
  EXPECT_EQ(out[0].name, "KAVLA VOR, DME");
  EXPECT_EQ(out[1].type, '5');
  EXPECT_EQ(out[1].latitude, -48.09f);
  EXPECT_EQ(out[1].frequency, 404);

  for (const char* bad : {"KVA,1,48.1,16.5,113.00", "KVA,12,48.1,16.5,113.00,N", "KVA,1,x,16.5,113,N",
                          "TOOLONGX,1,48.1,16.5,113,N", "KVA,1,nan,16.5,113,N"}) {
    out.clear();
    error.clear();
    EXPECT_FALSE(ParseNavaidList(std::string("# c\n") + bad + "\n", out, error)) << bad;
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace navrell
