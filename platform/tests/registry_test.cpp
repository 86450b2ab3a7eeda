/*
 * Checks a registry read from INI-like text, and the lookup of the per-user configuration folder.
 * One helper runs fixed lookups against a store, so the LF and CRLF forms of the sample meet the
 * same expectations. Other tests go through a file named by an environment variable, or look only
 * at paths derived from the environment. That environment belongs to the whole process, so a test
 * that changes it makes a ScopedEnv first, which puts the old values back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "test_env.h"

namespace {

using plat::RegRoot;
using plat::RegistryStore;

// Written with LF; the tests read it with LF and with CRLF line ends.
constexpr const char* kSample =
    "; install paths\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lockheed Martin\\Prepar3D v3]\n"
    "SetupPath=C:\\Program Files\\Lockheed Martin\\Prepar3D v3\\\n"
    "Build = dword:00000FA1\n"
    "\n"
    "[HKLM\\Software\\Flight1 Aviation Technologies\\G1000 Student Pro\\]\n"
    "\"InstallPath\"=\"C:\\\\Flight1\\\\G1000 \\\"Pro\\\"\"\n"
    "# comment\n"
    "a=b=c\n"
    "Broken dword=dword:xyz\n"
    "TooLong=dword:123456789\n"
    "line without equals\n"
    "@=default text\n"
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
    "Common Startup=/home/u/.config/autostart\n"
    "Desktop=first\n"
    "Desktop=second\n"
    "[NOT_A_ROOT\\Software\\X]\n"
    "Stray=1\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lockheed Martin\\Prepar3D v3]\n"
    "Extra=\"  kept blanks  \"\n";

// Keys and value names match in any case. A key named by two sections is one key: Extra from the
// later section sits beside SetupPath from the first. For a repeated name the last line wins. A
// line splits at its first equals sign, so a=b=c gives "b=c", and @ is found under the empty name.
void ExpectSampleLookups(const RegistryStore& s) {
  struct StringCase {
    RegRoot root;
    const char* key;
    const char* name;
    const char* expected;  // nullptr: no string value
  } strings[] = {
      {RegRoot::LocalMachine, "Software\\Lockheed Martin\\Prepar3D v3", "SetupPath",
       "C:\\Program Files\\Lockheed Martin\\Prepar3D v3\\"},
      {RegRoot::LocalMachine, "SOFTWARE\\LOCKHEED MARTIN\\PREPAR3D V3", "setuppath",
       "C:\\Program Files\\Lockheed Martin\\Prepar3D v3\\"},
      {RegRoot::LocalMachine, "Software\\Lockheed Martin\\Prepar3D v3", "Extra", "  kept blanks  "},
      {RegRoot::LocalMachine, "Software\\Lockheed Martin\\Prepar3D v2", "SetupPath", nullptr},
      {RegRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v3", "SetupPath", nullptr},
      {RegRoot::LocalMachine, "Software\\Lockheed Martin\\Prepar3D v3", "Build", nullptr},  // a DWORD
      {RegRoot::LocalMachine, "Software\\Flight1 Aviation Technologies\\G1000 Student Pro", "InstallPath",
       "C:\\Flight1\\G1000 \"Pro\""},
      {RegRoot::LocalMachine, "Software\\Flight1 Aviation Technologies\\G1000 Student Pro", "a", "b=c"},
      {RegRoot::LocalMachine, "Software\\Flight1 Aviation Technologies\\G1000 Student Pro", "", "default text"},
      {RegRoot::LocalMachine, "Software\\Flight1 Aviation Technologies\\G1000 Student Pro", "Broken dword", nullptr},
      {RegRoot::LocalMachine, "Software\\Flight1 Aviation Technologies\\G1000 Student", "InstallPath", nullptr},
      {RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
       "Common Startup", "/home/u/.config/autostart"},
      {RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop",
       "second"},
  };
  // Backslash escapes are undone only inside quotes: InstallPath loses its doubled backslashes,
  // while the unquoted SetupPath keeps every backslash, the last one included. A dword, well
  // formed or not, does not read as a string.
  for (const auto& c : strings) {
    auto v = s.GetString(c.root, c.key, c.name);
    if (c.expected) {
      // A failed ASSERT returns from the helper, so an empty optional is not dereferenced below;
      // this needs a void function.
      ASSERT_TRUE(v.has_value()) << c.key << " / " << c.name;
      EXPECT_EQ(*v, c.expected) << c.key << " / " << c.name;
    } else {
      EXPECT_FALSE(v.has_value()) << c.key << " / " << c.name << " = " << v.value_or("");
    }
  }
  EXPECT_EQ(s.GetDword(RegRoot::LocalMachine, "Software\\Lockheed Martin\\Prepar3D v3", "Build"), 0xFA1u);
  EXPECT_FALSE(s.GetDword(RegRoot::LocalMachine, "Software\\Lockheed Martin\\Prepar3D v3", "SetupPath"));
  // Nine hex digits exceed 32 bits, and the value is refused, not cut to fit.
  EXPECT_FALSE(s.GetDword(RegRoot::LocalMachine, "Software\\Flight1 Aviation Technologies\\G1000 Student Pro",
                          "TooLong"));
  EXPECT_TRUE(s.KeyExists(RegRoot::LocalMachine, "software\\lockheed martin\\prepar3d v3\\"));
  // A section creates the key it names but not that key's parents.
  EXPECT_FALSE(s.KeyExists(RegRoot::LocalMachine, "Software\\Lockheed Martin"));
  EXPECT_FALSE(s.KeyExists(RegRoot::LocalMachine, "Software\\X"));
}

TEST(RegistryStore, LfAndCrlfFilesReadTheSame) {
  SCOPED_TRACE("LF");
  ExpectSampleLookups(RegistryStore::FromText(kSample));
  SCOPED_TRACE("CRLF with byte order mark");
  // A carriage return left on a line would end up in unquoted values such as SetupPath and fail
  // the comparison.
  ExpectSampleLookups(RegistryStore::FromText("\xEF\xBB\xBF" + plat::ToCrlf(kSample)));
}

// The file appears only after the first lookups, so a result cached from the missing file would
// fail the later ones.
TEST(RegistryStore, FileNamedBySettingIsReadEachTime) {
  ftdtest::ScopedEnv env;
  std::string dir = ftdtest::MakeTempDir();
  std::string path = dir + "/registry.ini";
  env.Set("FTD_REGISTRY_FILE", path);
  const char* key = "Software\\Lockheed Martin\\Prepar3D v2";
  // Missing file: no keys.
  EXPECT_FALSE(plat::RegReadString(RegRoot::LocalMachine, key, "SetupPath"));
  EXPECT_FALSE(RegistryStore::FromSetting().KeyExists(RegRoot::LocalMachine, key));

  // The backslash before the line end must stay in SetupPath and not join the next line to it, or
  // Value would be lost.
  ASSERT_TRUE(plat::WriteTextFileCrlf(path, "[HKEY_LOCAL_MACHINE\\Software\\Lockheed Martin\\Prepar3D v2]\n"
                                            "SetupPath=D:\\P3D\\\nValue=dword:7\n"));
  EXPECT_EQ(plat::RegReadString(RegRoot::LocalMachine, key, "SetupPath"), "D:\\P3D\\");
  EXPECT_EQ(plat::RegReadDword(RegRoot::LocalMachine, key, "Value"), 7u);
  std::filesystem::remove_all(dir);
}

TEST(RegistryStore, DefaultPathFollowsXdgConfig) {
  ftdtest::ScopedEnv env;
  env.Unset("FTD_REGISTRY_FILE");
  env.Set("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(RegistryStore::SettingPath(), "/cfg/ftd/registry.ini");
  env.Unset("XDG_CONFIG_HOME");
  env.Set("HOME", "/home/u");
  EXPECT_EQ(RegistryStore::SettingPath(), "/home/u/.config/ftd/registry.ini");
}

// A value before the first section does not land in the key that follows, and a header without its
// closing bracket opens no key. Comparing the optional with "" fails when the value is missing, so
// empty and absent stay distinct.
TEST(RegistryStore, ValuesOutsideASectionAndEmptyTextAreHandled) {
  RegistryStore s = RegistryStore::FromText("Orphan=1\n[HKCU\\A]\nEmpty=\nQuoted=\"\"\n[HKCU\\B\n");
  EXPECT_EQ(s.GetString(RegRoot::CurrentUser, "A", "Empty"), "");
  EXPECT_EQ(s.GetString(RegRoot::CurrentUser, "A", "Quoted"), "");
  EXPECT_FALSE(s.GetString(RegRoot::CurrentUser, "A", "Orphan"));
  EXPECT_FALSE(s.KeyExists(RegRoot::CurrentUser, "B"));
  EXPECT_FALSE(RegistryStore::FromText("").KeyExists(RegRoot::CurrentUser, "A"));
}

}  // namespace

// An absolute XDG_CONFIG_HOME is returned unchanged. An empty or relative one counts as unset and
// gives way to .config under HOME; with neither variable the result is an empty string.
TEST(Folders, RoamingAppDataFollowsXdgConfigElseHome) {
  ftdtest::ScopedEnv env;
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Set("HOME", "/home/u");
  EXPECT_EQ(plat::RoamingAppDataDir(), "/cfg");
  env.Set("XDG_CONFIG_HOME", "");
  EXPECT_EQ(plat::RoamingAppDataDir(), "/home/u/.config");
  env.Set("XDG_CONFIG_HOME", "relative/cfg");
  EXPECT_EQ(plat::RoamingAppDataDir(), "/home/u/.config");
  env.Unset("XDG_CONFIG_HOME");
  env.Unset("HOME");
  EXPECT_EQ(plat::RoamingAppDataDir(), "");
}
