/*
 * Checks how the directory for run-time files is chosen and created, and how Windows object names
 * become POSIX ones. Both depend on environment variables, so each test opens with a ScopedEnv and
 * fixes the variables it relies on before the first call. The name tests together ask for valid
 * names, repeatable results and different results for different inputs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime.h"
#include "test_env.h"

namespace {

using ftdtest::ScopedEnv;

TEST(RuntimeDir, SettingThenXdgThenTmp) {
  ScopedEnv env;
  env.Set("FTD_RUNTIME_DIR", "/some/where");
  env.Set("XDG_RUNTIME_DIR", "/run/user/77");
  EXPECT_EQ(plat::RuntimeDir(), "/some/where");
  env.Unset("FTD_RUNTIME_DIR");
  EXPECT_EQ(plat::RuntimeDir(), "/run/user/77/ftd");
  env.Unset("XDG_RUNTIME_DIR");
  // The effective user id keeps the directories of different users apart in the shared /tmp.
  EXPECT_EQ(plat::RuntimeDir(), "/tmp/ftd-" + std::to_string(geteuid()));
}

TEST(RuntimeDir, CreatedOwnerOnlyWithParents) {
  ScopedEnv env;
  std::string base = ftdtest::MakeTempDir();
  std::string dir = base + "/a/b/run";
  env.Set("FTD_RUNTIME_DIR", dir);
  ASSERT_TRUE(plat::EnsureRuntimeDir());
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits from st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(plat::EnsureRuntimeDir());  // existing is fine

  // A file where the folder should be is refused.
  std::string file = base + "/file";
  // The temporary stream closes at the end of this statement, so the file exists before the next
  // call.
  std::ofstream(file) << "x";
  env.Set("FTD_RUNTIME_DIR", file);
  EXPECT_FALSE(plat::EnsureRuntimeDir());
  std::filesystem::remove_all(base);
}

bool ValidPosixName(const std::string& n) {
  if (n.size() < 2 || n.size() > 251 || n[0] != '/') return false;
  return n.find('/', 1) == std::string::npos;
}

TEST(PosixObjectName, MapsWindowsNames) {
  ScopedEnv env;
  env.Unset("FTD_IPC_NAMESPACE");
  struct Case {
    const char* windows;
    const char* expectedStart;
    bool hashed;
  } cases[] = {
      {"_ElecLoadShareMemory_", "/ftd.map._ElecLoadShareMemory_", false},
      {"__StrandelMutex_", "/ftd.map.__StrandelMutex_", false},
      {"SKELVAR_START_SHARE_DATA", "/ftd.map.SKELVAR_START_SHARE_DATA", false},
      {"Global\\{7c12f546-6f31-41d5-bf82-dd55c336739f}", "/ftd.map.Global__7c12f546-6f31-41d5-bf82-dd55c336739f_~", true},
      {"a/b", "/ftd.map.a_b~", true},
      {"a b.c", "/ftd.map.a_b_c~", true},
      {"", "/ftd.map.", false},
  };
  // A name that needs no replacement is kept whole. Otherwise each replaced character becomes an
  // underscore and a tilde part is added, so a/b starts with a_b~.
  for (const auto& c : cases) {
    std::string n = plat::PosixObjectName("map", c.windows);
    EXPECT_EQ(n.rfind(c.expectedStart, 0), 0u) << c.windows << " -> " << n;
    EXPECT_TRUE(ValidPosixName(n)) << n;
    EXPECT_EQ(n.find('~') != std::string::npos, c.hashed) << n;
    if (!c.hashed) {
      EXPECT_EQ(n, c.expectedStart);
    }
    EXPECT_EQ(n, plat::PosixObjectName("map", c.windows)) << "deterministic";
  }
}

// The first five names all reduce to a_b, so the part after the tilde has to depend on the
// original text. The last one differs from the first only in case.
TEST(PosixObjectName, ReplacedCharactersDoNotCollide) {
  ScopedEnv env;
  env.Unset("FTD_IPC_NAMESPACE");
  const char* names[] = {"a\\b", "a/b", "a_b", "a b", "a.b", "A\\b"};
  std::set<std::string> seen;
  for (const char* n : names) EXPECT_TRUE(seen.insert(plat::PosixObjectName("mtx", n)).second) << n;
  EXPECT_NE(plat::PosixObjectName("mtx", "x"), plat::PosixObjectName("map", "x"));
}

// The inputs differ only in character 301, past the longest valid name, so the hash must cover the
// whole input and not just the part kept.
TEST(PosixObjectName, LongNamesAreCutAndHashed) {
  ScopedEnv env;
  env.Set("FTD_IPC_NAMESPACE", std::string(40, 'n'));
  std::string a(300, 'a');
  std::string b = a + "b";
  std::string na = plat::PosixObjectName("semctl", a);
  std::string nb = plat::PosixObjectName("semctl", b);
  EXPECT_TRUE(ValidPosixName(na)) << na.size();
  EXPECT_TRUE(ValidPosixName(nb));
  EXPECT_NE(na, nb);
  // The namespace is cut to 32 characters.
  EXPECT_EQ(na.rfind("/ftd." + std::string(32, 'n') + ".semctl.", 0), 0u);
}

TEST(PosixObjectName, NamespaceIsSanitisedAndSeparatesGroups) {
  ScopedEnv env;
  env.Set("FTD_IPC_NAMESPACE", "run 1/x");
  // Unsuitable characters are dropped from the namespace, not turned into underscores as in object
  // names.
  EXPECT_EQ(plat::IpcNamespace(), "run1x");
  EXPECT_EQ(plat::PosixObjectName("evt", "E"), "/ftd.run1x.evt.E");
  env.Set("FTD_IPC_NAMESPACE", "other");
  EXPECT_EQ(plat::PosixObjectName("evt", "E"), "/ftd.other.evt.E");
  EXPECT_EQ(plat::RuntimeFileName("lock", "__FennickMutex_", ".lock"), "ftd.other.lock.__FennickMutex_.lock");
}

}  // namespace
