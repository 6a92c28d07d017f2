// imset-models' speed: closures per second per core over five variables,
// the four counts over four variables, and for the four counts over five
// (structural and semigraphoid, all and up to renaming) a random sample
// of shards run to the end, or to a time limit each, giving models per
// second, a projection of the whole count in core-hours and an estimate
// of the count with its 95% interval (the shards' mean times their
// number), beside the estimate from random paths.
//
// The counts walk to the canonical models only; with --every-model 1 the
// structural count up to renaming is also sampled as it was counted
// before, every model walked to and Burnside's terms summed.
//
//   models_bench [--rays FILE] [--shards K] [--seconds S] [--paths P] [--seed S] [--every-model 1]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "models/job.h"
#include "rays/ray_index.h"

namespace {

using imset::models::Counts;
using imset::models::Job;
using imset::models::JobSettings;
using imset::models::Rules;
using imset::models::StatementSet;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Settings {
  std::string rays = IMSET_BENCH_TYPES;
  std::size_t shards = 20;
  double seconds = 30;
  std::size_t paths = 200;
  std::uint64_t seed = 1;
  bool every_model = false;
};

Settings read_settings(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--rays")
      s.rays = value;
    else if (name == "--shards")
      s.shards = std::strtoull(value, nullptr, 10);
    else if (name == "--seconds")
      s.seconds = std::strtod(value, nullptr);
    else if (name == "--paths")
      s.paths = std::strtoull(value, nullptr, 10);
    else if (name == "--seed")
      s.seed = std::strtoull(value, nullptr, 10);
    else if (name == "--every-model")
      s.every_model = std::strtoull(value, nullptr, 10) != 0;
  }
  return s;
}

JobSettings spec_of(int n, Rules rules, bool orbits, bool canonical_walk = true) {
  JobSettings settings;
  settings.canonical_walk = canonical_walk;
  settings.n = n;
  settings.rules = rules;
  settings.up_to_renaming = orbits;
  settings.max_size = 80;
  return settings;
}

const char* name_of(Rules rules, bool orbits) {
  if (rules == Rules::structural) return orbits ? "structural, up to renaming" : "structural";
  return orbits ? "semigraphoid, up to renaming" : "semigraphoid";
}

std::uint64_t total(const Counts& c) {
  std::uint64_t sum = 0;
  for (const auto x : c) sum += x;
  return sum;
}

// Closures of random sets of about `size` statements for a second.
void closure_rate(const Job& job, const char* what, double chance) {
  std::mt19937_64 random(7);
  std::bernoulli_distribution in(chance);
  std::size_t closures = 0;
  std::uint64_t sizes = 0;
  const auto start = Clock::now();
  while (seconds_since(start) < 1.0) {
    for (int k = 0; k < 100; ++k, ++closures) {
      StatementSet set;
      for (int e = 0; e < job.statement_count(); ++e) {
        if (in(random)) set.insert(e);
      }
      sizes += static_cast<std::uint64_t>(job.close(set).size());
    }
  }
  std::printf("| closures of random sets (each statement in with chance %.2f), %s | %.0f /s (mean size %.1f) |\n",
              chance, what, static_cast<double>(closures) / seconds_since(start),
              static_cast<double>(sizes) / static_cast<double>(closures));
}

void four_variables(const imset::rays::RayIndex& rays) {
  const auto start = Clock::now();
  std::string counts;
  for (const Rules rules : {Rules::structural, Rules::semigraphoid}) {
    for (const bool orbits : {false, true}) {
      const Job job(spec_of(4, rules, orbits), &rays);
      Counts weighted;
      for (std::size_t s = 0; s < job.shard_count(); ++s) imset::models::add_counts(weighted, job.run_shard(s));
      // Appended piece by piece: GCC 12 at -O3 warns falsely about
      // " " + std::string (-Wrestrict, GCC bug 105329).
      counts.append(" ").append(std::to_string(total(imset::models::finish_counts(weighted, job.divisor()))));
    }
  }
  std::printf("| the four counts over four variables (rays loaded before) | %.3f s:%s |\n", seconds_since(start),
              counts.c_str());
}

// Shards of each term sampled apart (the terms' shards differ in size by
// orders of magnitude): per term its shards' mean time and count times
// its number of shards, added up.
struct Projection {
  double seconds = 0;   // projected for all shards, a lower bound if some did not finish
  double weighted = 0;  // the count's estimate, times the divisor
  double variance = 0;  // of `weighted`
  double run_time = 0;  // spent on the sample
  double models = 0;    // counted in the sample (weighted)
  std::size_t sampled = 0, finished = 0;
};

