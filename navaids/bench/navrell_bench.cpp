// Nearest-VOR query over the grid against a brute-force scan of the same
// data. Loads a generated file of navaids (10,000 unless given; a third of
// them VORs, clustered over the land masses like real ones) and asks for
// the 25 nearest at 10,000 positions. Prints the library's time per query,
// the time of the earlier ring search (which stopped once its radius reached
// a corner of the visited square, so its lists could miss nearer VORs), the
// brute force's (with the same bearing work as the library), their ratios,
// and at how many positions each search agrees with the brute force.
//
//   navrell_bench [navaid count, 1000..100000] [--benchmark_... options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "geometry.h"
#include "navaid_record.h"
#include "navaid_writer.h"
#include "navaids/Navrell.h"

namespace {

struct Region {
  float lon0, lon1, lat0, lat1;
  double weight;
};

// Where navaids are: dense over North America and Europe, thinner elsewhere.
const Region kRegions[] = {
    {-125, -67, 25, 49, 0.35},  // contiguous United States
    {-10, 30, 36, 60, 0.25},    // Europe
    {100, 145, 20, 45, 0.12},   // East Asia
    {-80, -35, -35, 5, 0.08},   // South America
    {115, 153, -38, -12, 0.06}, // Australia
    {-17, 50, -34, 35, 0.06},   // Africa
    {-165, -55, 49, 70, 0.05},  // Canada and Alaska
    {-180, 180, -60, 70, 0.03}, // islands anywhere
};

struct Data {
  std::vector<navrell::NavaidEntry> navaids;
  std::vector<std::pair<float, float>> queries;  // longitude, latitude
  // The VORs with their position vectors, for the brute-force scan.
  std::vector<navrell::EarthVector> vorVectors;
  std::vector<size_t> vorIndex;
};

Data Generate(size_t count, size_t queries) {
  std::mt19937 rng(172);
  std::vector<double> weights;
  for (const Region& r : kRegions) weights.push_back(r.weight);
  std::discrete_distribution<size_t> pickRegion(weights.begin(), weights.end());
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  // Navaids gather around airports: 40 hubs per region, spread of ~1.5 deg.
  std::vector<std::vector<std::pair<float, float>>> hubs;
  for (const Region& r : kRegions) {
    std::vector<std::pair<float, float>> h;
    for (int i = 0; i < 40; ++i) {
      h.push_back({r.lon0 + (r.lon1 - r.lon0) * u(rng), r.lat0 + (r.lat1 - r.lat0) * u(rng)});
    }
    hubs.push_back(std::move(h));
  }
  std::normal_distribution<float> spread(0.0f, 1.5f);
  auto wrapLon = [](float lon) {
    while (lon >= 180.0f) lon -= 360.0f;
    while (lon < -180.0f) lon += 360.0f;
    return lon;
  };
  auto clampLat = [](float lat) { return std::clamp(lat, -89.9f, 89.9f); };

  Data d;
  for (size_t i = 0; i < count; ++i) {
    const size_t region = pickRegion(rng);
    const auto& hub = hubs[region][rng() % hubs[region].size()];
    navrell::NavaidEntry n;
    n.ident = "N" + std::to_string(i);
    n.name = n.ident;
    n.longitude = wrapLon(hub.first + spread(rng));
    n.latitude = clampLat(hub.second + spread(rng));
    const bool vor = i % 3 == 0;
    n.type = vor ? "1X"[i % 2] : "357"[i % 3 == 1 ? rng() % 3 : 2];
    n.frequency = vor ? 10800 + static_cast<int32_t>(rng() % 200) * 5 : 200 + static_cast<int32_t>(rng() % 1500);
    if (navrell::IsVorType(n.type)) {
      d.vorVectors.push_back(navrell::ToVector(n.longitude, n.latitude));
      d.vorIndex.push_back(i);
    }
    d.navaids.push_back(std::move(n));
  }
  // Aircraft fly where the navaids are; a tenth of the positions are
  // anywhere (oceans, poles).
  for (size_t i = 0; i < queries; ++i) {
    if (i % 10 == 9) {
      d.queries.push_back({-180.0f + 360.0f * u(rng), -90.0f + 180.0f * u(rng)});
    } else {
      const Region& r = kRegions[pickRegion(rng)];
      d.queries.push_back({r.lon0 + (r.lon1 - r.lon0) * u(rng), r.lat0 + (r.lat1 - r.lat0) * u(rng)});
    }
  }
  return d;
}

size_t g_navaidCount = 10000;

Data& TheData() {
  static Data d = Generate(g_navaidCount, 10000);
  return d;
}

struct Hit {
  float distance;
  size_t navaid;
};

bool Nearer(const Hit& a, const Hit& b) {
  return a.distance < b.distance || (a.distance == b.distance && a.navaid < b.navaid);
}

// The bearings of a list, as the library computes them for its answers.
float Bearings(const Data& d, float lon, float lat, const std::vector<Hit>& hits) {
  float sum = 0.0f;
  for (const Hit& h : hits) {
    const navrell::NavaidEntry& n = d.navaids[h.navaid];
    sum += navrell::BearingDeg(lon, lat, n.longitude, n.latitude);
  }
  return sum;
}

// Every VOR's distance, the 25 nearest within 200 nm with their bearings
// (`all`: every VOR within 200 nm, nearest first, without bearings).
size_t BruteForce(const Data& d, float lon, float lat, std::vector<Hit>& hits, bool all = false) {
  hits.clear();
  const navrell::EarthVector here = navrell::ToVector(lon, lat);
  for (size_t i = 0; i < d.vorVectors.size(); ++i) {
    const float dist = navrell::DistanceNm(here, d.vorVectors[i]);
    if (dist <= navrell::kSearchLimitNm) hits.push_back({dist, d.vorIndex[i]});
  }
  if (all) {
    std::sort(hits.begin(), hits.end(), Nearer);
    return hits.size();
  }
  const size_t n = std::min(hits.size(), navrell::kNearestMax);
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), hits.end(), Nearer);
  hits.resize(n);
  benchmark::DoNotOptimize(Bearings(d, lon, lat, hits));
  return n;
}

