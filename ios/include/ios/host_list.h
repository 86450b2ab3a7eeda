// The instructor station's host list file "IOS.ini" and the texts that name a
// host.
//
// The file holds white-space separated tokens that alternate host name and
// host address, UTF-8 without byte-order mark. The station writes one token
// per line, CR LF after each, hosts in name order, and replaces the file
// whole (temporary file, then rename).
#pragma once
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace ios {

inline constexpr const char* kHostListFile = "IOS.ini";
// Longest token the file holds, in bytes.
inline constexpr std::size_t kMaxTokenBytes = 255;

struct HostPair {
  QString name;
  QString ip;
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

// A token as text (malformed UTF-8 shows as replacement characters).
QString TokenText(const RawToken& token);

// The host list dialog's rows: every name with the address after it, the
// last name without one when the file ends there (empty ip).
std::vector<HostPair> DialogRows(const HostListTokens& tokens);

// Writes the hosts, in the given order. False when the file could not be
// replaced (the old file is then untouched); `error` says why.
bool SaveHostList(const std::string& path, const std::vector<HostPair>& hosts, std::string* error = nullptr);

// The name of a display text "name:ip": the text before the first ':', the
// whole text without one. Also cuts a name the instructor typed.
QString HostNameFromEntry(const QString& text);

// The display text "name:ip".
inline QString DisplayText(const QString& name, const QString& ip) { return name + QLatin1Char(':') + ip; }

// What the file cannot hold as a host name: the message for the instructor,
// or nothing when the name is fine.
std::optional<QString> NameProblem(const QString& name);

// The pairs of the file as the station loads them at start. A pair the file
// cannot give (a token over 255 bytes, text that is not UTF-8) stops the
// list: `error` names the file and the pair. A name without an address at
// the end is left out.
struct StartPairs {
  std::vector<HostPair> pairs;
  std::optional<QString> error;
};
StartPairs PairsForStart(const HostListTokens& tokens);

// The message that names a pair the file cannot give, and why.
QString BadPairMessage(const QString& name, const QString& ip, const QString& reason);

// White space that separates tokens in the file.
inline bool IsTokenSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace ios
