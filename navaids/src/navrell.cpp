// The navaid database: every navaid of the file as an object, an index by
// record index, a grid of 2 x 2 degree cells, and the nearest-VOR search
// over the grid.
#include "navaids/Navrell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "geometry.h"
#include "navaid_record.h"
#include "platform/bytes.h"
#include "platform/textfile.h"

namespace navrell {
namespace {

// Text of a fixed-size field up to its first NUL (or the whole field).
std::string_view FieldText(const uint8_t* p, size_t size) {
  const void* nul = std::memchr(p, 0, size);
  const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : size;
  return {reinterpret_cast<const char*>(p), n};
}

// A searchable record of the navaid data.
class FAADataSearch {
 public:
  virtual std::string_view Ident() const = 0;
  virtual std::string_view Name() const = 0;
  virtual void Position(float& longitude, float& latitude) const = 0;
  virtual uint32_t RecordIndex() const = 0;
  virtual ~FAADataSearch() = default;
  virtual bool LoadFromRecord(const uint8_t* record) = 0;
};

// One navaid: a copy of its 72-byte record.
class MCNavaids final : public FAADataSearch {
 public:
  std::string_view Ident() const override { return FieldText(rec_ + kRecIdent, kRecIdentSize); }
  std::string_view Name() const override { return FieldText(rec_ + kRecName, kRecNameSize); }
  void Position(float& longitude, float& latitude) const override {
    longitude = Longitude();
    latitude = Latitude();
  }
  uint32_t RecordIndex() const override { return plat::LoadLE<uint32_t>(rec_ + kRecIndex); }
  bool LoadFromRecord(const uint8_t* record) override {
    std::memcpy(rec_, record, kRecordSize);
    return true;
  }

  float Latitude() const { return plat::LoadLE<float>(rec_ + kRecLatitude); }
  float Longitude() const { return plat::LoadLE<float>(rec_ + kRecLongitude); }
  int32_t Frequency() const { return plat::LoadLE<int32_t>(rec_ + kRecFrequency); }
  char Type() const { return static_cast<char>(rec_[kRecType]); }
  const uint8_t* IdentBytes() const { return rec_ + kRecIdent; }

 private:
  uint8_t rec_[kRecordSize] = {};
};

// A VOR as the search meets it in a grid cell: its position vector, computed
// once at load exactly as the distance formula computes it.
struct VorRef {
  EarthVector v;
  const MCNavaids* navaid;
};

struct Candidate {
  const MCNavaids* navaid;
  float distance;
};

struct NearestEntry {
  const MCNavaids* navaid;
  float distance;
  float bearing;
};

// The database of one navaid file.
class MCNavaidsBox {
 public:
  virtual ~MCNavaidsBox() { ReleaseIndexes(); }
  virtual int Kind() const { return 2; }
  virtual void ReleaseIndexes() {
    nearest_.clear();
    nearest_.shrink_to_fit();
    grid_.clear();
    grid_.shrink_to_fit();
    vorGrid_.clear();
    vorGrid_.shrink_to_fit();
    index_.clear();
    index_.shrink_to_fit();
  }

  bool Load(const char* path);
  void Search(float longitude, float latitude);
  const std::vector<NearestEntry>& Nearest() const { return nearest_; }

 private:
  void AddToCell(std::vector<const MCNavaids*>& cell, const MCNavaids* n);

