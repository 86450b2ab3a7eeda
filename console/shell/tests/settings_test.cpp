// The console's files in "Save/".
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "skelvar/settings.h"
#include "skelvar/system.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;

// Checks the console's saved files by setting values in memory, writing or reading them under a
// temporary folder, and comparing raw bytes at fixed offsets. The record tests need no files; the
// tests that do share a fixture with a "Save" folder of its own. Files prepared as raw bytes let a
// load be tested without relying on a save. The failure tests look at the result, at what is left
// on disk and at the messages the fake confirmer collected.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test runs in a fresh folder that is removed afterwards. Data() names the same file that
// StoreSettings writes through paths_, so a test can prepare that file directly and then check
// what the store did to it.
class SaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ftdtest::MakeTempFolder("ftd_skelvar_save");
    fs::create_directories(root_ + "/Save");
    paths_ = ConsolePaths::At(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Data() const { return root_ + "/Save/Data"; }

  std::string root_;
  ConsolePaths paths_;
};

TEST(SettingsRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  SettingsRecord r;
  r.setNetworkRole(3);
  r.setOwnG1000Computer(1);
  r.setAdapterAddress({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0});
  r.setHostAddress("127.0.0.1");
  r.setHostName("host");
  r.setNetworkName("net");
  r.setSimulatorSoftware(1);
  r.setG1000SoftwareKind(0x30);
  r.setHostIdentity({1, 2, 3, 4, 5, 6, 0, 0});
  r.setAutoStart(1);
  r.setFirstRunDone(1);
  // A key takes four bytes from offset 554 on: slot 3 sits at 554 + 3 * 4 = 566, and a slot 4
  // would start at 570, where the delay is kept.
  r.setPowerOffKey(0, 41);
  r.setPowerOffKey(1, 29);
  r.setPowerOffKey(3, 0x11223344);
  r.setPowerOffKey(4, 7);  // no such slot
  r.setPowerOffDelay(5);
  r.setHostVariant(1);
  const auto b = r.Copy();
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[3], 0x1A);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[10])), "127.0.0.1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[30])), "host");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[286])), "net");
  EXPECT_EQ(b[542], 1);
  EXPECT_EQ(b[543], 0x30);
  EXPECT_EQ(b[544], 1);
  EXPECT_EQ(b[552], 1);
  EXPECT_EQ(b[553], 1);
  EXPECT_EQ(b[554], 41);
  EXPECT_EQ(b[558], 29);
  // The low byte comes first: 0x11223344 puts 0x44 at 566 and 0x11 at 569.
  EXPECT_EQ(b[566], 0x44);
  EXPECT_EQ(b[569], 0x11);
  EXPECT_EQ(b[570], 5);
  EXPECT_EQ(b[574], 1);
  EXPECT_EQ(r.powerOffKey(3), 0x11223344u);
  EXPECT_EQ(r.powerOffKey(4), 0u);
}

TEST(SettingsRecord, TextsAreCutInsideTheirWidthOnCharacterBoundaries) {
  SettingsRecord r;
  r.setHostName("old name that is long");
  r.setHostName("new");
  const auto b = r.Copy();
  for (size_t i = 30 + 3; i < 30 + 256; ++i) ASSERT_EQ(b[i], 0) << i;  // the rest of the field zeroed
  // 20-byte field: 19 bytes at most, never half of 中 (3 bytes).
  r.setHostAddress("1234567890123456\xE4\xB8\xAD\xE4\xB8\xAD");
  // 16 + 3 = 19 bytes just fit before the closing zero; the second character would make 22.
  EXPECT_EQ(r.hostAddress(), "1234567890123456\xE4\xB8\xAD");
  // One digit more makes 17 + 3 = 20 bytes, so the character is dropped whole and 17 bytes remain.
  r.setHostAddress("12345678901234567\xE4\xB8\xAD");
  EXPECT_EQ(r.hostAddress(), "12345678901234567");
  EXPECT_EQ(r.Copy()[30], 'n') << "the next field is untouched";
}

