#pragma once
// Names of the cases of a parameterised test: readable, stable from build to
// build (no bytes of the parameter printed), usable with `ctest -R`.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

// A case's own label as a test name: letters and digits kept, '-', '.' and
// ',' written as words (so "-1" and "1", "12.5" and "12,5" stay apart), every
// other run of characters one '_'; an empty label is "empty".
inline std::string ParamName(std::string_view label) {
  std::string out;
  bool gap = false;
  for (const char c : label) {
    const char* word = c == '-' ? "minus" : c == '.' ? "dot" : c == ',' ? "comma" : nullptr;
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && word == nullptr) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += '_';
    gap = false;
    if (word != nullptr) {
      out += word;
    } else {
      out += c;
    }
  }
  return out.empty() ? std::string("empty") : out;
}

// Generator for cases that carry their label in a member `name`.
struct NameMember {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return ParamName(info.param.name);
  }
};

}  // namespace testsupport
