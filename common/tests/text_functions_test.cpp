// The fixed-buffer text functions and the INI load-set-save.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "common/text_convert.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace {

// Both versions are plain C strings, not std::string, because the table also passes null on either
// side: a null candidate must not be newer than 1.0, and 1.0 must be newer than a null current
// version.
struct VersionCase {
  const char* candidate;
  const char* current;
  bool newer;
};

TEST(IsVersionNewer, ComparesDottedNumbersPartByPart) {
  const std::string forty(40, '9');
  // This string is 39 nines and a final 0, so the string of forty nines would win if the 40th
  // digit were read; the table expects false, which pins the cut after 39.
  std::string fortyOther(39, '9');
  fortyOther.push_back('0');  // differs only in the 40th digit
  const VersionCase cases[] = {
      {"1.06", "1.05", true},
      {"1.05", "1.05", false},
      {"", "1.05", false},
      {"1.10", "1.9", true},
      {"2..1", "2.0", true},
      {"2.0", "1.10", true},
      {"1.10", "2.0", false},
      {"V1.2.3", "1.2.2", true},
      {"1.2", "1.2.0", false},     // a missing part counts 0
      {"1.2.0.1", "1.2", true},
      {"1.05", "1.5", false},      // numbers, not digit strings: 05 is 5
      {"0010", "9", true},
      {forty.c_str(), "1.0", true},
      {"1.0", forty.c_str(), false},
      {forty.c_str(), fortyOther.c_str(), false},  // only 39 characters are taken
      {nullptr, "1.0", false},
      {"1.0", nullptr, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textconv::IsVersionNewer(c.candidate, c.current), c.newer)
        << (c.candidate ? c.candidate : "(null)") << " against " << (c.current ? c.current : "(null)");
  }
}