TEST_F(SaveFolder, RecordRoundTripsByteExact) {
  std::string bytes(575, '\0');
  std::mt19937 gen(7);
  // Random bytes show that a value passes through even where it forms no sensible text or number.
  // The fixed seed gives the same bytes in each run.
  for (auto& c : bytes) c = static_cast<char>(gen());
  WriteAll(Data(), bytes);
  SettingsRecord r;
  ASSERT_EQ(LoadSettings(r, Data()), FileRead::Read);
  fs::remove(Data());
  ASSERT_TRUE(SaveSettings(r, Data()));
  EXPECT_EQ(ftdtest::ReadFile(Data()), bytes);
}

TEST_F(SaveFolder, ShortFileSetsOnlyTheBytesItHolds) {
  SettingsRecord r;
  r.setHostAddress("127.0.0.9");
  r.setHostVariant(1);
  // Ten bytes end just before the host address at offset 10, so the address and the variant at 574
  // must keep the values set above. The length is given because the text contains zero bytes.
  WriteAll(Data(), std::string("\x02\x01\x00\x1A\x2B\x3C\x4D\x5E\x00\x00", 10));
  ASSERT_EQ(LoadSettings(r, Data()), FileRead::Read);
  EXPECT_EQ(r.networkRole(), 2);
  EXPECT_EQ(r.ownG1000Computer(), 1);
  EXPECT_EQ(r.adapterAddress(), (HardwareAddress{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0}));
  EXPECT_EQ(r.hostAddress(), "127.0.0.9");
  EXPECT_EQ(r.hostVariant(), 1);
}

TEST_F(SaveFolder, MissingAndUnreadableRecordsLeaveItAndTheFileAlone) {
  SettingsRecord r;
  r.setNetworkRole(1);
  EXPECT_EQ(LoadSettings(r, Data()), FileRead::Missing);
  EXPECT_EQ(r.networkRole(), 1);
  fs::create_directory(Data());  // there, but not readable as a file
  EXPECT_EQ(LoadSettings(r, Data()), FileRead::Unreadable);
  EXPECT_EQ(r.networkRole(), 1);
  testing::FakeConfirmer confirmer;
  EXPECT_FALSE(StoreSettings(r, paths_, confirmer));
  EXPECT_TRUE(fs::is_directory(Data()));
  ASSERT_EQ(confirmer.Messages().size(), 1u);
  EXPECT_EQ(confirmer.Messages()[0].text, "Save failed");
  EXPECT_EQ(confirmer.Messages()[0].caption, "error");
}

TEST_F(SaveFolder, FailedWriteKeepsTheOldFileAndSaysSaveFailed) {
  const std::string old(575, '\x05');
  WriteAll(Data(), old);
  SettingsRecord r;
  r.setNetworkRole(2);
  testing::FakeConfirmer confirmer;
  // No file may grow past 100 bytes: the write fails as a full disk would
  // (root ignores permissions, not this limit).
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process can raise it again itself. The 575-byte record
  // passes 100 bytes, and with SIGXFSZ ignored the write returns an error instead of ending the
  // process.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the old limit is back, so that nothing else written
  // by the test program runs into it.
  const bool stored = StoreSettings(r, paths_, confirmer);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(stored);
  EXPECT_EQ(ftdtest::ReadFile(Data()), old);
  ASSERT_EQ(confirmer.Texts(), std::vector<std::string>{"Save failed"});
  EXPECT_EQ(r.networkRole(), 2) << "the record in memory keeps the new value";
  for (const auto& e : fs::directory_iterator(root_ + "/Save")) {
    EXPECT_EQ(e.path().filename(), "Data") << "a temporary file was left behind";
  }
  EXPECT_TRUE(StoreSettings(r, paths_, confirmer));
  EXPECT_EQ(ftdtest::ReadFile(Data())[0], 2);
}

