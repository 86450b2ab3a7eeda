/*
 * Writes small navaid files to a temporary directory, loads them through the public Navrell
 * functions and checks what the searches then answer. The database is one object for the whole
 * process, and a search leaves its list inside it: GetNRSTVOR fills the list, GetVOR_NRST25 and
 * CheckIS_F_VORNRST only read it, and a new search, load or Shutdown replaces or drops it. The
 * tests therefore go in the order load, search, read. Malformed files are made by damaging the
 * bytes of a good one. The last test holds the grid search against a plain scan that uses the same
 * single-precision distance, so distances can be compared exactly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry.h"
#include "navaid_record.h"
#include "navaid_writer.h"
#include "navaids/Navrell.h"
#include "platform/bytes.h"
#include "platform/textfile.h"

namespace {

namespace fs = std::filesystem;
using navrell::NavaidEntry;
using Navrell::NAVAIDS;

// An answer with every byte zero is how the queries say that nothing was found. A VOR right under
// the position has distance and bearing 0 too, but its ident keeps it from counting as zero.
bool IsZero(const NAVAIDS& n) {
  const NAVAIDS zero{};
  return std::memcmp(&n, &zero, sizeof n) == 0;
}

// The length is capped at the 8 bytes of the field, so an ident that fills it without a NUL is not
// read past its end.
std::string IdentOf(const NAVAIDS& n) { return std::string(n.ident, strnlen(n.ident, 8)); }

// Reads the list of the last search through the public query, up to the first zero answer. It asks
// for 30 entries rather than 25 so that a list longer than the limit would show in the size.
std::vector<NAVAIDS> NearestList() {
  std::vector<NAVAIDS> out;
  for (int i = 0; i < 30; ++i) {
    const NAVAIDS n = Navrell::GetVOR_NRST25(i);
    if (IsZero(n)) break;
    out.push_back(n);
  }
  return out;
}

// An entry with defaults that make it a findable VOR: type '1' is not among the types passed over,
// and 11000 is 110.00 MHz in units of 10 kHz.
NavaidEntry Vor(std::string ident, float lon, float lat, int32_t freq = 11000, char type = '1') {
  NavaidEntry n;
  n.ident = std::move(ident);
  // Built from the member, since the parameter has been moved from by now.
  n.name = n.ident + " VOR";
  n.longitude = lon;
  n.latitude = lat;
  n.frequency = freq;
  n.type = type;
  return n;
}

// Gives each test its own directory and ends it with no database loaded, so that no test sees the
// navaids or the list of the one before.
class NavrellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep tests that run at the same time in separate
    // processes out of each other's files.
    dir_ = fs::temp_directory_path() /
           ("navrell_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The database outlives the fixture object, so it must be dropped here explicitly.
    Navrell::Shutdown();
    std::error_code ec;
    // With the error code the call reports a failure instead of throwing, so a failed cleanup does
    // not fail the test.
    fs::remove_all(dir_, ec);
  }

  std::string WriteBytes(const std::string& bytes, const std::string& name = "Navaids.data") {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(plat::WriteFileAtomic(path, bytes));
    return path;
  }
  std::string Write(const std::vector<NavaidEntry>& navaids) {
    return WriteBytes(navrell::BuildNavaidFile(navaids));
  }
  // A failed ASSERT here returns from this helper only; the calling test goes on and fails at its
  // own checks.
  void Load(const std::vector<NavaidEntry>& navaids) {
    ASSERT_TRUE(Navrell::LoadNavaidsFile(Write(navaids).c_str()));
  }

  fs::path dir_;
};

// ---------------------------------------------------------------- loading

TEST_F(NavrellTest, EmptyFileLoadsAndFindsNothing) {
  // A count of 0 is a valid file: the grid is built with empty cells, so the search really walks
  // its rings until they cover the limit, instead of returning early as it does with nothing
  // loaded.
  Load({});
  Navrell::GetNRSTVOR(16.5f, 47.9f);
  EXPECT_TRUE(IsZero(Navrell::GetVOR_NRST25(0)));
  EXPECT_TRUE(IsZero(Navrell::CheckIS_F_VORNRST(0)));
}

TEST_F(NavrellTest, MissingFileSaysSoOnStandardOutput) {
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(Navrell::LoadNavaidsFile((dir_ / "absent.data").string().c_str()));
  // A null path takes the same branch as a file that cannot be read, hence the same line twice in
  // the output.
  EXPECT_FALSE(Navrell::LoadNavaidsFile(nullptr));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error: Navaid.data Open Failed\nError: Navaid.data Open Failed\n");
}

// Counts the open descriptors of this process through Linux's /proc. The one that the iteration
// itself holds is in each count, so it cancels out when two counts are compared.
size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(NavrellTest, WrongMagicIsRefusedSilentlyAndTheFileClosed) {
  std::string bytes = navrell::BuildNavaidFile({Vor("ABC", 16.5f, 47.9f)});
  // Changes the last of the six magic bytes, so a comparison that stopped short of the full magic
  // would accept the file.
  bytes[5] = 'D';  // "NavaiD"
  const std::string path = WriteBytes(bytes);
  // Taken before the capture starts, and compared after it has ended, so that descriptors used for
  // capturing do not disturb the count.
  const size_t before = OpenDescriptors();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(Navrell::LoadNavaidsFile(path.c_str()));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(fs::remove(path));
}

// Every malformed file is refused with false and leaves an empty database,
// even where a good one was loaded before.
TEST_F(NavrellTest, MalformedFilesAreRefused) {
  const std::vector<NavaidEntry> good = {Vor("AAA", 16.5f, 47.9f, 11350), Vor("BBB", 16.6f, 48.0f),
                                        Vor("CCC", 16.7f, 48.1f)};
  const std::string base = navrell::BuildNavaidFile(good);
  // Start of record i inside the file bytes; the damage below is then placed with the field
  // offsets of the record layout.
  auto record = [](std::string& b, size_t i) { return b.data() + navrell::kHeaderSize + i * 72; };
  struct Case {
    const char* what;
    std::string bytes;
    // An empty string means that the refusal must print nothing at all.
    const char* message;  // expected start of the line on standard output
  };
  std::vector<Case> cases;
  // Fewer bytes than the magic needs: refused as silently as a wrong magic. The next case has the
  // whole magic and so gets as far as the message about the header.
  cases.push_back({"empty", "", ""});
  cases.push_back({"magic only", "Navaid", "Error: Navaid.data is shorter"});
  cases.push_back({"header cut", base.substr(0, 12), "Error: Navaid.data is shorter"});
  // Three records need 216 bytes after the header and 215 are left.
  cases.push_back({"last record cut", base.substr(0, base.size() - 1), "Error: Navaid.data holds fewer"});
  {
    std::string b = base;
    // Four records would need 288 bytes where the file has 216.
    plat::StoreLE<uint32_t>(b.data() + navrell::kCountOffset, 4);
    cases.push_back({"count one too many", b, "Error: Navaid.data holds fewer"});
  }
  {
    std::string b = base;
    // The size check has to refuse this before any list is sized by the count.
    plat::StoreLE<uint32_t>(b.data() + navrell::kCountOffset, 0xFFFFFFFFu);
    cases.push_back({"huge count", b, "Error: Navaid.data holds fewer"});
  }
  {
    std::string b = base;
    // With three records the valid indexes are 0 to 2, so 3 is the first value outside.
    plat::StoreLE<uint32_t>(record(b, 1) + navrell::kRecIndex, 3);
    cases.push_back({"index equal to count", b, "Error: Navaid.data record 1: record index out of range"});
  }
  {
    std::string b = base;
    plat::StoreLE<uint32_t>(record(b, 2) + navrell::kRecIndex, 0xFFFFFFFFu);
    cases.push_back({"index far out", b, "Error: Navaid.data record 2: record index out of range"});
  }
  {
    std::string b = base;
    // Index 0 is already taken when record 2 is checked, so the later of the two records is the
    // one reported.
    plat::StoreLE<uint32_t>(record(b, 2) + navrell::kRecIndex, 0);
    cases.push_back({"index repeated", b, "Error: Navaid.data record 2: record index repeated"});
  }
  {
    std::string b = base;
    // The index of record 0 is left valid, because the position is only looked at once the index
    // has passed.
    plat::StoreLE<float>(record(b, 0) + navrell::kRecLatitude, std::numeric_limits<float>::quiet_NaN());
    cases.push_back({"latitude NaN", b, "Error: Navaid.data record 0: position not finite"});
  }
  {
    std::string b = base;
    plat::StoreLE<float>(record(b, 1) + navrell::kRecLongitude, -std::numeric_limits<float>::infinity());
    cases.push_back({"longitude infinite", b, "Error: Navaid.data record 1: position not finite"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good database with a filled list comes first, and the check below proves it answers.
    // Otherwise the empty answers after the refused load would prove nothing.
    Load(good);
    Navrell::GetNRSTVOR(16.5f, 47.9f);
    ASSERT_FALSE(IsZero(Navrell::CheckIS_F_VORNRST(11350)));

    const std::string path = WriteBytes(c.bytes, "bad.data");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Navrell::LoadNavaidsFile(path.c_str()));
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (*c.message == '\0') {
      EXPECT_EQ(out, "");
    } else {
      // Searching backwards from position 0 can only match at the very start, so this tests for a
      // prefix and leaves the rest of the message free.
      EXPECT_EQ(out.rfind(c.message, 0), 0u) << out;
    }
    // A refused load leaves a database without a grid; the search must cope with that and return
    // with an empty list.
    Navrell::GetNRSTVOR(16.5f, 47.9f);
    EXPECT_TRUE(IsZero(Navrell::GetVOR_NRST25(0)));
    EXPECT_TRUE(IsZero(Navrell::CheckIS_F_VORNRST(11350)));
  }
}

TEST_F(NavrellTest, BytesAfterTheLastRecordAreIgnored) {
  std::string bytes = navrell::BuildNavaidFile({Vor("AAA", 16.5f, 47.9f, 11350)});
  // 80 bytes follow the header and one record needs 72: the loader asks for enough bytes, not for
  // an exact size.
  bytes += "trailing";
  ASSERT_TRUE(Navrell::LoadNavaidsFile(WriteBytes(bytes).c_str()));
  Navrell::GetNRSTVOR(16.5f, 47.9f);
  EXPECT_EQ(IdentOf(Navrell::GetVOR_NRST25(0)), "AAA");
}

TEST_F(NavrellTest, RecordIndexesMayComeInAnyOrder) {
  std::vector<NavaidEntry> v = {Vor("AAA", 16.5f, 47.9f), Vor("BBB", 16.6f, 48.0f), Vor("CCC", 16.7f, 48.1f)};
  // Still each of 0 to 2 once, which is what the loader demands; only the order differs from that
  // of the file.
  v[0].recordIndex = 2;
  v[1].recordIndex = 0;
  v[2].recordIndex = 1;
  Load(v);
  Navrell::GetNRSTVOR(16.5f, 47.9f);
  EXPECT_EQ(NearestList().size(), 3u);
}

TEST_F(NavrellTest, QueriesWithoutADatabaseFindNothing) {
  Navrell::Shutdown();
  // The second call finds no database any more and must do nothing.
  Navrell::Shutdown();
  Navrell::GetNRSTVOR(16.5f, 47.9f);
  EXPECT_TRUE(IsZero(Navrell::GetVOR_NRST25(0)));
  EXPECT_TRUE(IsZero(Navrell::CheckIS_F_VORNRST(11350)));
  Load({Vor("AAA", 16.5f, 47.9f, 11350)});
  Navrell::GetNRSTVOR(16.5f, 47.9f);
  EXPECT_FALSE(IsZero(Navrell::GetVOR_NRST25(0)));
  Navrell::Shutdown();
  // The list belongs to the database, so the result of the earlier search goes with it.
  EXPECT_TRUE(IsZero(Navrell::GetVOR_NRST25(0)));
}

TEST_F(NavrellTest, ASecondLoadReplacesTheFirst) {
  Load({Vor("AAA", 16.5f, 47.9f, 11350)});
  // Same position as the first VOR, so a navaid left over from the first load would show up as a
  // second entry in the list.
  Load({Vor("BBB", 16.5f, 47.9f, 11360)});
  Navrell::GetNRSTVOR(16.5f, 47.9f);
  const auto list = NearestList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(IdentOf(list[0]), "BBB");
}

// ---------------------------------------------------------------- queries

TEST_F(NavrellTest, AnswerCarriesTheRecordFields) {
  NavaidEntry v = Vor("WXYZ123", 16.0f, 49.0f, 11350);
  Load({v});
  Navrell::GetNRSTVOR(16.0f, 48.0f);
  const NAVAIDS n = Navrell::GetVOR_NRST25(0);
  // Compares all eight bytes: seven characters and the NUL that ends them.
  EXPECT_EQ(std::string(n.ident, 8), std::string("WXYZ123\0", 8));
  EXPECT_EQ(n.latitude, 49.0f);
  EXPECT_EQ(n.longitude, 16.0f);
  EXPECT_EQ(n.frequency, 11350);
  // Equality, not nearness: the search works from vectors stored at load, yet must give the very
  // float that the plain distance function gives.
  EXPECT_EQ(n.distance, navrell::DistanceNm(16.0f, 48.0f, 16.0f, 49.0f));
  EXPECT_NEAR(n.distance, 60.1, 0.1);
  // Due north is answered as 360, not as 0.
  EXPECT_NEAR(n.bearing, 360.0, 0.01);
}

TEST_F(NavrellTest, ThirtyVorsGiveTheTwentyFiveNearestInStableOrder) {
  // The query stands at longitude 0 so that VORs mirrored east and west of
  // it are exactly equally far. The east one of each pair lies in the
  // query's own cell and is met first, though the west one comes first in
  // the file.
  const float qlon = 0.0f, qlat = 45.3f;
  std::vector<NavaidEntry> v;
  for (int i = 0; i < 13; ++i) {
    const float off = 0.05f + 0.06f * static_cast<float>(i);
    v.push_back(Vor("W" + std::to_string(i), -off, qlat, 11000 + i));
    v.push_back(Vor("E" + std::to_string(i), off, qlat, 11000 + i));
  }
  // The nearest of these is 1.5 degrees or about 90 nm away, while the farthest pair is about 33
  // nm away, so none of the four gets into the list.
  for (int i = 0; i < 4; ++i) v.push_back(Vor("N" + std::to_string(i), 0.0f, qlat + 1.5f + 0.3f * i));
  ASSERT_EQ(v.size(), 30u);
  Load(v);
  Navrell::GetNRSTVOR(qlon, qlat);
  const auto list = NearestList();
  ASSERT_EQ(list.size(), 25u);
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].distance, list[i].distance);
  // Within a pair the distances are equal, so only the order of meeting decides: even places hold
  // the east VOR, odd places the west one.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(IdentOf(list[2 * i]), "E" + std::to_string(i));
    EXPECT_EQ(IdentOf(list[2 * i + 1]), "W" + std::to_string(i));
    EXPECT_EQ(list[2 * i].distance, list[2 * i + 1].distance);
    EXPECT_NEAR(list[2 * i].bearing, 90.0, 1.0);
    EXPECT_NEAR(list[2 * i + 1].bearing, 270.0, 1.0);
  }
  // Twelve whole pairs fill places 0 to 23. The last place goes to the east VOR of the thirteenth
  // pair, and W12 is left out though it is exactly as far.
  EXPECT_EQ(IdentOf(list[24]), "E12");
  EXPECT_TRUE(IsZero(Navrell::GetVOR_NRST25(25)));
  EXPECT_TRUE(IsZero(Navrell::GetVOR_NRST25(-1)));
}

TEST_F(NavrellTest, FrequencyCheckFindsTheNearestOnIt) {
  // The far VOR stands first in the file, so taking the first match in file order would give the
  // wrong one. The list is sorted by distance, which makes its first match the nearest: 0.5
  // degrees or about 30 nm, against 90 nm.
  Load({Vor("FAR", 16.0f, 49.5f, 11350), Vor("NEAR", 16.0f, 48.5f, 11350), Vor("OTHER", 16.2f, 48.2f, 11420)});
  Navrell::GetNRSTVOR(16.0f, 48.0f);
  EXPECT_EQ(IdentOf(Navrell::CheckIS_F_VORNRST(11350)), "NEAR");
  EXPECT_EQ(IdentOf(Navrell::CheckIS_F_VORNRST(11420)), "OTHER");
  EXPECT_TRUE(IsZero(Navrell::CheckIS_F_VORNRST(11351)));
  const NAVAIDS n = Navrell::CheckIS_F_VORNRST(11350);
  EXPECT_EQ(n.frequency, 11350);
  EXPECT_NEAR(n.distance, 30.05, 0.1);
}

TEST_F(NavrellTest, SearchCrossesTheDateLine) {
  Load({Vor("EAST", -179.8f, 10.0f, 11350), Vor("WEST", 179.6f, 10.2f, 11420)});
  Navrell::GetNRSTVOR(179.5f, 10.0f);
  NAVAIDS n = Navrell::CheckIS_F_VORNRST(11350);
  ASSERT_EQ(IdentOf(n), "EAST");
  // The longitudes differ by 0.7 degrees across the line, shortened by the cosine of the latitude:
  // 0.7 x 0.985 x 60.108 is about 41.4 nm.
  EXPECT_NEAR(n.distance, 0.7 * std::cos(10.0 * M_PI / 180) * 60.108, 0.3);
  EXPECT_NEAR(n.bearing, 90.0, 0.5);

  Navrell::GetNRSTVOR(-179.9f, 10.0f);
  n = Navrell::CheckIS_F_VORNRST(11420);
  ASSERT_EQ(IdentOf(n), "WEST");
  // The VOR lies 0.5 degrees west across the line and 0.2 degrees north, so the bearing must fall
  // in the northwest quarter.
  EXPECT_GT(n.bearing, 270.0f);
  EXPECT_LT(n.bearing, 360.0f);
}

TEST_F(NavrellTest, VorUnderTheAircraftIsListed) {
  // At 10 E 40 N the cosine of a position with itself rounds above 1.
  Load({Vor("HERE", 10.0f, 40.0f, 11350), Vor("NEXT", 10.2f, 40.1f, 11360)});
  Navrell::GetNRSTVOR(10.0f, 40.0f);
  const NAVAIDS n = Navrell::CheckIS_F_VORNRST(11350);
  ASSERT_EQ(IdentOf(n), "HERE");
  EXPECT_EQ(n.distance, 0.0f);
  EXPECT_EQ(n.bearing, 0.0f);
  EXPECT_EQ(IdentOf(Navrell::GetVOR_NRST25(0)), "HERE");
}

TEST_F(NavrellTest, RangeLimitAndPendingVors) {
  // 150 nm due north is beyond the first radius and joins in a later ring;
  // 210 nm due south never does. NDBs and the like are passed over.
  const float deg150 = 150.0f / 60.108f, deg210 = 210.0f / 60.108f;
  Load({Vor("V150", 16.5f, 47.9f + deg150, 11150), Vor("V210", 16.5f, 47.9f - deg210, 11210),
        Vor("NDB3", 16.5f, 47.91f, 11300, '3'), Vor("NDB5", 16.5f, 47.92f, 11300, '5'),
        Vor("NDB7", 16.5f, 47.93f, 11300, '7'), Vor("VORX", 16.5f, 47.94f, 11300, 'X')});
  // The position is 0.1 degrees below the top edge of its cell, about 6 nm, which less the margin
  // of 5 leaves a first radius of about 1 nm. VORX, 2.4 nm away in that same cell, is therefore
  // held pending and joins with the second ring.
  Navrell::GetNRSTVOR(16.5f, 47.9f);
  const auto list = NearestList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(IdentOf(list[0]), "VORX");
  EXPECT_EQ(IdentOf(list[1]), "V150");
  EXPECT_NEAR(list[1].distance, 150.0, 0.5);
  EXPECT_TRUE(IsZero(Navrell::CheckIS_F_VORNRST(11210)));
}

TEST_F(NavrellTest, PositionsOffTheEarthFindNothing) {
  Load({Vor("AAA", 16.5f, 47.9f, 11350)});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float bad[][2] = {{nan, 47.9f}, {16.5f, nan}, {inf, 0.0f}, {0.0f, -inf},
                          {180.5f, 47.9f}, {16.5f, 90.5f}, {1e30f, 1e30f}};
  for (const auto& p : bad) {
    // Fills the list before each bad position: the search must clear the old result even when it
    // refuses the position.
    Navrell::GetNRSTVOR(16.5f, 47.9f);
    ASSERT_FALSE(IsZero(Navrell::GetVOR_NRST25(0)));
    Navrell::GetNRSTVOR(p[0], p[1]);
    EXPECT_TRUE(IsZero(Navrell::GetVOR_NRST25(0))) << p[0] << " " << p[1];
  }
}

TEST_F(NavrellTest, PolesAndTheDateLineItselfAreAnswered) {
  Load({Vor("NP", 0.0f, 89.5f, 11000), Vor("SP", 90.0f, -89.5f, 11100), Vor("DL", 180.0f, 0.5f, 11200),
        Vor("DLW", -180.0f, -0.5f, 11300)});
  Navrell::GetNRSTVOR(0.2f, 89.9f);
  EXPECT_EQ(IdentOf(Navrell::CheckIS_F_VORNRST(11000)), "NP");
  Navrell::GetNRSTVOR(90.3f, -89.9f);
  EXPECT_EQ(IdentOf(Navrell::CheckIS_F_VORNRST(11100)), "SP");
  // At exactly 180 the position falls past the last column and wraps to the first, while the VOR
  // at 180 is stored in the last one. Both VORs are about 30 nm away and must be found from either
  // name of the line.
  Navrell::GetNRSTVOR(180.0f, 0.0f);
  EXPECT_EQ(NearestList().size(), 2u);
  Navrell::GetNRSTVOR(-180.0f, 0.0f);
  EXPECT_EQ(NearestList().size(), 2u);
  // Exactly at a pole the search runs and ends like anywhere else (what it
  // finds there is checked against a scan of every VOR below).
  Navrell::GetNRSTVOR(45.0f, 90.0f);
  Navrell::GetNRSTVOR(-100.0f, -90.0f);
}

// ------------------------------------- the search against a scan of every VOR

struct RefEntry {
  // Place in the entries handed to BruteForce, not a record index.
  size_t navaid;
  float distance;
};

// Every VOR within 200 nm, nearest first, at most 25 and those as far as the
// 25th: what the search must give (its first 25), whatever way it walks the
// grid.
std::vector<RefEntry> BruteForce(const std::vector<NavaidEntry>& navaids, float lon, float lat) {
  std::vector<RefEntry> all;
  for (size_t i = 0; i < navaids.size(); ++i) {
    const char t = navaids[i].type;
    // The types are written out here instead of calling IsVorType, so that the scan does not
    // depend on the code it checks.
    if (t == '3' || t == '5' || t == '7') continue;
    const float d = navrell::DistanceNm(lon, lat, navaids[i].longitude, navaids[i].latitude);
    if (d <= 200.0f) all.push_back({i, d});
  }
  std::stable_sort(all.begin(), all.end(), [](const RefEntry& a, const RefEntry& b) { return a.distance < b.distance; });
  // Cut at 25, then widened by the loop below while the next distance equals the last one kept. If
  // the 25th, 26th and 27th are equally far, 27 stay, since the search may rightly list any of the
  // three.
  size_t keep = std::min<size_t>(all.size(), 25);
  while (keep > 0 && keep < all.size() && all[keep].distance == all[keep - 1].distance) ++keep;
  all.resize(keep);
  return all;
}

TEST_F(NavrellTest, SearchGivesTheBruteForceResult) {
  // A dense cluster (more than 25 within reach), a cluster of about two VORs
  // per cell (the search runs several rings), a sparse spread, VORs near the
  // poles, NDBs
  // among them, and navaids on cell borders; queries at random positions,
  // at cell centres and corners, and around the date line.
  std::mt19937 rng(20261216);
  // Fed by an engine with a fixed seed, so runs with the same standard library get the same
  // places. The draws come in sequence: adding or removing one shifts everything generated after
  // it.
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<NavaidEntry> v;
  for (int i = 0; i < 300; ++i) {
    // Of each eight types in a row four are passed over ('3' twice, '5' and '7'), which leaves 150
    // VORs among these 300.
    const char type = "1133579X"[i % 8];
    v.push_back(Vor("C" + std::to_string(i), 14.0f + 6.0f * u(rng), 46.0f + 4.0f * u(rng), 10800 + i, type));
  }
  for (int i = 0; i < 200; ++i) {
    v.push_back(Vor("S" + std::to_string(i), -180.0f + 360.0f * u(rng), -60.0f + 140.0f * u(rng), 11000 + i));
  }
  for (int i = 0; i < 40; ++i) {
    // Gives the longitudes 174, -4, 178, 0, 182 and 4 in turn, and 182 becomes -178 below. Being
    // even, like the latitudes, they all lie on borders of the 2 degree cells.
    float lon = 174.0f + 2.0f * (i % 6) - 180.0f * (i % 2);
    if (lon >= 180.0f) lon -= 360.0f;  // a navaid file's longitudes lie within -180..180
    v.push_back(Vor("B" + std::to_string(i), lon, -4.0f + 2.0f * (i % 5), 11500 + i));
  }
  for (int i = 0; i < 150; ++i) {
    v.push_back(Vor("M" + std::to_string(i), -100.0f + 20.0f * u(rng), 30.0f + 14.0f * u(rng), 11700 + i));
  }
  for (int i = 0; i < 20; ++i) {
    // Odd entries go within a degree of the north pole and even ones within a degree of the south
    // pole, spread around by 18 degrees each.
    v.push_back(Vor("P" + std::to_string(i), -180.0f + 18.0f * i, i % 2 ? 89.0f + u(rng) : -90.0f + u(rng)));
  }
  for (int i = 0; i < 60; ++i) {
    v.push_back(Vor("D" + std::to_string(i), i < 30 ? 178.5f + 1.5f * u(rng) : -180.0f + 1.5f * u(rng),
                    8.0f + 4.0f * u(rng), 11600 + i));
  }
  // Equally far VORs: on a quarter-degree lattice, and two at each place.
  for (int i = 0; i < 200; ++i) {
    // Quarter degrees are exact in a float, so entries that draw the same lattice point have
    // identical coordinates and distances.
    const float lon = -60.0f + 0.25f * static_cast<float>(rng() % 40);
    const float lat = -20.0f + 0.25f * static_cast<float>(rng() % 24);
    v.push_back(Vor("L" + std::to_string(i), lon, lat, 11800 + i));
    // The twin follows its partner directly in the file, and so in the cell as well; the order
    // check at the end relies on that.
    if (i % 2 == 0) v.push_back(Vor("T" + std::to_string(i), lon, lat, 12000 + i));
  }
  Load(v);

  std::vector<std::pair<float, float>> queries = {
      {17.0f, 48.0f}, {17.0f, 47.0f}, {16.0f, 48.0f}, {15.0f, 47.0f}, {16.5f, 47.9f},
      {179.5f, 10.0f}, {-179.5f, 10.0f}, {180.0f, 10.0f}, {-180.0f, 10.0f}, {0.0f, 0.0f},
      {45.0f, 90.0f}, {-100.0f, -90.0f}, {0.2f, 89.9f}, {-36.0f, 89.5f}, {180.0f, 90.0f}, {-180.0f, -90.0f}};
  for (int i = 0; i < 150; ++i) queries.push_back({14.0f + 6.0f * u(rng), 46.0f + 4.0f * u(rng)});
  for (int i = 0; i < 150; ++i) queries.push_back({-100.0f + 20.0f * u(rng), 30.0f + 14.0f * u(rng)});
  for (int i = 0; i < 150; ++i) queries.push_back({-180.0f + 360.0f * u(rng), -70.0f + 150.0f * u(rng)});
  // Draws on both sides of the line and also past it, such as 182; the loop below skips those.
  for (int i = 0; i < 50; ++i) queries.push_back({177.0f + 6.0f * u(rng) - (i % 2) * 360.0f, 8.0f + 4.0f * u(rng)});
  // Over the lattice, on its points too.
  for (int i = 0; i < 300; ++i) queries.push_back({-62.0f + 14.0f * u(rng), -22.0f + 10.0f * u(rng)});
  for (int i = 0; i < 100; ++i) {
    queries.push_back({-60.0f + 0.25f * static_cast<float>(rng() % 40), -20.0f + 0.25f * static_cast<float>(rng() % 24)});
  }
  // Anywhere, the poles' rows included.
  for (int i = 0; i < 8000; ++i) queries.push_back({-180.0f + 360.0f * u(rng), -90.0f + 180.0f * u(rng)});
  for (int i = 0; i < 200; ++i) queries.push_back({-180.0f + 360.0f * u(rng), 86.0f + 4.0f * u(rng)});

  size_t full = 0, nonEmpty = 0, ties = 0;
  for (const auto& [lon, lat] : queries) {
    // The search refuses such a longitude while the scan would still compute distances for it, so
    // the two could not be compared.
    if (lon < -180.0f || lon > 180.0f) continue;
    SCOPED_TRACE(::testing::Message() << lon << " " << lat);
    const auto want = BruteForce(v, lon, lat);
    Navrell::GetNRSTVOR(lon, lat);
    const auto got = NearestList();
    // The scan may hold more than 25 because of equal distances at the cut, the search never does.
    ASSERT_EQ(got.size(), std::min<size_t>(want.size(), 25));
    for (size_t i = 0; i < got.size(); ++i) {
      // VORs equally far may come in another order: the one at hand is
      // one of them.
      size_t same = i;
      while (same > 0 && want[same - 1].distance == want[i].distance) --same;
      // The loop above has stepped back to the first VOR at this distance, and this one goes
      // through the whole group. For distances 5, 7, 7, 7 and place 2 it looks at places 1 to 3.
      bool listed = false;
      for (; same < want.size() && want[same].distance == want[i].distance; ++same)
        listed = listed || IdentOf(got[i]) == v[want[same].navaid].ident;
      ASSERT_TRUE(listed) << i << ": " << IdentOf(got[i]) << " for " << v[want[i].navaid].ident;
      // Idents are unique here, a letter for each group and a number, so this finds the one entry;
      // the check above has made sure it exists.
      const auto& s = *std::find_if(v.begin(), v.end(), [&](const NavaidEntry& e) { return e.ident == IdentOf(got[i]); });
      EXPECT_EQ(got[i].distance, want[i].distance);
      EXPECT_EQ(got[i].bearing, navrell::BearingDeg(lon, lat, s.longitude, s.latitude));
      // Two VORs at one place are met together, in file order.
      if (i > 0 && got[i].distance == got[i - 1].distance) {
        ++ties;
        if (IdentOf(got[i])[0] == 'T') {
          // The twin has the same number as its partner, so T14 must come right after L14.
          EXPECT_EQ(IdentOf(got[i - 1]), "L" + IdentOf(got[i]).substr(1));
        }
      }
    }
    full += got.size() == 25;
    nonEmpty += !got.empty();
  }
  // The fixture exercises both endings of the search, and equally far VORs.
  EXPECT_GT(full, 50u);
  // Lists of 1 to 24 entries, from searches that could not stop at 25 and had to go on to the
  // limit.
  EXPECT_GT(nonEmpty - full, 20u);
  EXPECT_GT(ties, 500u);
}

}  // namespace
