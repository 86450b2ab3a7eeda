/*
 * Feeds IniFile exact bytes from a temporary folder and compares what comes back: values, return
 * codes, stderr text and saved bytes. Each fixture test gets its own folder from SetUp, which
 * TearDown removes. Write and Read go through the plat file functions, and RoundTrip chains Write,
 * Load, Save and Read, so one comparison covers both parsing and output. The last test calls the
 * line helpers directly and needs no folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "common/ini_file.h"
#include "platform/textfile.h"

namespace {

// The messages are written as byte escapes so that they do not depend on the encoding the source
// is compiled in; stderr is compared with them byte for byte.
const std::string kSectionExists = "\xB4\xCB\xB6\xCE\xD2\xD1\xB4\xE6\xD4\xDA:";  // 此段已存在:
const std::string kNoBracket = "\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD\xC6\xA5\xC5\xE4\xB5\xC4]\n";
const std::string kEmptySection = "\xB6\xCE\xCE\xAA\xBF\xD5\n";  // 段为空
// Ends with an open bracket: the test adds the rejected line and the closing "]".
const std::string kParseFailed = "\xBD\xE2\xCE\xF6\xB2\xCE\xCA\xFD\xCA\xA7\xB0\xDC[";

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ftdini.XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; `dir` is
    // taken from it afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  // Write permission is restored first, because a test may have taken it from the folder and
  // remove_all could not delete the entries without it.
  void TearDown() override {
    ::chmod(dir.c_str(), 0700);
    std::filesystem::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_TRUE(plat::WriteFileAtomic(path, bytes));
    return path;
  }
  std::string Read(const std::string& path) {
    std::string out;
    EXPECT_TRUE(plat::ReadWholeFile(path, out));
    return out;
  }
  // Loads `bytes` and returns what Save writes, with what went to stderr.
  std::string RoundTrip(const std::string& bytes, std::string* err = nullptr) {
    IniFile ini;
    std::string in = Write("in.ini", bytes);
    // The capture covers Load alone, so messages from Save are not part of `err`.
    testing::internal::CaptureStderr();
    int rc = ini.Load(in);
    std::string e = testing::internal::GetCapturedStderr();
    if (err) *err = e;
    EXPECT_EQ(rc, 0);
    std::string out = dir + "/out.ini";
    EXPECT_EQ(ini.Save(out), 0);
    return Read(out);
  }
  std::string dir;
};

TEST_F(IniFileTest, SavesSectionsInNameOrderWithComments) {
  std::string saved = RoundTrip(
      "; above b\n"
      "b=1\n"
      "\n"
      "# above Z\n"
      "[Z]\n"
      "; above z\n"
      "; second line\n"
      "z=26\n"
      "[A]\n"
      "a=1\n"
      "a=2\n"
      "; after the last key\n");
  // Keys ahead of any header form the unnamed section, which is saved first and without a header.
  // Blank lines go, repeated keys stay, and the comment after the last key is lost because no key
  // or header follows to carry it. LF input is saved as CRLF.
  EXPECT_EQ(saved,
            "; above b\r\nb=1\r\n"
            "[A]\r\na=1\r\na=2\r\n"
            "# above Z\r\n[Z]\r\n; above z\r\n; second line\r\nz=26\r\n");
}

// Compared as signed char, 0xC3 would be negative and sort ahead of the letters; this pins the
// unsigned order.
TEST_F(IniFileTest, SectionNamesOrderByBytes) {
  // Byte order: upper case before lower case, high bytes last.
  std::string saved = RoundTrip("[b]\n[\xC3\xA9]\n[B]\n[a]\n");
  EXPECT_EQ(saved, "[B]\r\n[a]\r\n[b]\r\n[\xC3\xA9]\r\n");
}

TEST_F(IniFileTest, DuplicateSectionIsRefusedWithItsMessage) {
  IniFile ini;
  std::string path = Write("dup.ini", "[Prepar3D]\nPort=16236\n[Com]\n[Prepar3D]\nPath=x\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ini.Load(path), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kSectionExists + "Prepar3D\n");
  // What was read before the fault stays until the next load.
  EXPECT_EQ(ini.GetValue("Prepar3D", "Port"), "16236");
  // The second section's keys are not merged into the first: Path stays unknown.
  int rc = 0;
  ini.GetValue("Prepar3D", "Path", &rc);
  EXPECT_EQ(rc, -1);
}

TEST_F(IniFileTest, BrokenAndEmptyHeaders) {
  IniFile ini;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ini.Load(Write("broken.ini", "[Com]\nA=1\n[Prepar3D\nB=2\n")), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoBracket);

  // The same object is loaded again after a failed load. The empty header is reported but Load
  // still returns 0, and [Com] stays the current section: A lands there, along with the comment
  // that stood above the bad header. Text behind a closing bracket is ignored.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ini.Load(Write("empty.ini", "[Com]\n; kept\n[]\nA=1\n[X] trailing text\nB=2\n")), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kEmptySection);
  std::string value, comment;
  EXPECT_EQ(ini.GetValue("Com", "A", &value, &comment), 0);
  EXPECT_EQ(value, "1");
  EXPECT_EQ(comment, "; kept");
  EXPECT_EQ(ini.GetValue("X", "B"), "2");
}

// The first "=" splits the line, and blanks around key and value go. Quotes are ordinary
// characters, so they stay and protect the blanks inside them; an empty key can be looked up too.
TEST_F(IniFileTest, KeyValueLines) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"a=b=c", "a", "b=c"},
      {"Port = 16236", "Port", "16236"},
      {"\t Path =  C:\\P3D\\Prepar3D.exe \t", "Path", "C:\\P3D\\Prepar3D.exe"},
      {"Empty=", "Empty", ""},
      {"Quoted=\"  x  \"", "Quoted", "\"  x  \""},
      {"=nokey", "", "nokey"},
  };
  for (const Case& c : cases) {
    IniFile ini;
    ASSERT_EQ(ini.Load(Write("kv.ini", std::string("[S]\n") + c.line + "\n")), 0) << c.line;
    // Starts with text so that the check below proves GetValue clears the comment when the key has
    // none.
    std::string value, comment = "unchanged";
    EXPECT_EQ(ini.GetValue("S", c.key, &value, &comment), 0) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
    EXPECT_EQ(comment, "") << c.line;
  }
}

TEST_F(IniFileTest, LineWithoutEqualsIsDroppedWithItsMessage) {
  std::string err;
  // The comment above the dropped line must go with it and not attach itself to k.
  std::string saved = RoundTrip("[S]\n# gone with the line\njust text\nk=v\n", &err);
  EXPECT_EQ(err, kParseFailed + "just text]\n");
  EXPECT_EQ(saved, "[S]\r\nk=v\r\n");
}

TEST_F(IniFileTest, CrlfAndLfReadTheSame) {
  const std::string lf = "; c\nTop=0\n[Prepar3D]\n# port\nPort = 16236\nPath=a=b\n\n[Com]\nCom1=3\n";
  std::string crlf;
  // Building one input from the other guarantees that they differ in line ends alone.
  for (char ch : lf) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  std::string a = RoundTrip(lf);
  std::string b = RoundTrip(crlf);
  EXPECT_EQ(a, b);
  IniFile ini;
  ASSERT_EQ(ini.Load(Write("crlf.ini", crlf)), 0);
  EXPECT_EQ(ini.GetValue("Prepar3D", "Port"), "16236");
  EXPECT_EQ(ini.GetValue("Prepar3D", "Path"), "a=b");
  EXPECT_EQ(ini.GetValue("", "Top"), "0");
}

TEST_F(IniFileTest, SetValueReplacesCommentsAndCreatesSections) {
  std::string path = Write("cfg.ini", "[Prepar3D]\n; the port\nPort = 16236\nAutoRun=TRUE\n[Com]\nCom1=3\n");
  {
    IniFile ini;
    ASSERT_EQ(ini.Load(path), 0);
    // An empty comment argument removes the old comment, while "port" is saved as "#port", with
    // the mark added.
    EXPECT_EQ(ini.SetValue("Prepar3D", "Port", "16237", ""), 0);
    EXPECT_EQ(ini.SetValue("Prepar3D", "AutoRun", "FALSE", "port"), 0);
    EXPECT_EQ(ini.SetValue("Prepar3D", "New", "1"), 0);
    EXPECT_EQ(ini.SetValue("Console", "Id", "7"), 0);
    // Without a name Save writes back to the loaded path. The new key comes last in its section,
    // and the new section takes its place in name order.
    EXPECT_EQ(ini.Save(), 0);
  }
  EXPECT_EQ(Read(path),
            "[Com]\r\nCom1=3\r\n"
            "[Console]\r\nId=7\r\n"
            "[Prepar3D]\r\nPort=16237\r\n#port\r\nAutoRun=FALSE\r\nNew=1\r\n");
}

TEST_F(IniFileTest, NumbersReadAsTheCRunTimeDoes) {
  IniFile ini;
  ASSERT_EQ(ini.Load(Write("n.ini",
                           "[N]\nA= 42abc\nB=-7\nC=x\nD=99999999999\nE=0x10\nF=3.5\nG=1e3\nH=-2.5e-1z\n")),
            0);
  // Starts as 1 so that the 0 below must have been written by the call.
  int rc = 1;
  EXPECT_EQ(ini.GetIntValue("N", "A", &rc), 42);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ini.GetIntValue("N", "B"), -7);
  EXPECT_EQ(ini.GetIntValue("N", "C"), 0);
  // Too large for an int, so it is held at the limit instead of wrapping. In E reading stops at
  // the "x", leaving 0.
  EXPECT_EQ(ini.GetIntValue("N", "D"), INT_MAX);
  EXPECT_EQ(ini.GetIntValue("N", "E"), 0);
  EXPECT_EQ(ini.GetIntValue("N", "Missing", &rc), 0);
  EXPECT_EQ(rc, -1);
  EXPECT_DOUBLE_EQ(ini.GetDoubleValue("N", "F"), 3.5);
  EXPECT_DOUBLE_EQ(ini.GetDoubleValue("N", "G"), 1000.0);
  EXPECT_DOUBLE_EQ(ini.GetDoubleValue("N", "H"), -0.25);
  EXPECT_DOUBLE_EQ(ini.GetDoubleValue("Nope", "F", &rc), 0.0);
  EXPECT_EQ(rc, -1);
}

TEST_F(IniFileTest, LookupsAreExactAndFirstKeyWins) {
  IniFile ini;
  ASSERT_EQ(ini.Load(Write("k.ini", "[S]\nKey=1\nKey=2\n")), 0);
  EXPECT_EQ(ini.GetValue("S", "Key"), "1");
  int rc = 0;
  ini.GetValue("S", "key", &rc);
  EXPECT_EQ(rc, -1);
  ini.GetValue("s", "Key", &rc);
  EXPECT_EQ(rc, -1);
  // A failed lookup must leave both outputs as they were, unlike a found key without a comment.
  std::string value = "keep", comment = "keep";
  EXPECT_EQ(ini.GetValue("S", "Other", &value, &comment), -1);
  EXPECT_EQ(value, "keep");
  EXPECT_EQ(comment, "keep");
}

TEST_F(IniFileTest, LongLinesAreReadWhole) {
  // Long enough to show that a line is not cut or split at a small buffer size. The last line also
  // lacks a newline and must still count.
  std::string big(5000, 'v');
  IniFile ini;
  ASSERT_EQ(ini.Load(Write("long.ini", "[S]\nK=" + big + "\nL=1")), 0);
  EXPECT_EQ(ini.GetValue("S", "K"), big);
  EXPECT_EQ(ini.GetValue("S", "L"), "1");
}

TEST_F(IniFileTest, LoadAndSaveFailures) {
  IniFile ini;
  EXPECT_EQ(ini.Load(dir + "/missing.ini"), -1);
  EXPECT_TRUE(ini.Sections().empty());
  // A folder opens but cannot be read: that is no empty file.
  EXPECT_EQ(ini.Load(dir), -1);

  IniFile fresh;
  fresh.SetValue("S", "K", "V");
  EXPECT_EQ(fresh.Save(), -1);  // never loaded: no file name
  EXPECT_EQ(fresh.Save(dir + "/no/such/folder/x.ini"), -1);

  // Saving over something that is no file fails and leaves it there.
  std::filesystem::create_directory(dir + "/folder.ini");
  // The inner folder makes the target non-empty, and finding it afterwards proves that the failed
  // save removed nothing.
  std::filesystem::create_directory(dir + "/folder.ini/inside");
  EXPECT_EQ(fresh.Save(dir + "/folder.ini"), -1);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder.ini/inside"));

  // A failed save leaves the old file as it was (permissions bind only
  // when not running as root).
  if (::geteuid() != 0) {
    std::string path = Write("keep.ini", "[Old]\nK=1\n");
    ::chmod(dir.c_str(), 0500);
    // Without write permission on the folder, no entry can be created in it or renamed over the
    // old file.
    EXPECT_EQ(fresh.Save(path), -1);
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(Read(path), "[Old]\nK=1\n");
  }
}

TEST_F(IniFileTest, SaveReplacesTheFileWithoutLeavingTemporaries) {
  std::string path = Write("cfg.ini", "[S]\nK=1\n");
  IniFile ini;
  ASSERT_EQ(ini.Load(path), 0);
  ini.SetValue("S", "K", "2");
  ASSERT_EQ(ini.Save(), 0);
  EXPECT_EQ(Read(path), "[S]\r\nK=2\r\n");
  // A leftover temporary file would make this 2.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(IniFileStatics, TrimAndReadLine) {
  std::string s = " \t\v\f x y \r\n";
  IniFile::Trim(s);
  EXPECT_EQ(s, "x y");
  s = "abc\n\n\n";
  IniFile::TrimRight(s, '\n');
  EXPECT_EQ(s, "abc");
  EXPECT_TRUE(IniFile().IsComment("# x"));
  EXPECT_TRUE(IniFile().IsComment(";x"));
  EXPECT_FALSE(IniFile().IsComment("x#"));
  std::string k, v;
  EXPECT_FALSE(IniFile::ParseKeyValue("novalue", k, v));

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fputs("one\n\nthree", f);
  std::rewind(f);
  std::string line;
  // The count includes the newline, so a blank line gives 1 and 0 is left to mean end of file. The
  // last line gives 5 for "three", having no newline.
  EXPECT_EQ(IniFile::ReadLine(line, f), 4);
  EXPECT_EQ(line, "one\n");
  EXPECT_EQ(IniFile::ReadLine(line, f), 1);
  EXPECT_EQ(IniFile::ReadLine(line, f), 5);
  EXPECT_EQ(line, "three");
  EXPECT_EQ(IniFile::ReadLine(line, f), 0);
  std::fclose(f);
}

}  // namespace
