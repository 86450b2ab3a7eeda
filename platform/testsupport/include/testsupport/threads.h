// The number of threads of the test's process, for tests that check that
// what they closed left no thread behind.
#pragma once
#include <cstddef>
#include <filesystem>

namespace ftdtest {

inline size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

}  // namespace ftdtest
