// The tests' one way to change the environment: every variable comes back
// as it was before the scope's first change, whatever was done to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testsupport/env.h"

namespace {

using ftdtest::ScopedEnv;

constexpr const char* kA = "FTD_SCOPED_ENV_TEST_A";
constexpr const char* kB = "FTD_SCOPED_ENV_TEST_B";

std::optional<std::string> Get(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

// Puts `name` in the state `value` before a case, through a scope of the
// case's own (made before the scope under test, so ending after it).
void Before(ScopedEnv& before, const char* name, const std::optional<std::string>& value) {
  if (value) before.Set(name, *value);
  else before.Unset(name);
  ASSERT_EQ(Get(name), value) << name << " before the case";
}

TEST(ScopedEnv, EveryChangeIsUndoneAtTheEnd) {
  const struct {
    const char* what;
    std::optional<std::string> before;
    void (*change)(ScopedEnv&);
  } cases[] = {
      {"set an unset one", std::nullopt, [](ScopedEnv& e) { e.Set(kA, "x"); }},
      {"set a set one", "old", [](ScopedEnv& e) { e.Set(kA, "x"); }},
      {"set twice", "old", [](ScopedEnv& e) { e.Set(kA, "x"); e.Set(kA, "y"); }},
      {"unset a set one", "old", [](ScopedEnv& e) { e.Unset(kA); }},
      {"unset, then set", "old", [](ScopedEnv& e) { e.Unset(kA); e.Set(kA, "x"); }},
      {"set to empty", "old", [](ScopedEnv& e) { e.Set(kA, ""); }},
      {"set, restore, set again", "old",
       [](ScopedEnv& e) {
         e.Set(kA, "x");
         e.Restore();
         e.Set(kA, "y");
       }},
  };
  for (const auto& c : cases) {
    ScopedEnv before;
    Before(before, kA, c.before);
    {
      ScopedEnv env;
      c.change(env);
      EXPECT_NE(Get(kA), c.before) << c.what << ": changed while the scope lives";
    }
    EXPECT_EQ(Get(kA), c.before) << c.what;
  }
}

TEST(ScopedEnv, RestoreMidwayAndNestedScopes) {
  ScopedEnv before;
  Before(before, kA, "outer-a");
  Before(before, kB, std::nullopt);
  ScopedEnv outer(kA, "1");
  EXPECT_EQ(Get(kA), "1");
  {
    ScopedEnv inner;
    inner.Set(kA, "2");
    inner.Set(kB, "b");
    inner.Restore();
    EXPECT_EQ(Get(kA), "1") << "back to the outer scope's value";
    EXPECT_EQ(Get(kB), std::nullopt);
    inner.Set(kB, "b2");
  }
  EXPECT_EQ(Get(kA), "1");
  EXPECT_EQ(Get(kB), std::nullopt);
  outer.Restore();
  EXPECT_EQ(Get(kA), "outer-a");
}

}  // namespace
