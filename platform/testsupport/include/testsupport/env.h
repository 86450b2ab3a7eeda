// Environment variables a test sets or removes for a while: every change goes
// through a ScopedEnv, which puts the old values back when it ends, so a
// failed assertion (which leaves the test early) never leaves the next test
// of the program with this one's settings.
#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace ftdtest {

// Sets and removes environment variables for the life of the object; at its
// end each one it touched has its value from before the first change again
// (or is removed when it had none). Make it before the objects that read the
// settings, so that it ends after them.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const std::string& name, const std::string& value) { Set(name, value); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { Restore(); }

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
  }
  // Puts every variable back as it was before this object changed it.
  void Restore() {
    for (auto& [name, old] : saved_) {
      if (old) ::setenv(name.c_str(), old->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    saved_.clear();
  }

 private:
  void Save(const std::string& name) {
    if (saved_.count(name)) return;
    const char* v = ::getenv(name.c_str());
    saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace ftdtest
