#include "ios/host_list.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/textfile.h"

namespace ios {

HostListTokens ReadHostListTokens(const std::string& path) {
  HostListTokens result;
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) {
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    return result;
  }
  result.status = ReadStatus::Read;
  std::size_t i = 0;
  while (i < bytes.size()) {
    while (i < bytes.size() && IsTokenSpace(bytes[i])) ++i;
    const std::size_t start = i;
    while (i < bytes.size() && !IsTokenSpace(bytes[i])) ++i;
    if (i > start) result.tokens.push_back({bytes.substr(start, i - start)});
  }
  return result;
}

bool IsUtf8(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    std::size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= n) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

QString TokenText(const RawToken& token) {
  return QString::fromUtf8(token.bytes.data(), static_cast<qsizetype>(token.bytes.size()));
}

std::vector<HostPair> DialogRows(const HostListTokens& tokens) {
  std::vector<HostPair> rows;
  for (std::size_t i = 0; i < tokens.tokens.size(); i += 2) {
    HostPair row{TokenText(tokens.tokens[i]), QString()};
    if (i + 1 < tokens.tokens.size()) row.ip = TokenText(tokens.tokens[i + 1]);
    rows.push_back(row);
  }
  return rows;
}

QString BadPairMessage(const QString& name, const QString& ip, const QString& reason) {
  auto shown = [](const QString& t) { return t.size() > 40 ? t.left(40) + QStringLiteral("...") : t; };
  return QStringLiteral("%1: the host %2 %3 cannot be used: %4")
      .arg(QString::fromLatin1(kHostListFile), shown(name), shown(ip), reason);
}

StartPairs PairsForStart(const HostListTokens& tokens) {
  StartPairs result;
  for (std::size_t i = 0; i + 1 < tokens.tokens.size(); i += 2) {
    const RawToken& name = tokens.tokens[i];
    const RawToken& ip = tokens.tokens[i + 1];
    QString reason;
    if (name.tooLong() || ip.tooLong()) {
      reason = QStringLiteral("a token is longer than 255 bytes");
    } else if (!IsUtf8(name.bytes) || !IsUtf8(ip.bytes)) {
      reason = QStringLiteral("the text is not UTF-8");
    }
    if (!reason.isEmpty()) {
      result.pairs.clear();
      result.error = BadPairMessage(TokenText(name), TokenText(ip), reason);
      return result;
    }
    result.pairs.push_back({TokenText(name), TokenText(ip)});
  }
  return result;
}

bool SaveHostList(const std::string& path, const std::vector<HostPair>& hosts, std::string* error) {
  std::string bytes;
  for (const HostPair& h : hosts) {
    bytes += h.name.toStdString();
    bytes += "\r\n";
    bytes += h.ip.toStdString();
    bytes += "\r\n";
  }
  errno = 0;
  if (plat::WriteFileAtomic(path, bytes)) return true;
  if (error != nullptr) *error = errno != 0 ? std::strerror(errno) : "write failed";
  return false;
}

QString HostNameFromEntry(const QString& text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  return colon < 0 ? text : text.left(colon);
}

std::optional<QString> NameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("Host Name cannot be empty");
  const std::string bytes = name.toStdString();
  for (char c : bytes) {
    if (IsTokenSpace(c)) return QStringLiteral("Host Name cannot contain blanks");
  }
  if (bytes.size() > kMaxTokenBytes) return QStringLiteral("Host Name is longer than 255 bytes");
  return std::nullopt;
}

}  // namespace ios
