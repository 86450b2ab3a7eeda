// The navaid database: every navaid of the file as an object, an index by
// record index, a grid of 2 x 2 degree cells, and the nearest-VOR search
// over the grid.
#include "navaids/Navrell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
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

// A VOR the search has met: its cosine ratio to the position and, once
// needed, its distance; `order` is its place among the VORs that joined the
// result (equally far ones keep it).
struct Candidate {
  const VorRef* vor;
  float ratio;
  float distance = 0.0f;
  bool measured = false;
  uint32_t order = 0;

  float Distance() {
    if (!measured) {
      distance = DistanceFromRatio(ratio);
      measured = true;
    }
    return distance;
  }
};

// Whether a candidate lies within the radius `r`: from its ratio where that
// tells, else from its distance.
class WithinRadius {
 public:
  explicit WithinRadius(float r) : r_(r), within_(RatioWithin(r)), beyond_(RatioBeyond(r)) {}
  bool operator()(Candidate& c) const {
    if (c.ratio > within_) return true;
    if (c.ratio < beyond_) return false;
    return c.Distance() <= r_;
  }

 private:
  float r_, within_, beyond_;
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

namespace {

// Rounding of the single-precision distance: a VOR just beyond the covered
// distance may compute up to a few nm nearer than it is (most near 0 nm).
constexpr double kCoverMarginNm = 5.0;
constexpr double kNmPerDegree = 3.14159265358979323846 / 180.0 * kEarthRadiusM / kMetresPerNm;
// Rows farther than this in latitude hold no VOR within the search limit.
constexpr double kRowReachDeg = (kSearchLimitNm + 2 * kCoverMarginNm) / kNmPerDegree;

// The rows and columns the search has visited around a position.
struct Visited {
  int rowLow, rowHigh;        // grid rows, within 0..89
  int columnLow, columnHigh;  // unwrapped columns around the position's
  bool allColumns;
};

// The distance within which every point of the earth lies in the visited
// cells, less the rounding margin: a VOR not yet met is farther.
// `cosLatitude` is the cosine of the latitude's magnitude in radians.
double CoveredNm(double longitude, double latitude, double cosLatitude, const Visited& v) {
  double degrees = std::numeric_limits<double>::infinity();
  // Beyond the rows: at least the latitude difference away.
  if (v.rowLow > 0) degrees = std::min(degrees, latitude - (v.rowLow * 2.0 - 90.0));
  if (v.rowHigh < kGridRows - 1) degrees = std::min(degrees, (v.rowHigh + 1) * 2.0 - 90.0 - latitude);
  // Beyond the columns: a longitude difference of at least `delta`; the
  // nearest such point lies on the meridian at `delta` (or, past 90
  // degrees, at the pole).
  if (!v.allColumns) {
    const double delta = std::min(longitude - (v.columnLow * 2.0 - 180.0), (v.columnHigh + 1) * 2.0 - 180.0 - longitude);
    const double toMeridian =
        delta >= 90.0 ? 90.0 - std::fabs(latitude)
                      : std::asin(std::min(1.0, std::sin(delta * (3.14159265358979323846 / 180.0)) * cosLatitude)) *
                            (180.0 / 3.14159265358979323846);
    degrees = std::min(degrees, toMeridian);
  }
  return degrees * kNmPerDegree - kCoverMarginNm;
}

}  // namespace

void MCNavaidsBox::Search(float longitude, float latitude) {
  nearest_.clear();
  found_.clear();
  pending_.clear();
  if (vorGrid_.empty()) return;  // nothing loaded
  if (!(longitude >= -180.0f && longitude <= 180.0f && latitude >= -90.0f && latitude <= 90.0f)) {
    return;  // not a position on the earth (or not a number)
  }

  // The cell of the position (the north pole in the top row; 180 degrees
  // east is the column of 180 west, wrapped).
  const double lon = longitude, lat = latitude;
  const int ix = static_cast<int>((lon + 180.0) * 0.5);
  const int iy = std::min(static_cast<int>((lat + 90.0) * 0.5), kGridRows - 1);
  // Rows that can hold a VOR within the search limit.
  const int rowMin = std::max(0, static_cast<int>(std::floor((lat - kRowReachDeg + 90.0) * 0.5)));
  const int rowMax = std::min(kGridRows - 1, static_cast<int>(std::floor((lat + kRowReachDeg + 90.0) * 0.5)));

  const EarthVector here = ToVector(longitude, latitude);
  const double cosLatitude = std::cos(std::fabs(lat) * (3.14159265358979323846 / 180.0));
  static const float beyondLimit = RatioBeyond(kSearchLimitNm);
  auto join = [&](Candidate c) {
    c.order = static_cast<uint32_t>(found_.size());
    found_.push_back(c);
  };
  auto meet = [&](int row, int column, const WithinRadius& within) {
    for (const VorRef& vor : vorGrid_[WrapCellNumber(row, column)]) {
      Candidate c{&vor, CosineRatio(here, vor.v)};
      // Beyond the search limit: never listed, so not kept pending either.
      if (c.ratio < beyondLimit) continue;
      if (within(c)) {
        join(c);
      } else {
        pending_.push_back(c);
      }
    }
  };

  // Ring k: the cells of the (2k + 1) x (2k + 1) square around the
  // position's cell not visited before, rows and columns ascending; rows
  // stay within rowMin..rowMax, and once the square is as wide as the earth
  // each column is visited once. The rings go on until the visited cells
  // cover the whole search circle or hold the 25 nearest.
  for (int k = 0;; ++k) {
    Visited v;
    v.rowLow = std::max(rowMin, iy - k);
    v.rowHigh = std::min(rowMax, iy + k);
    v.allColumns = 2 * k + 1 >= kGridColumns;
    v.columnLow = ix - k;
    v.columnHigh = ix + k;
    const double covered = CoveredNm(lon, lat, cosLatitude, v);
    const float r = covered >= kSearchLimitNm ? kSearchLimitNm : static_cast<float>(std::max(0.0, covered));
    static const WithinRadius withinLimit(kSearchLimitNm);
    const WithinRadius within = r == kSearchLimitNm ? withinLimit : WithinRadius(r);

    // Pending VORs that the grown radius now reaches join the result, in
    // the order they were met. The radius changes only between rings, so
    // one pass per ring finds all of them.
    {
      size_t keep = 0;
      for (Candidate& c : pending_) {
        if (within(c)) {
          join(c);
        } else {
          pending_[keep++] = c;
        }
      }
      pending_.resize(keep);
    }

    const bool sidesNew = 2 * k - 1 < kGridColumns;  // the last ring did not span the earth
    const int edgeColumns = std::min(2 * k + 1, kGridColumns);
    for (int row = v.rowLow; row <= v.rowHigh; ++row) {
      const bool edgeRow = row == iy - k || row == iy + k;
      if (edgeRow) {
        for (int i = 0; i < edgeColumns; ++i) meet(row, ix - k + i, within);
      } else if (sidesNew) {
        meet(row, ix - k, within);
        if (2 * k < kGridColumns) meet(row, ix + k, within);  // else the same column
      }
    }

    const bool everything = v.allColumns && v.rowLow == rowMin && v.rowHigh == rowMax;
    if (covered >= kSearchLimitNm || found_.size() >= kNearestMax || everything) break;
  }

  // The nearest 25, equally far ones in the order they joined. Only those
  // with the 25 greatest ratios and any that may be as near as the farthest
  // of them need their distance.
  auto nearer = [](const Candidate& a, const Candidate& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
  };
  if (found_.size() > kNearestMax) {
    const auto cut = found_.begin() + kNearestMax;
    std::nth_element(found_.begin(), cut - 1, found_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.ratio > b.ratio; });
    float farthest = 0.0f;
    for (auto c = found_.begin(); c != cut; ++c) farthest = std::max(farthest, c->Distance());
    const float beyond = RatioBeyond(farthest);
    auto rest = std::remove_if(cut, found_.end(), [&](const Candidate& c) { return c.ratio < beyond; });
    found_.erase(rest, found_.end());
  }
  // Few are left: a whole sort is quicker than a partial one.
  for (Candidate& c : found_) c.Distance();
  std::sort(found_.begin(), found_.end(), nearer);
  const size_t n = std::min(found_.size(), kNearestMax);
  const BearingOrigin from = BearingFrom(here, longitude);
  for (size_t i = 0; i < n; ++i) {
    const Candidate& c = found_[i];
    const MCNavaids* navaid = c.vor->navaid;
    nearest_.push_back({navaid, c.distance, BearingDeg(from, c.vor->v, navaid->Longitude())});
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
