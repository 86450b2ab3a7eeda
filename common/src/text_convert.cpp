/*
 * Converts text between UTF-8 and UTF-16 and tells which of two dotted version texts is newer.
 * Utf8ToUtf16 and Utf16ToUtf8 are strict: the first malformed sequence returns false, and since
 * they build into a local string, the caller's output changes only on success. WideToAnsi and
 * Utf8ToWide fill a fixed buffer instead: they zero it, put a substitute where input is malformed
 * and stop at the first character that does not fit whole. IsVersionNewer compares parts as digit
 * strings, so a long part cannot overflow an integer.
 */
#include "common/text_convert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace textconv {

bool Utf8ToUtf16(std::string_view in, std::u16string& out) {
  std::u16string result;
  // No sequence yields more UTF-16 units than it has bytes (four bytes give two units), so this
  // one reservation is enough.
  result.reserve(in.size());
  size_t i = 0;
  const size_t n = in.size();
  while (i < n) {
    const uint8_t b0 = static_cast<uint8_t>(in[i]);
    uint32_t cp;
    size_t len;
    // The smallest code point that needs this many bytes; anything below it is an overlong form
    // and is refused after decoding.
    uint32_t min;
    if (b0 < 0x80) {
      result.push_back(static_cast<char16_t>(b0));
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      len = 2;
      min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      len = 3;
      min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07;
      len = 4;
      min = 0x10000;
    } else {
      // Stray continuation bytes (0x80 to 0xBF) and 0xF8 and above cannot start a character.
      return false;
    }
    // Must come before the loop, which would otherwise read past the end of the view.
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const uint8_t b = static_cast<uint8_t>(in[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
      cp = (cp << 6) | (b & 0x3F);
    }
    // C0 AF decodes to 0x2F, below its minimum 0x80, and fails here; ED A0 80 decodes to 0xD800, a
    // surrogate, and fails too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten bits 0x200 give the pair
      // D83D DE00.
      cp -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  out = std::move(result);
  return true;
}

bool Utf16ToUtf8(std::u16string_view in, std::string& out) {
  std::string result;
  // Just a starting size: one unit can take up to three bytes, so the string may still grow.
  result.reserve(in.size());
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // The length test comes first so that a high surrogate at the very end does not read beyond
      // the view.
      if (i + 1 >= n || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(in[i + 1]) - 0xDC00);
      // Skips the low half, which the loop would otherwise meet alone and refuse.
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    if (cp < 0x80) {
      result.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace textconv

namespace textconv {

namespace {

// Decodes one UTF-8 character at text[i]; `bad` when the bytes there do not
// form one (one byte is then consumed).
uint32_t DecodeUtf8(const unsigned char* text, size_t& i, bool& bad) {
  // Input must end in a zero byte. On a fault one byte is consumed whatever length the lead byte
  // announced, so a good character right behind is kept: E4 B8 41 gives U+FFFD, U+FFFD, then "A".
  bad = false;
  const uint8_t b0 = text[i];
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t len;
  uint32_t cp, min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    bad = true;
    return 0xFFFD;
  }
  for (size_t k = 1; k < len; ++k) {
    const uint8_t b = text[i + k];  // stops at the terminator: 0 is no continuation byte
    if ((b & 0xC0) != 0x80) {
      ++i;
      bad = true;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    bad = true;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

// One version part as a digit string without leading zeros.
std::string VersionPart(std::string_view part) {
  // Other characters are dropped, not treated as an end: "1a2" becomes "12", "007" becomes "7",
  // and "0" becomes the empty string, which stands for zero.
  std::string digits;
  for (char c : part) {
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits.push_back(c);
  }
  return digits;
}

std::vector<std::string> VersionParts(const char* text) {
  std::string_view v = text != nullptr ? std::string_view(text) : std::string_view();
  // Texts that differ only after their first 39 bytes compare as equal.
  if (v.size() > 39) v = v.substr(0, 39);
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t dot = v.find('.', from);
    // After a trailing dot `from` equals the size, which substr accepts, giving an empty part.
    // Even null text yields one empty part.
    parts.push_back(VersionPart(v.substr(from, dot == std::string_view::npos ? dot : dot - from)));
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  return parts;
}

// -1, 0, 1 for digit strings without leading zeros.
int CompareDigits(const std::string& a, const std::string& b) {
  // Without leading zeros the longer number is the larger, so "10" beats "9"; at equal length,
  // text order is numeric order.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

char* WideToAnsi(char* buffer, const char16_t* text, int count) {
  if (buffer == nullptr || count <= 0) return buffer;
  std::memset(buffer, 0, static_cast<size_t>(count));
  if (text == nullptr) return buffer;
  size_t used = 0;
  const size_t room = static_cast<size_t>(count);
  for (size_t i = 0; text[i] != 0;) {
    uint32_t cp = text[i++];
    // Reading text[i] after the increment is within bounds: at worst it is the terminator, which
    // is no low surrogate.
    if (cp >= 0xD800 && cp <= 0xDBFF && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(text[i]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = '?';
    }
    char bytes[4];
    size_t n;
    if (cp < 0x80) {
      bytes[0] = static_cast<char>(cp), n = 1;
    } else if (cp < 0x800) {
      bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      bytes[1] = static_cast<char>(0x80 | (cp & 0x3F)), n = 2;
    } else if (cp < 0x10000) {
      bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (cp & 0x3F)), n = 3;
    } else {
      bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
      bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[3] = static_cast<char>(0x80 | (cp & 0x3F)), n = 4;
    }
    // Stops for good instead of trying later, shorter characters, so the result is a prefix of the
    // text.
    if (room - used < n) break;
    std::memcpy(buffer + used, bytes, n);
    used += n;
  }
  return buffer;
}

char16_t* Utf8ToWide(char16_t* buffer, const char* text, int length) {
  if (buffer == nullptr || length <= 0) return buffer;
  const size_t room = static_cast<size_t>(length);
  std::fill(buffer, buffer + room, u'\0');
  if (text == nullptr) return buffer;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t used = 0;
  for (size_t i = 0; bytes[i] != 0;) {
    bool bad = false;
    // `bad` is not needed here: the U+FFFD that comes with it is stored like any other character.
    const uint32_t cp = DecodeUtf8(bytes, i, bad);
    if (cp >= 0x10000) {
      // A surrogate pair is written whole or not at all.
      if (room - used < 2) break;
      buffer[used++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      buffer[used++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      if (room - used < 1) break;
      buffer[used++] = static_cast<char16_t>(cp);
    }
  }
  return buffer;
}

bool IsVersionNewer(const char* candidate, const char* current) {
  const auto a = VersionParts(candidate);
  const auto b = VersionParts(current);
  const size_t n = std::max(a.size(), b.size());
  static const std::string zero;
  for (size_t k = 0; k < n; ++k) {
    // A missing part counts as zero, so "1.2" and "1.2.0" are equal and neither is newer. The
    // first part that differs decides: "1.10" is newer than "1.9".
    const int c = CompareDigits(k < a.size() ? a[k] : zero, k < b.size() ? b[k] : zero);
    if (c != 0) return c > 0;
  }
  return false;
}

}  // namespace textconv
