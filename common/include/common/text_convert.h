// Narrow text is UTF-8, wide text is UTF-16 (char16_t). Both directions are
// strict: malformed input (bad or overlong UTF-8 sequences, encoded
// surrogates, unpaired surrogates) is refused rather than replaced, so a
// converted text always converts back to the same bytes.
#pragma once
#include <string>
#include <string_view>

namespace textconv {

// False when `in` is not valid UTF-8.
bool Utf8ToUtf16(std::string_view in, std::u16string& out);
// False when `in` is not valid UTF-16.
bool Utf16ToUtf8(std::u16string_view in, std::string& out);

}  // namespace textconv