TEST(WideToAnsi, WritesWholeCharactersOnlyAndTerminatesWhenShorter) {
  struct Case {
    std::u16string text;
    int count;
    std::string bytes;  // the whole buffer after the call
  };
  // The expected bytes cover the whole count: a shorter text is followed by zeros, a full one has
  // no zero at all. With count 5, two three-byte characters would need 6, so one is written and
  // two zeros follow.
  const Case cases[] = {
      {u"ABCDEF", 4, "ABCD"},                         // no terminator
      {u"AB", 4, std::string("AB\0\0", 4)},
      {u"\u4E2D\u6587", 6, "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文 fits exactly
      {u"\u4E2D\u6587", 5, std::string("\xE4\xB8\xAD\0\0", 5)},  // 文 does not fit: cut before it
      {u"A\u4E2D", 3, std::string("A\0\0", 3)},
      {u"\U0001F600X", 4, "\xF0\x9F\x98\x80"},        // a surrogate pair is one character
      {u"\U0001F600X", 3, std::string("\0\0\0", 3)},
      {std::u16string(1, u'\xD800') + u"Z", 3, std::string("?Z\0", 3)},  // unpaired surrogate
  };
  for (const auto& c : cases) {
    // The buffer is filled with '#' and is two bytes longer than count, so bytes left unwritten
    // inside the count and bytes written past it both show up.
    std::string buf(static_cast<size_t>(c.count) + 2, '#');
    EXPECT_EQ(textconv::WideToAnsi(buf.data(), c.text.c_str(), c.count), buf.data());
    EXPECT_EQ(buf.substr(0, static_cast<size_t>(c.count)), c.bytes);
    EXPECT_EQ(buf.substr(static_cast<size_t>(c.count)), "##") << "wrote past the count";
  }
}

TEST(Utf8ToWide, FillsWholeCharactersAndReplacesMalformedBytes) {
  struct Case {
    std::string text;
    int length;
    std::u16string units;
  };
  // Lengths count UTF-16 units, not characters: the emoji takes two, so length 2 holds it exactly
  // and length 1 receives only a zero. The explicit sizes keep the trailing zeros, at which a
  // string built from the bare literal would stop.
  const Case cases[] = {
      {"Sim", 4, std::u16string(u"Sim\0", 4)},
      {"\xE6\xA8\xA1\xE6\x8B\x9F\xE5\x99\xA8", 4, std::u16string(u"\u6A21\u62DF\u5668\0", 4)},  // 模拟器
      {"\xE6\xA8\xA1\xE6\x8B\x9F\xE5\x99\xA8", 2, u"\u6A21\u62DF"},
      {"\xF0\x9F\x98\x80" "A", 2, u"\U0001F600"},
      {"\xF0\x9F\x98\x80" "A", 1, std::u16string(1, u'\0')},  // a pair is never split
      {"A\xFF" "B", 4, std::u16string(u"A\uFFFDB\0", 4)},
      {"\xE6\xA8", 3, std::u16string(u"\uFFFD\uFFFD\0", 3)},  // cut sequence
  };
  for (const auto& c : cases) {
    std::u16string buf(static_cast<size_t>(c.length) + 1, u'#');
    EXPECT_EQ(textconv::Utf8ToWide(buf.data(), c.text.c_str(), c.length), buf.data());
    EXPECT_EQ(buf.substr(0, static_cast<size_t>(c.length)), c.units) << c.text;
    EXPECT_EQ(buf.back(), u'#') << "wrote past the length";
  }
}

// Gives each test its own temporary folder, so files left by one test cannot change another's
// result; TearDown removes it with its content, even after a failed assertion.
class UpdateIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ftdtest::MakeTempFolder("ftd_iniupd");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(UpdateIniFileTest, CreatesMissingFileAndKeepsOtherValues) {
  const std::string path = dir_ + "/cfg.ini";
  EXPECT_EQ(UpdateIniFile(path, {{"Prepar3D", "Port", "16236"}}), IniUpdate::Saved);
  EXPECT_EQ(ftdtest::ReadFile(path), "[Prepar3D]\r\nPort=16236\r\n");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // UpdateIniFile reads the file. Opening it truncates what the first call wrote.
  std::ofstream(path, std::ios::binary) << "[Com]\r\nCom1=12345\r\n[Prepar3D]\r\nPort=1\r\nAutoRun=TRUE\r\n";
  // One edit replaces a Port already present, the other names a section the file lacks.
  EXPECT_EQ(UpdateIniFile(path, {{"Prepar3D", "Port", "16237"}, {"Flight1", "HostIp", "127.0.0.1"}}),
            IniUpdate::Saved);
  IniFile ini;
  // ASSERT ends the test on a failed load, since the value checks below depend on it.
  ASSERT_EQ(ini.Load(path), 0);
  EXPECT_EQ(ini.GetValue("Prepar3D", "Port"), "16237");
  EXPECT_EQ(ini.GetValue("Prepar3D", "AutoRun"), "TRUE");
  EXPECT_EQ(ini.GetValue("Com", "Com1"), "12345");
  EXPECT_EQ(ini.GetValue("Flight1", "HostIp"), "127.0.0.1");
}

TEST_F(UpdateIniFileTest, LeavesAFileItCannotReadUntouched) {
  // A folder where the file should be cannot be read as one; a broken header
  // makes the file unreadable as INI text. Neither is replaced.
  const std::string folder = dir_ + "/cfg.ini";
  std::filesystem::create_directory(folder);
  EXPECT_EQ(UpdateIniFile(folder, {{"Prepar3D", "Port", "1"}}), IniUpdate::Unreadable);
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  const std::string broken = dir_ + "/F1_CFG.ini";
  const std::string text = "[Flight1\r\nHostIp=10\r\n";
  // Binary mode keeps the CRLF pairs as written, so the comparison below is byte for byte.
  std::ofstream(broken, std::ios::binary) << text;
  EXPECT_EQ(UpdateIniFile(broken, {{"Flight1", "Port", "1"}}), IniUpdate::Unreadable);
  EXPECT_EQ(ftdtest::ReadFile(broken), text);
}

// The parent folders do not exist, so the file is missing as in the first test but cannot be
// created either.
TEST_F(UpdateIniFileTest, ReportsAFailedWrite) {
  EXPECT_EQ(UpdateIniFile(dir_ + "/no/such/folder/cfg.ini", {{"A", "B", "C"}}), IniUpdate::WriteFailed);
}

}  // namespace