// The earlier ring search, for comparison: rings of cells around the
// position's cell until the distance to a grid corner, moved one cell
// outwards per ring, passes 200 nm or 25 VORs lie within it.
class CornerRingSearch {
 public:
  explicit CornerRingSearch(const Data& d) : d_(d), grid_(navrell::kGridCells) {
    for (size_t i = 0; i < d.vorIndex.size(); ++i) {
      const navrell::NavaidEntry& n = d.navaids[d.vorIndex[i]];
      grid_[navrell::CellOfNavaid(n.longitude, n.latitude).Number()].push_back(i);
    }
  }

  size_t Search(float lon, float lat, std::vector<Hit>& found) {
    found.clear();
    pending_.clear();
    const double cx = (lon + 180.0) * 0.5, cy = (lat + 90.0) * 0.5;
    const int ix = static_cast<int>(cx), iy = static_cast<int>(cy);
    int cornerColumn = cx - ix >= 0.5 ? ix + 1 : ix, cornerRow = cy - iy >= 0.5 ? iy + 1 : iy;
    const int stepColumn = cx - ix >= 0.5 ? 1 : -1, stepRow = cy - iy >= 0.5 ? 1 : -1;
    const navrell::EarthVector here = navrell::ToVector(lon, lat);
    auto corner = [&] {
      return navrell::DistanceNm(here, navrell::ToVector(static_cast<float>(cornerColumn * 2 - 180),
                                                         static_cast<float>(cornerRow * 2 - 90)));
    };
    float r = corner();
    for (int k = 0;; ++k) {
      size_t keep = 0;
      for (const Hit& h : pending_) {
        if (h.distance <= r && h.distance <= navrell::kSearchLimitNm) found.push_back(h);
        else pending_[keep++] = h;
      }
      pending_.resize(keep);
      for (int row = iy - k; row <= iy + k; ++row) {
        const bool edgeRow = row == iy - k || row == iy + k;
        for (int column = ix - k; column <= ix + k; column += (edgeRow || k == 0) ? 1 : 2 * k) {
          for (size_t v : grid_[navrell::WrapCellNumber(row, column)]) {
            const Hit h{navrell::DistanceNm(here, d_.vorVectors[v]), d_.vorIndex[v]};
            (h.distance <= r && h.distance <= navrell::kSearchLimitNm ? found : pending_).push_back(h);
          }
        }
      }
      if (r > navrell::kSearchLimitNm || found.size() >= navrell::kNearestMax) break;
      cornerColumn += stepColumn;
      cornerRow += stepRow;
      r = corner();
    }
    std::stable_sort(found.begin(), found.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    if (found.size() > navrell::kNearestMax) found.resize(navrell::kNearestMax);
    benchmark::DoNotOptimize(Bearings(d_, lon, lat, found));
    return found.size();
  }

 private:
  const Data& d_;
  std::vector<std::vector<size_t>> grid_;  // VOR numbers by cell
  std::vector<Hit> pending_;
};

CornerRingSearch& TheCornerSearch() {
  static CornerRingSearch s(TheData());
  return s;
}

void BM_GridSearch(benchmark::State& state) {
  const Data& d = TheData();
  size_t q = 0;
  for (auto _ : state) {
    const auto& [lon, lat] = d.queries[q];
    Navrell::GetNRSTVOR(lon, lat);
    benchmark::DoNotOptimize(Navrell::GetVOR_NRST25(0));
    if (++q == d.queries.size()) q = 0;
  }
}

void BM_EarlierCornerSearch(benchmark::State& state) {
  const Data& d = TheData();
  CornerRingSearch& search = TheCornerSearch();
  std::vector<Hit> hits;
  size_t q = 0;
  for (auto _ : state) {
    const auto& [lon, lat] = d.queries[q];
    benchmark::DoNotOptimize(search.Search(lon, lat, hits));
    if (++q == d.queries.size()) q = 0;
  }
}

void BM_BruteForce(benchmark::State& state) {
  const Data& d = TheData();
  std::vector<Hit> hits;
  hits.reserve(d.vorVectors.size());
  size_t q = 0;
  for (auto _ : state) {
    const auto& [lon, lat] = d.queries[q];
    benchmark::DoNotOptimize(BruteForce(d, lon, lat, hits));
    if (++q == d.queries.size()) q = 0;
  }
}

BENCHMARK(BM_GridSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EarlierCornerSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForce)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per query (microseconds) for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

struct Listed {
  std::string ident;
  float distance;
};

std::vector<Listed> LibraryList() {
  std::vector<Listed> out;
  for (size_t i = 0; i < navrell::kNearestMax; ++i) {
    const Navrell::NAVAIDS n = Navrell::GetVOR_NRST25(static_cast<int>(i));
    std::string ident(n.ident, strnlen(n.ident, sizeof n.ident));
    if (ident.empty()) break;
    out.push_back({std::move(ident), n.distance});
  }
  return out;
}

std::vector<Listed> ListOf(const Data& d, const std::vector<Hit>& hits) {
  std::vector<Listed> out;
  for (const Hit& h : hits) out.push_back({d.navaids[h.navaid].ident, h.distance});
  return out;
}

// Whether the first `count` entries of `got` are the nearest VORs of `all`
// (every VOR within 200 nm, nearest first): the same distances, and each
// VOR one of those at its distance (equally far VORs may come in any order).
bool SameAsScan(const std::vector<Listed>& got, const std::vector<Listed>& all, size_t count) {
  if (got.size() < count || all.size() < count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (got[i].distance != all[i].distance) return false;
    bool listed = false;
    for (const Listed& a : all) listed = listed || (a.distance == got[i].distance && a.ident == got[i].ident);
    if (!listed) return false;
  }
  return true;
}

// How often each search's list and nearest VOR are the brute force's.
void PrintAgreement(const Data& d) {
  struct Count {
    size_t list = 0, first = 0;
  } grid, corner;
  size_t withVor = 0;
  std::vector<Hit> hits, cornerHits;
  for (const auto& [lon, lat] : d.queries) {
    BruteForce(d, lon, lat, hits, true);
    const std::vector<Listed> all = ListOf(d, hits);
    const size_t n = std::min(all.size(), navrell::kNearestMax);
    Navrell::GetNRSTVOR(lon, lat);
    const std::vector<Listed> got = LibraryList();
    TheCornerSearch().Search(lon, lat, cornerHits);
    const std::vector<Listed> before = ListOf(d, cornerHits);
    grid.list += got.size() == n && SameAsScan(got, all, n);
    corner.list += before.size() == n && SameAsScan(before, all, n);
    if (!all.empty()) {
      ++withVor;
      grid.first += SameAsScan(got, all, 1);
      corner.first += SameAsScan(before, all, 1);
    }
  }
  std::printf("Same list as the brute force: grid search at %zu of %zu positions, earlier corner search at %zu.\n",
              grid.list, d.queries.size(), corner.list);
  std::printf("Same nearest VOR, of %zu positions with a VOR within 200 nm: grid search %zu, earlier corner "
              "search %zu.\n",
              withVor, grid.first, corner.first);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 2) return benchmark::ReportUnrecognizedArguments(argc, argv) ? 1 : 0;
  if (argc == 2) {
    char* end = nullptr;
    const unsigned long count = std::strtoul(argv[1], &end, 10);
    if (*end != '\0' || count < 1000 || count > 100000) {
      std::fprintf(stderr, "usage: navrell_bench [navaid count, 1000..100000] [--benchmark_... options]\n");
      return 1;
    }
    g_navaidCount = count;
  }

  Data& d = TheData();
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("navrell_bench_" + std::to_string(getpid()) + ".data"))
                               .string();
  if (!navrell::WriteNavaidFile(path, d.navaids) || !Navrell::LoadNavaidsFile(path.c_str())) {
    std::fprintf(stderr, "navrell_bench: cannot write or load %s\n", path.c_str());
    return 1;
  }
  std::filesystem::remove(path);
  std::printf("%zu navaids (%zu VORs), %zu query positions\n", d.navaids.size(), d.vorVectors.size(),
              d.queries.size());

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto grid = reporter.times.find("BM_GridSearch");
  const auto corner = reporter.times.find("BM_EarlierCornerSearch");
  const auto brute = reporter.times.find("BM_BruteForce");
  if (grid != reporter.times.end() && corner != reporter.times.end() && brute != reporter.times.end() &&
      grid->second > 0) {
    std::printf("Per query: grid search %.3f us (earlier corner search %.3f us), brute force %.3f us: the grid "
                "is %.1f times faster than the brute force.\n",
                grid->second, corner->second, brute->second, brute->second / grid->second);
  }
  PrintAgreement(d);
  Navrell::Shutdown();
  benchmark::Shutdown();
  return 0;
}
