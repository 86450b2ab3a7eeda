/*
 * Reads, checks and writes the host list, a text of blank-separated tokens that alternate between
 * host name and address. The same tokens are read in two ways: leniently for the dialog, which
 * shows what is there, and strictly for the start, which refuses the whole list at the first bad
 * pair. Tokens stay raw bytes until one of these converts them, so that bad encoding can still be
 * detected. A name without an address at the end is carried separately and written back last.
 */
#include "ios/host_list.h"

#include <cerrno>
#include <cstring>

#include "common/text_convert.h"
#include "netmodule/address_text.h"
#include "platform/textfile.h"

namespace ios {

HostListTokens ReadHostListTokens(const std::string& path) {
  HostListTokens result;
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) {
    // errno has to be looked at directly after the failed read, before another call can change it.
    // An empty file is no failure: it gives Read with no tokens.
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    return result;
  }
  result.status = ReadStatus::Read;
  std::size_t i = 0;
  while (i < bytes.size()) {
    while (i < bytes.size() && IsTokenSpace(bytes[i])) ++i;
    const std::size_t start = i;
    while (i < bytes.size() && !IsTokenSpace(bytes[i])) ++i;
    // Blanks at the end of the file leave start equal to i, which would otherwise add an empty
    // token and upset the pairing.
    if (i > start) result.tokens.push_back({bytes.substr(start, i - start)});
  }
  return result;
}

bool IsUtf8(const std::string& bytes) {
  std::u16string ignored;
  return textconv::Utf8ToUtf16(bytes, ignored);
}

std::u16string Wide(std::string_view utf8) {
  std::u16string out;
  if (textconv::Utf8ToUtf16(utf8, out)) return out;
  // Malformed: each bad sequence as U+FFFD (one unit per byte is room
  // enough).
  const std::string text(utf8);
  std::u16string buffer(text.size() + 1, u'\0');
  textconv::Utf8ToWide(buffer.data(), text.c_str(), static_cast<int>(buffer.size()));
  return std::u16string(buffer.c_str());
}

std::string Utf8(std::u16string_view wide) {
  std::string out;
  if (textconv::Utf16ToUtf8(wide, out)) return out;
  // An unpaired surrogate: written as '?'.
  const std::u16string text(wide);
  // A UTF-16 unit needs at most three bytes in UTF-8 (a surrogate pair takes four for two units);
  // the extra byte is for the terminator.
  std::string buffer(text.size() * 3 + 1, '\0');
  textconv::WideToAnsi(buffer.data(), text.c_str(), static_cast<int>(buffer.size()));
  return std::string(buffer.c_str());
}

// Tokens A, 1, B give the rows (A, 1) and (B, empty).
std::vector<HostPair> DialogRows(const HostListTokens& tokens) {
  std::vector<HostPair> rows;
  for (std::size_t i = 0; i < tokens.tokens.size(); i += 2) {
    HostPair row{TokenText(tokens.tokens[i]), {}};
    if (i + 1 < tokens.tokens.size()) row.ip = TokenText(tokens.tokens[i + 1]);
    rows.push_back(row);
  }
  return rows;
}

namespace {

// A text as the messages show it: at most 40 characters.
std::string Shown(const std::u16string& text) {
  return text.size() > 40 ? Utf8(text.substr(0, 40)) + "..." : Utf8(text);
}

}  // namespace

std::string BadPairMessage(const std::u16string& name, const std::u16string& ip, const std::string& reason) {
  return std::string(kHostListFile) + ": the host " + Shown(name) + " " + Shown(ip) + " cannot be used: " + reason;
}

// On success error stays untouched; on refusal the pairs gathered so far are dropped, so a caller
// never gets half a list. The loop needs a full pair, so a lone last name is passed over without
// an error: three tokens give one pair.
StartPairs PairsForStart(const HostListTokens& tokens) {
  StartPairs result;
  auto refuse = [&result](std::string message) {
    result.pairs.clear();
    result.error = std::move(message);
    return result;
  };
  for (std::size_t i = 0; i + 1 < tokens.tokens.size(); i += 2) {
    const RawToken& name = tokens.tokens[i];
    const RawToken& ip = tokens.tokens[i + 1];
    const HostPair pair{TokenText(name), TokenText(ip)};
    if (name.tooLong() || ip.tooLong()) {
      return refuse(BadPairMessage(pair.name, pair.ip, "a token is longer than 255 bytes"));
    }
    if (!IsUtf8(name.bytes) || !IsUtf8(ip.bytes)) {
      return refuse(BadPairMessage(pair.name, pair.ip, "the text is not UTF-8"));
    }
    // HostNameFromEntry cuts a text at its first ':', so a name holding one could not be recovered
    // from its entry.
    if (pair.name.find(u':') != std::u16string::npos) {
      return refuse(BadPairMessage(pair.name, pair.ip, "a host name cannot hold ':'"));
    }
    for (const HostPair& earlier : result.pairs) {
      // Names are compared exactly; two that differ only in case are both accepted.
      if (earlier.name == pair.name) {
        return refuse(std::string(kHostListFile) + ": the hosts " + Shown(earlier.name) + " " + Shown(earlier.ip) +
                      " and " + Shown(pair.name) + " " + Shown(pair.ip) + " cannot both be used: they have one name");
      }
    }
    result.pairs.push_back(pair);
  }
  return result;
}

bool SaveHostList(const std::string& path, const std::vector<HostPair>& hosts, std::string* error,
                  const std::string& loneName) {
  std::string bytes;
  for (const HostPair& h : hosts) {
    bytes += Utf8(h.name);
    bytes += "\r\n";
    bytes += Utf8(h.ip);
    bytes += "\r\n";
  }
  // The lone name must come last: anywhere earlier it would take the next name as its address and
  // shift the pairs after it. Its bytes are written unconverted, as LoneLastName returned them.
  if (!loneName.empty()) {
    bytes += loneName;
    bytes += "\r\n";
  }
  // Cleared so that an old error is not reported as this write's; if it is still 0 after a
  // failure, a general text is used.
  errno = 0;
  if (plat::WriteFileAtomic(path, bytes)) return true;
  if (error != nullptr) *error = errno != 0 ? std::strerror(errno) : "write failed";
  return false;
}

std::optional<std::string> LoneLastName(const HostListTokens& tokens) {
  if (tokens.tokens.size() % 2 == 0) return std::nullopt;
  return tokens.tokens.back().bytes;
}

bool IsAnyAddress(const std::u16string& ip) {
  in_addr address{};
  return kovra::ReadAddressText(Utf8(ip).c_str(), address) && address.s_addr == INADDR_ANY;
}

// "SIM1:on" gives "SIM1"; without a colon the whole text is returned.
std::u16string HostNameFromEntry(std::u16string_view text) {
  return std::u16string(text.substr(0, text.find(u':')));
}

// No value means no problem was found. A blank would split the name into two tokens in the file.
// Length is counted in UTF-8 bytes: 100 characters of three bytes each make 300 and are refused.
std::optional<std::string> NameProblem(const std::u16string& name) {
  if (name.empty()) return "Host Name cannot be empty";
  const std::string bytes = Utf8(name);
  for (char c : bytes) {
    if (IsTokenSpace(c)) return "Host Name cannot contain blanks";
  }
  if (bytes.size() > kMaxTokenBytes) return "Host Name is longer than 255 bytes";
  return std::nullopt;
}

}  // namespace ios
