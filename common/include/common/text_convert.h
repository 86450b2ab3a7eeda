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

// Fixed-buffer forms for texts that live in fixed fields.
//
// WideToAnsi: zero-fills the first `count` bytes of `buffer`, then writes as
// much of `text` (up to its terminator) as fits in `count` bytes, as UTF-8,
// whole characters only: a character that does not fit ends the text. The
// result is terminated only when shorter than `count`. An unpaired surrogate
// is written as '?'. Returns `buffer`.
char* WideToAnsi(char* buffer, const char16_t* text, int count);

// Utf8ToWide: zero-fills the first `length` units of `buffer`, then writes as
// much of `text` (up to its terminator) as fits in `length` units, whole
// characters only (a surrogate pair is never split). A malformed byte
// sequence is written as U+FFFD. Returns `buffer`.
char16_t* Utf8ToWide(char16_t* buffer, const char* text, int length);

// True when the dotted version `candidate` is greater than `current`. Each
// text is taken up to 39 characters and split at '.'; characters other than
// digits are dropped inside a part, an empty or missing part counts 0, and
// the parts are compared in turn as unbounded decimal numbers ("2.0" is newer
// than "1.10", "1.10" newer than "1.9"). A null text reads as empty.
bool IsVersionNewer(const char* candidate, const char* current);

}  // namespace textconv