  std::vector<MCNavaids> navaids_;            // file order, sized once
  std::vector<const MCNavaids*> index_;       // by record index
  std::vector<std::vector<const MCNavaids*>> grid_;  // every navaid, by cell
  std::vector<std::vector<VorRef>> vorGrid_;  // the VORs of each cell, same order
  std::vector<NearestEntry> nearest_;
  // Working lists of the search, kept to spare allocations.
  std::vector<Candidate> found_;
  std::vector<Candidate> pending_;
};

void Report(const char* text) {
  std::printf("%s", text);
  std::fflush(stdout);
}

bool MCNavaidsBox::Load(const char* path) {
  std::string bytes;
  if (path == nullptr || !plat::ReadWholeFile(path, bytes)) {
    Report("Error: Navaid.data Open Failed\n");
    return false;
  }
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kNavaidMagic, kMagicSize) != 0) {
    return false;
  }
  if (bytes.size() < kHeaderSize) {
    Report("Error: Navaid.data is shorter than its header\n");
    return false;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint32_t count = plat::LoadLE<uint32_t>(data + kCountOffset);
  const uint64_t needed = uint64_t{count} * kRecordSize;
  if (needed > bytes.size() - kHeaderSize) {
    std::printf("Error: Navaid.data holds fewer records than its count %u\n", count);
    std::fflush(stdout);
    return false;
  }

  // Check every record before anything is built, so that a refused file
  // leaves the database empty.
  std::vector<bool> seen(count, false);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* rec = data + kHeaderSize + uint64_t{i} * kRecordSize;
    const uint32_t index = plat::LoadLE<uint32_t>(rec + kRecIndex);
    const char* fault = nullptr;
    if (index >= count) {
      fault = "record index out of range";
    } else if (seen[index]) {
      fault = "record index repeated";
    } else if (!std::isfinite(plat::LoadLE<float>(rec + kRecLatitude)) ||
               !std::isfinite(plat::LoadLE<float>(rec + kRecLongitude))) {
      fault = "position not finite";
    }
    if (fault != nullptr) {
      std::printf("Error: Navaid.data record %u: %s (%u)\n", i, fault, index);
      std::fflush(stdout);
      return false;
    }
    seen[index] = true;
  }

  navaids_.resize(count);
  index_.assign(count, nullptr);
  grid_.assign(kGridCells, {});
  vorGrid_.assign(kGridCells, {});
  for (uint32_t i = 0; i < count; ++i) {
    MCNavaids& n = navaids_[i];
    n.LoadFromRecord(data + kHeaderSize + uint64_t{i} * kRecordSize);
    index_[n.RecordIndex()] = &n;
    const Cell cell = CellOfNavaid(n.Longitude(), n.Latitude());
    AddToCell(grid_[cell.Number()], &n);
    if (IsVorType(n.Type())) {
      try {
        auto& vors = vorGrid_[cell.Number()];
        if (vors.empty()) vors.reserve(16);
        vors.push_back(VorRef{ToVector(n.Longitude(), n.Latitude()), &n});
      } catch (const std::bad_alloc&) {
        // Left out of the search, as it is left out of its cell.
      }
    }
  }
  nearest_.reserve(kNearestMax);
  return true;
}

void MCNavaidsBox::AddToCell(std::vector<const MCNavaids*>& cell, const MCNavaids* n) {
  try {
    if (cell.empty()) cell.reserve(16);
    cell.push_back(n);
  } catch (const std::bad_alloc&) {
    // The navaid stays in the storage and the index, out of its cell.
  }
}

