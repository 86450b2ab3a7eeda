/*
 * Turns a text list of navaids into the bytes of a navaid file. ParseNavaidList splits each line
 * into an entry and stops at the first bad one; BuildNavaidFile lays entries out as a header
 * followed by fixed-size records, and WriteNavaidFile puts those bytes on disk. The parser rejects
 * idents and names that do not fit their fields, while the builder cuts them, so entries made in
 * code may be longer.
 */
#include "navaid_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "navaid_record.h"
#include "platform/bytes.h"
#include "platform/textfile.h"

namespace navrell {

std::string BuildNavaidFile(const std::vector<NavaidEntry>& navaids) {
  // Zero-filled, so that the bytes not written below, such as those after a short name, are
  // already NUL.
  std::string out(kHeaderSize + navaids.size() * kRecordSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  std::memcpy(p, kNavaidMagic, kMagicSize);
  plat::StoreLE<uint32_t>(p + kCountOffset, static_cast<uint32_t>(navaids.size()));
  for (size_t i = 0; i < navaids.size(); ++i) {
    const NavaidEntry& n = navaids[i];
    uint8_t* rec = p + kHeaderSize + i * kRecordSize;
    std::memcpy(rec + kRecName, n.name.data(), std::min(n.name.size(), kRecNameSize - 1));
    // Copying at most the field size less one leaves the last byte as the terminator: ABCDEFGHIJ
    // in the 8-byte ident becomes ABCDEFG and a NUL.
    std::memcpy(rec + kRecIdent, n.ident.data(), std::min(n.ident.size(), kRecIdentSize - 1));
    plat::StoreLE<float>(rec + kRecLatitude, n.latitude);
    plat::StoreLE<float>(rec + kRecLongitude, n.longitude);
    plat::StoreLE<int32_t>(rec + kRecFrequency, n.frequency);
    plat::StoreLE<uint32_t>(rec + kRecIndex, n.recordIndex.value_or(static_cast<uint32_t>(i)));
    rec[kRecType] = static_cast<uint8_t>(n.type);
  }
  return out;
}

bool WriteNavaidFile(const std::string& path, const std::vector<NavaidEntry>& navaids) {
  return plat::WriteFileAtomic(path, BuildNavaidFile(navaids));
}

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Accepts only a finite number that fills the whole field: strtod has to stop at the end of the
// text, so 12x fails, and nan fails the finite check. The copy supplies the NUL that strtod needs
// and a view need not have.
bool ParseFloat(std::string_view s, double& v) {
  std::string t(s);
  if (t.empty()) return false;
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() && std::isfinite(v);
}

}  // namespace

bool ParseNavaidList(std::string_view text, std::vector<NavaidEntry>& out, std::string& error) {
  size_t lineNo = 0;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = Trim(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;

    std::vector<std::string_view> f;
    // Splits at the first five commas only; what remains is the name, with any commas of its own.
    // Fewer commas give fewer than six fields, which the check below refuses.
    for (int i = 0; i < 5; ++i) {
      const size_t comma = line.find(',');
      if (comma == std::string_view::npos) break;
      f.push_back(Trim(line.substr(0, comma)));
      line.remove_prefix(comma + 1);
    }
    f.push_back(Trim(line));
    NavaidEntry n;
    double lat = 0, lon = 0, freq = 0;
    const bool ok = f.size() == 6 && !f[0].empty() && f[0].size() < kRecIdentSize &&
                    f[1].size() == 1 && ParseFloat(f[2], lat) && ParseFloat(f[3], lon) &&
                    ParseFloat(f[4], freq) && f[5].size() < kRecNameSize;
    if (!ok) {
      // Entries from the lines before the bad one stay in out.
      error = "line " + std::to_string(lineNo) +
              ": expected ident,type,latitude,longitude,frequency,name";
      return false;
    }
    n.ident = f[0];
    n.type = f[1][0];
    n.latitude = static_cast<float>(lat);
    n.longitude = static_cast<float>(lon);
    const bool mhz = f[4].find('.') != std::string_view::npos;
    // 113.00 becomes 11300, while 404, without a point, stays 404. Rounding keeps a product that
    // lands just below a whole number from losing a unit.
    n.frequency = static_cast<int32_t>(std::lround(mhz ? freq * 100.0 : freq));
    n.name = f[5];
    out.push_back(std::move(n));
  }
  return true;
}

}  // namespace navrell