void sample_term(const Job& job, std::size_t t, const Settings& settings, std::mt19937_64& random, Projection& p) {
  std::vector<std::size_t> ids;
  for (std::size_t s = 0; s < job.shard_count(); ++s) {
    if (job.shard(s).term == t) ids.push_back(s);
  }
  const double shards = static_cast<double>(ids.size());
  std::shuffle(ids.begin(), ids.end(), random);
  ids.resize(std::min(settings.shards, ids.size()));
  double time = 0, sum = 0, squares = 0;
  std::size_t finished = 0;
  for (const std::size_t id : ids) {
    const auto start = Clock::now();
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.seconds));
    Counts counts;
    const bool done = job.run_shard_until(id, start + limit, counts);
    time += seconds_since(start);
    p.models += static_cast<double>(total(counts));  // for the rate, finished or not
    if (!done) continue;
    ++finished;
    const double m = static_cast<double>(total(counts));
    sum += m;
    squares += m * m;
  }
  const double k = static_cast<double>(ids.size());
  const double f = static_cast<double>(finished);
  p.seconds += time / k * shards;
  p.run_time += time;
  p.sampled += ids.size();
  p.finished += finished;
  if (finished == 0) return;
  const double mean = sum / f;
  p.weighted += mean * shards;
  if (finished > 1) p.variance += shards * shards * std::max(0.0, squares - f * mean * mean) / (f - 1) / f;
}

void five_variables(const imset::rays::RayIndex& rays, const Settings& settings, Rules rules, bool orbits,
                    bool canonical_walk = true) {
  auto start = Clock::now();
  const Job job(spec_of(5, rules, orbits, canonical_walk), &rays);
  const double plan = seconds_since(start);
  std::mt19937_64 random(settings.seed);
  start = Clock::now();
  double sum = 0, squares = 0;
  for (std::size_t i = 0; i < settings.paths; ++i) {
    const double x = job.sample(random);
    sum += x;
    squares += x * x;
  }
  const double k = static_cast<double>(settings.paths);
  const double mean = sum / k, half = 1.96 * std::sqrt(std::max(0.0, squares - k * mean * mean) / (k - 1) / k);
  const double path_time = seconds_since(start);
  Projection p;
  for (std::size_t t = 0; t < job.terms().size(); ++t) sample_term(job, t, settings, random, p);
  const double divisor = static_cast<double>(job.divisor());
  const double rate = p.models / divisor / p.run_time;
  std::printf(
      "| %s%s | %zu shards in %zu terms (planned in %.1f s); paths: %.4g (95%% %.4g to %.4g, %zu paths, %.1f s); "
      "shards: %zu of %zu sampled finished within %.0f s, %.3g %s/s counted; projected %s%.3g core-hours by "
      "shard times, %.3g by the paths' estimate at that rate; estimate from the finished shards %.4g ± %.3g |\n",
      name_of(rules, orbits), canonical_walk ? "" : ", every model walked to (Burnside)", job.shard_count(),
      job.terms().size(), plan, mean, mean - half, mean + half, settings.paths, path_time, p.finished, p.sampled,
      settings.seconds, rate, orbits ? "orbits" : "models", p.finished < p.sampled ? "more than " : "",
      p.seconds / 3600, mean / rate / 3600, p.weighted / divisor, 1.96 * std::sqrt(p.variance) / divisor);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = read_settings(argc, argv);
  auto start = Clock::now();
  imset::rays::RayIndex rays;
  imset::Error error;
  if (!imset::rays::load_rays(settings.rays, rays, error)) {
    std::fprintf(stderr, "models_bench: %s\n", error.message.c_str());
    return 2;
  }
  std::printf("| measure | value |\n| --- | --- |\n| loading the rays | %.2f s |\n", seconds_since(start));
  for (const Rules rules : {Rules::semigraphoid, Rules::structural}) {
    const Job job(spec_of(5, rules, false), &rays);
    for (const double chance : {0.02, 0.1}) closure_rate(job, name_of(rules, false), chance);
  }
  four_variables(rays);
  for (const Rules rules : {Rules::structural, Rules::semigraphoid}) {
    for (const bool orbits : {false, true}) five_variables(rays, settings, rules, orbits);
  }
  if (settings.every_model) five_variables(rays, settings, Rules::structural, true, false);
  return 0;
}