void MCNavaidsBox::Search(float longitude, float latitude) {
  nearest_.clear();
  found_.clear();
  pending_.clear();
  if (vorGrid_.empty()) return;  // nothing loaded
  if (!(longitude >= -180.0f && longitude <= 180.0f && latitude >= -90.0f && latitude <= 90.0f)) {
    return;  // not a position on the earth (or not a number)
  }

  // The cell of the position and the grid corner nearest to it; the rings
  // grow towards that corner's side.
  const double cx = (static_cast<double>(longitude) + 180.0) * 0.5;
  const double cy = (static_cast<double>(latitude) + 90.0) * 0.5;
  const int ix = static_cast<int>(cx);
  const int iy = static_cast<int>(cy);
  int cornerColumn = ix;
  int cornerRow = iy;
  int stepColumn = -1;
  int stepRow = -1;
  if (cx - ix >= 0.5) {
    cornerColumn = ix + 1;
    stepColumn = 1;
  }
  if (cy - iy >= 0.5) {
    cornerRow = iy + 1;
    stepRow = 1;
  }

  const EarthVector here = ToVector(longitude, latitude);
  auto cornerDistance = [&] {
    const float lon = static_cast<float>(cornerColumn * 2 - 180);
    const float lat = static_cast<float>(cornerRow * 2 - 90);
    return DistanceNm(here, ToVector(lon, lat));
  };
  float r = cornerDistance();

  for (int k = 0;; ++k) {
    // Pending VORs that the grown radius now reaches join the result, in
    // the order they were met. The radius changes only between rings, so
    // one pass per ring finds all of them.
    {
      size_t keep = 0;
      for (const Candidate& c : pending_) {
        if (c.distance <= r && c.distance <= kSearchLimitNm) {
          found_.push_back(c);
        } else {
          pending_[keep++] = c;
        }
      }
      pending_.resize(keep);
    }
    // Ring k: the border of the (2k + 1) x (2k + 1) square of cells around
    // the position's cell, rows and columns ascending.
    for (int row = iy - k; row <= iy + k; ++row) {
      const bool edgeRow = row == iy - k || row == iy + k;
      for (int column = ix - k; column <= ix + k; column += (edgeRow || k == 0) ? 1 : 2 * k) {
        for (const VorRef& vor : vorGrid_[WrapCellNumber(row, column)]) {
          const float d = DistanceNm(here, vor.v);
          if (d <= r && d <= kSearchLimitNm) {
            found_.push_back({vor.navaid, d});
          } else {
            pending_.push_back({vor.navaid, d});
          }
        }
      }
    }
    if (r > kSearchLimitNm || found_.size() >= kNearestMax) break;
    cornerColumn += stepColumn;
    cornerRow += stepRow;
    r = cornerDistance();
  }

  std::stable_sort(found_.begin(), found_.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  const size_t n = std::min(found_.size(), kNearestMax);
  for (size_t i = 0; i < n; ++i) {
    const Candidate& c = found_[i];
    nearest_.push_back({c.navaid, c.distance,
                        BearingDeg(longitude, latitude, c.navaid->Longitude(), c.navaid->Latitude())});
  }
}

Navrell::NAVAIDS ToAnswer(const NearestEntry& e) {
  Navrell::NAVAIDS out;
  std::memcpy(out.ident, e.navaid->IdentBytes(), sizeof out.ident);
  out.latitude = e.navaid->Latitude();
  out.longitude = e.navaid->Longitude();
  out.frequency = e.navaid->Frequency();
  out.distance = e.distance;
  out.bearing = e.bearing;
  return out;
}

Navrell::NAVAIDS NothingFound() {
  Navrell::NAVAIDS out;
  std::memset(&out, 0, sizeof out);
  return out;
}

// The process's database.
std::unique_ptr<MCNavaidsBox> g_box;

}  // namespace
}  // namespace navrell

namespace Navrell {

bool LoadNavaidsFile(const char* path) {
  using navrell::g_box;
  g_box.reset();
  g_box = std::make_unique<navrell::MCNavaidsBox>();
  if (g_box->Load(path)) return true;
  g_box->ReleaseIndexes();
  return false;
}

void GetNRSTVOR(float longitude, float latitude) {
  if (navrell::g_box) navrell::g_box->Search(longitude, latitude);
}

NAVAIDS GetVOR_NRST25(int index) {
  using navrell::g_box;
  if (!g_box || index < 0 || static_cast<size_t>(index) >= g_box->Nearest().size()) {
    return navrell::NothingFound();
  }
  return navrell::ToAnswer(g_box->Nearest()[static_cast<size_t>(index)]);
}

NAVAIDS CheckIS_F_VORNRST(int frequency) {
  using navrell::g_box;
  if (!g_box) return navrell::NothingFound();
  for (const navrell::NearestEntry& e : g_box->Nearest()) {
    if (e.navaid->Frequency() == frequency) return navrell::ToAnswer(e);
  }
  return navrell::NothingFound();
}

void Shutdown() { navrell::g_box.reset(); }

}  // namespace Navrell
