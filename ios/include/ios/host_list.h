// The instructor station's host list file "IOS.ini" and the texts that name a
// host. No Qt here: names and addresses are wide (UTF-16) texts, as the
// station keeps them; messages are UTF-8.
//
// The file holds white-space separated tokens that alternate host name and
// host address, UTF-8 without byte-order mark. The station writes one token
// per line, CR LF after each, hosts in name order, and replaces the file
// whole (temporary file, then rename).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ios {

inline constexpr const char* kHostListFile = "IOS.ini";
// Longest token the file holds, in bytes.
inline constexpr std::size_t kMaxTokenBytes = 255;

struct HostPair {
  std::u16string name;
  std::u16string ip;
  bool operator==(const HostPair&) const = default;
};

// One token as it stands in the file.
struct RawToken {
  std::string bytes;
  bool tooLong() const { return bytes.size() > kMaxTokenBytes; }
};

enum class ReadStatus {
  Missing,     // no file: an empty list
  Read,        // tokens read
  Unreadable,  // the file is there but cannot be read
};

struct HostListTokens {
  ReadStatus status = ReadStatus::Missing;
  std::vector<RawToken> tokens;
};

// Splits the file at blanks, tabs and line ends.
HostListTokens ReadHostListTokens(const std::string& path);

// True when the bytes are well-formed UTF-8.
bool IsUtf8(const std::string& bytes);

// UTF-8 and wide text. Wide: malformed UTF-8 reads as U+FFFD.
std::u16string Wide(std::string_view utf8);
std::string Utf8(std::u16string_view wide);

// A token as text.
inline std::u16string TokenText(const RawToken& token) { return Wide(token.bytes); }

// The host list dialog's rows: every name with the address after it, the
// last name without one when the file ends there (empty ip).
std::vector<HostPair> DialogRows(const HostListTokens& tokens);

// Writes the hosts, in the given order, and after them `loneName` (the
// bytes of a last name without an address, kept as the file had it) when
// it is not empty. False when the file could not be replaced (the old file
// is then untouched); `error` says why.
bool SaveHostList(const std::string& path, const std::vector<HostPair>& hosts, std::string* error = nullptr,
                  const std::string& loneName = {});

// The last token of a list with an odd number of tokens: a name without an
// address, which the start leaves out and every save keeps at the end.
std::optional<std::string> LoneLastName(const HostListTokens& tokens);

// True when the client library would read `ip` as 0.0.0.0, which on this
// machine reaches its own services: the station never dials it.
bool IsAnyAddress(const std::u16string& ip);

// The name of a display text "name:ip": the text before the first ':', the
// whole text without one. Also cuts a name the instructor typed.
std::u16string HostNameFromEntry(std::u16string_view text);

// The display text "name:ip".
inline std::u16string DisplayText(const std::u16string& name, const std::u16string& ip) { return name + u':' + ip; }

// What the file cannot hold as a host name: the message for the instructor,
// or nothing when the name is fine.
std::optional<std::string> NameProblem(const std::u16string& name);

// The pairs of the file as the station loads them at start, in file order.
// A pair the station cannot take (a token over 255 bytes, text that is not
// UTF-8, a name holding ':', which the host's display text "name:ip" could
// not give back) or a name listed twice stops the list: `error` names the
// file and the pair, or both pairs of the name. A name without an address
// at the end is left out.
struct StartPairs {
  std::vector<HostPair> pairs;
  std::optional<std::string> error;
};
StartPairs PairsForStart(const HostListTokens& tokens);

// The message that names a pair the station cannot take, and why.
std::string BadPairMessage(const std::u16string& name, const std::u16string& ip, const std::string& reason);

// White space that separates tokens in the file.
inline bool IsTokenSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace ios
