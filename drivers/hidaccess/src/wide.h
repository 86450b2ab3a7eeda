// UTF-8 and UTF-16 texts of the backends; a malformed text becomes empty.
#pragma once
#include <string>

#include "common/text_convert.h"

namespace hidaccess {

inline std::u16string Wide(const std::string& s) {
  std::u16string out;
  if (!textconv::Utf8ToUtf16(s, out)) out.clear();
  return out;
}

inline std::string Narrow(const std::u16string& s) {
  std::string out;
  if (!textconv::Utf16ToUtf8(s, out)) out.clear();
  return out;
}

}  // namespace hidaccess