TEST_F(SaveFolder, FlightTimesAreTwoLittleEndianDoubles) {
  const std::string path = root_ + "/Save/TimeData";
  FlightTimeRecord t;
  EXPECT_EQ(LoadFlightTimes(t, path), FileRead::Missing);
  EXPECT_EQ(t.totalFlightTime, 0);
  t.totalFlightTime = 3600.5;
  t.lastFlightTime = 1.0;
  ASSERT_TRUE(SaveFlightTimes(t, path));
  const std::string bytes = ftdtest::ReadFile(path);
  ASSERT_EQ(bytes.size(), 16u);
  // As a double 1.0 is 0x3FF0000000000000, which stored low byte first ends in F0 3F.
  EXPECT_EQ(bytes.substr(8), std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8));
  FlightTimeRecord back;
  ASSERT_EQ(LoadFlightTimes(back, path), FileRead::Read);
  EXPECT_EQ(back.totalFlightTime, 3600.5);
  EXPECT_EQ(back.lastFlightTime, 1.0);
}

TEST_F(SaveFolder, MachineModeFileIsCreatedOnceAndComparedExactly) {
  const std::string path = root_ + "/Save/PlaneMode.ini";
  ASSERT_TRUE(EnsureMachineModeFile(path));
  EXPECT_EQ(ftdtest::ReadFile(path), "[MachineMode]\r\nSelection=C172_G1000");
  EXPECT_EQ(ReadMachineMode(path), 0);
  // Mode 3 differs from the default 0, so a file written anew by the next EnsureMachineModeFile
  // would be noticed.
  ASSERT_TRUE(WriteMachineMode(path, 3));
  EXPECT_EQ(ReadMachineMode(path), 3);
  ASSERT_TRUE(EnsureMachineModeFile(path));
  EXPECT_EQ(ReadMachineMode(path), 3) << "an existing file is not recreated";
  WriteAll(path, "[MachineMode]\r\nSelection=c172_g1000\r\n");
  EXPECT_EQ(ReadMachineMode(path), -1);
  const struct {
    const char* name;
    int index;
  } modes[] = {{"C172_G1000", 0}, {"C172_GUGE", 1}, {"DA40_NG", 2}, {"DA42_NG", 3}, {"DA42_NG ", -1}, {"", -1}};
  for (const auto& m : modes) EXPECT_EQ(machine_mode::IndexOf(m.name), m.index) << m.name;
  // The missing folder is not created for the file; the call fails instead.
  EXPECT_FALSE(EnsureMachineModeFile(root_ + "/NoSave/PlaneMode.ini"));
}

TEST(Logo, HeaderDecidesAndThirtyTwoBitFilesPassTheSizeCheck) {
  // At three bytes a pixel the image needs 380 * 36 * 3 = 41040 bytes after the 54-byte header.
  // This file holds four a pixel, 54720 bytes, and still passes with 41040 of them taken.
  std::vector<uint8_t> file(54 + 380 * 36 * 4, 0x11);
  auto put = [&](size_t at, int32_t v) { std::memcpy(&file[at], &v, 4); };
  put(18, 380);
  put(22, 36);
  file[54] = 0xAB;
  LogoCheck c = CheckLogo(file.data(), file.size());
  ASSERT_EQ(c.result, LogoCheck::Ok);
  ASSERT_EQ(c.pixels.size(), 41040u);
  EXPECT_EQ(c.pixels[0], 0xAB);
  put(22, -36);  // a top-down bitmap is not 36 high
  EXPECT_EQ(CheckLogo(file.data(), file.size()).result, LogoCheck::WrongSize);
  // One byte too few gives NoLogo although the height is still -36 here, so the length is checked
  // before the dimensions.
  EXPECT_EQ(CheckLogo(file.data(), 54 + 41039).result, LogoCheck::NoLogo);
  EXPECT_EQ(ReadLogo("/nonexistent/UserLogo.bmp").result, LogoCheck::NoLogo);
}

}  // namespace
}  // namespace skelvar
