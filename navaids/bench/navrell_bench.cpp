// Nearest-VOR query over the grid against a brute-force scan of the same
// data. Loads a generated file of 10,000 navaids (a third of them VORs,
// clustered over the land masses like real ones) and asks for the 25
// nearest at many positions; prints both times and their ratio.
//
//   navrell_bench [--benchmark_... options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

Data& TheData() {
  static Data d = Generate(10000, 10000);
  return d;
}

struct Hit {
  float distance;
  size_t navaid;
};

// Every VOR's distance, the 25 nearest within 200 nm.
size_t BruteForce(const Data& d, float lon, float lat, std::vector<Hit>& hits) {
  hits.clear();
  const navrell::EarthVector here = navrell::ToVector(lon, lat);
  for (size_t i = 0; i < d.vorVectors.size(); ++i) {
    const float dist = navrell::DistanceNm(here, d.vorVectors[i]);
    if (dist <= navrell::kSearchLimitNm) hits.push_back({dist, d.vorIndex[i]});
  }
  const size_t n = std::min(hits.size(), navrell::kNearestMax);
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), hits.end(),
                    [](const Hit& a, const Hit& b) {
                      return a.distance < b.distance || (a.distance == b.distance && a.navaid < b.navaid);
                    });
  hits.resize(n);
  return n;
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

// How often the grid's list is the brute force's list (the grid search
// stops once a ring's corner radius holds 25, so it may differ a little).
void PrintAgreement(const Data& d) {
  size_t same = 0, sameFirst = 0, withVor = 0;
  std::vector<Hit> hits;
  for (const auto& [lon, lat] : d.queries) {
    BruteForce(d, lon, lat, hits);
    Navrell::GetNRSTVOR(lon, lat);
    bool equal = true;
    for (size_t i = 0; i < navrell::kNearestMax; ++i) {
      const Navrell::NAVAIDS n = Navrell::GetVOR_NRST25(static_cast<int>(i));
      const bool have = i < hits.size();
      const std::string ident(n.ident, strnlen(n.ident, sizeof n.ident));
      if (have != !ident.empty() || (have && ident != d.navaids[hits[i].navaid].ident)) {
        equal = false;
        break;
      }
    }
    same += equal;
    if (!hits.empty()) {
      ++withVor;
      const Navrell::NAVAIDS n = Navrell::GetVOR_NRST25(0);
      sameFirst += std::string(n.ident, strnlen(n.ident, sizeof n.ident)) == d.navaids[hits[0].navaid].ident;
    }
  }
  std::printf("Same list as the brute force at %zu of %zu positions; same nearest VOR at %zu of %zu "
              "positions with a VOR within 200 nm.\n",
              same, d.queries.size(), sameFirst, withVor);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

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
  const auto brute = reporter.times.find("BM_BruteForce");
  if (grid != reporter.times.end() && brute != reporter.times.end() && grid->second > 0) {
    std::printf("Grid search %.3f us per query, brute force %.3f us per query: the grid is %.1f times "
                "faster.\n",
                grid->second, brute->second, brute->second / grid->second);
  }
  PrintAgreement(d);
  Navrell::Shutdown();
  benchmark::Shutdown();
  return 0;
}
