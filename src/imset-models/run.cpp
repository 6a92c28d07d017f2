/*
 * Carries out imset-models' four subcommands once the options are read. count, list and estimate
 * each build a models::Job through make_job, which parses --containing into elementary statement
 * numbers and loads ray types for structural rules. count then plans its shards against any
 * checkpoint and runs them across MPI ranks, list prints each model the job yields, and estimate
 * averages the job's random-path samples. merge reads checkpoint files instead and takes n, rules
 * and renaming from the first file's key.
 */
#include "imset-models/run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "ci/ground_set.h"
#include "core/data_path.h"
#include "imset-models/options.h"
#include "language/statement.h"
#include "models/checkpoint.h"
#include "models/job.h"
#include "rays/ray_index.h"
#include "request/ray_types.h"
#include "status/exit_status.h"

namespace imset::models_program {
namespace {

using exit_status::bad_input;
using models::Counts;
using models::StatementSet;

// What a run says on standard error; only rank 0 speaks under MPI.
struct Voice {
  // Set false on ranks other than 0, so say() prints nothing there while fail() still returns the
  // error's status.
  bool speaks = true;
  void say(const std::string& message) const {
    if (speaks) (void)std::fprintf(stderr, "imset-models: %s\n", message.c_str());
  }
  int fail(const Error& error) const {
    say(error_text(error));
    return error.status();
  }
};

// Splits options.containing at blanks and tabs, drops one leading '+' per token, parses each over
// digit-named variables and inserts the elementary statements ground.parts yields into set. On
// failure the column counts from the start of the whole option: in "+0,1|2 +0,9" the second token
// starts at index 7, so column is 8, then 9 after its '+'.
bool parse_containing(const Options& options, StatementSet& set, Error& error) {
  const ci::GroundSet ground(options.n);
  const ci::Variables variables = ci::Variables::digits(options.n);
  std::size_t column = 1;
  for (std::size_t at = 0; at < options.containing.size();) {
    const std::size_t start = options.containing.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    // For the last token find_first_of gives npos, which min clamps to the string's length.
    const std::size_t end = std::min(options.containing.find_first_of(" \t", start), options.containing.size());
    std::string_view text(options.containing.data() + start, end - start);
    column = start + 1;
    if (text.starts_with('+')) {
      text.remove_prefix(1);
      ++column;
    }
    ci::Statement statement;
    if (!language::parse_statement(text, variables, statement, error) || !ci::valid_over(options.n, statement)) {
      // A statement that parses but fails valid_over leaves the message empty, so it gets this
      // one.
      if (error.message.empty())
        error = input_error("the statement names a variable past " + std::to_string(options.n - 1));
      error.place = "--containing:1";
      // The parser's column counts within the token after any '+', so it is shifted by column - 1;
      // a column of 0 points at the token's start.
      error.column = column + (error.column > 0 ? error.column - 1 : 0);
      return false;
    }
    for (const int e : ground.parts(statement)) set.insert(e);
    at = end;
  }
  return true;
}

// The ray types, loaded as every front end loads them: --rays, or the
// shipped file.
std::shared_ptr<const rays::RayIndex> load_ray_index(const Options& options, Error& error) {
  return request::load_ray_types(options.rays_file.empty() ? core::default_rays_path() : options.rays_file, error);
}

std::unique_ptr<models::Job> make_job(const Options& options, Error& error) {
  models::JobSettings settings;
  settings.n = options.n;
  // Any rules text other than "semigraphoid" becomes structural.
  settings.rules = options.rules == "semigraphoid" ? models::Rules::semigraphoid : models::Rules::structural;
  settings.up_to_renaming = options.up_to_renaming;
  if (!parse_containing(options, settings.containing, error)) return nullptr;
  if (settings.up_to_renaming && !settings.containing.empty()) {
    error = input_error("--containing cannot be combined with --up-to-renaming: renaming moves the statements");
    return nullptr;
  }
  const int statements = ci::GroundSet(options.n).elementary_count();
  // A negative max_size (the default -1) allows every elementary statement; a larger value is cut
  // down to that count.
  settings.max_size = options.max_size < 0 ? statements : std::min(options.max_size, statements);
  std::shared_ptr<const rays::RayIndex> rays;
  // Rays are loaded only for structural rules; under semigraphoid the job receives a null ray
  // pointer.
  if (settings.rules == models::Rules::structural && (rays = load_ray_index(options, error)) == nullptr) return nullptr;
  return std::make_unique<models::Job>(settings, rays.get());
}

// Sums counts from index min_size upward, so smaller models count neither in the total nor in the
// by-size lines. Zero counts are left out of both the lines and the JSON object. The output is a
// JSON object, the by-size lines followed by "total T", or the total alone.
void print_counts(const Options& options, const Counts& counts, Output& out) {
  std::uint64_t total = 0;
  nlohmann::ordered_json by_size = nlohmann::ordered_json::object();
  std::string lines;
  for (std::size_t k = static_cast<std::size_t>(options.min_size); k < counts.size(); ++k) {
    total += counts[k];
    if (counts[k] == 0) continue;
    by_size[std::to_string(k)] = counts[k];
    lines += std::to_string(k) + " " + std::to_string(counts[k]) + "\n";
  }
  if (options.json) {
    nlohmann::ordered_json answer = {{"count", total}};
    answer["variables"] = options.n;
    answer["rules"] = options.rules;
    answer["up_to_renaming"] = options.up_to_renaming;
    if (options.by_size) answer["by_size"] = by_size;
    out.write_text(answer.dump() + "\n");
  } else if (options.by_size) {
    out.write_text(lines + "total " + std::to_string(total) + "\n");
  } else {
    out.write_text(std::to_string(total) + "\n");
  }
}

}  // namespace

namespace {

// "I/K": slice I (1 to K) of K, the shards whose number is I - 1 modulo K.
bool parse_slice(const std::string& text, std::size_t& index, std::size_t& of, Error& error) {
  // "3/100" gives index 3, reading 1 character up to the slash, and of 100, reading 3 = 5 - 1 - 1
  // characters. "3" fails for want of a slash, "7/5" because I > K, and "3/10x" because not every
  // character was read. stoul's own throws on empty or non-numeric parts land in the same catch.
  std::size_t used = 0;
  const std::size_t slash = text.find('/');
  try {
    index = std::stoul(text.substr(0, slash), &used);
    // With no slash, substr(0, npos) is the whole text, so the missing slash is caught only after
    // index has been read.
    if (slash == std::string::npos || used != slash) throw std::invalid_argument(text);
    of = std::stoul(text.substr(slash + 1), &used);
    if (used != text.size() - slash - 1 || index < 1 || index > of) throw std::invalid_argument(text);
  } catch (const std::exception&) {
    error = input_error("--shards takes I/K with 1 <= I <= K, such as 3/100, not '" + text + "'");
    return false;
  }
  return true;
}

// The shards to run, the counts already recorded and the checkpoint to
// record the rest in.
struct CountPlan {
  // Shard numbers this run still has to do, in rising order.
  std::vector<std::size_t> todo;
  // The counts summed over the records of the resumed checkpoint.
  Counts recorded;
  std::size_t recorded_shards = 0;
  // Stays null when neither --checkpoint nor --resume is given.
  std::unique_ptr<models::CheckpointWriter> writer;
};

// Checks the option pairs first. A --resume file must carry this job's key and shard count; each
// shard it records is marked done and its weighted counts are added to plan.recorded. A new
// --checkpoint file must not exist yet. Without --shards, index = of = 1, so the slice is every
// shard. The writer is opened with the resume file's complete_bytes, or 0 for a new file.
bool plan_count(const Options& options, const models::Job& job, const Voice& voice, CountPlan& plan, Error& error) {
  std::size_t index = 1;
  std::size_t of = 1;
  if (!options.shards.empty() && !parse_slice(options.shards, index, of, error)) return false;
  if (!options.shards.empty() && options.checkpoint.empty() && options.resume.empty()) {
    error = input_error("--shards records its slice in a checkpoint: give --checkpoint FILE (or --resume FILE)");
    return false;
  }
  if (!options.checkpoint.empty() && !options.resume.empty()) {
    error = input_error("give --checkpoint for a new file or --resume for one begun, not both");
    return false;
  }
  const std::string key = models::job_key(job);
  std::vector<bool> done(job.shard_count(), false);
  std::uint64_t keep_bytes = 0;
  if (!options.resume.empty()) {
    models::CheckpointContents contents;
    if (!models::read_checkpoint(options.resume, contents, error)) return false;
    if (contents.key != key || contents.shard_count != job.shard_count()) {
      error = input_error(options.resume + " is the checkpoint of another count (" + contents.key + ")");
      return false;
    }
    if (contents.cut_tail)
      voice.say(options.resume + ": its last line was cut short (a crash?): that shard runs again");
    for (const models::ShardRecord& r : contents.records) {
      done[r.shard] = true;
      models::add_counts(plan.recorded, r.weighted);
    }
    plan.recorded_shards = contents.records.size();
    keep_bytes = contents.complete_bytes;
  } else if (!options.checkpoint.empty() && std::filesystem::exists(options.checkpoint)) {
    error = input_error(options.checkpoint + " exists already: to go on with it, give --resume " + options.checkpoint);
    return false;
  }
  // Shards I-1, I-1+K, I-1+2K and so on: with 3/100 and 250 shards these are 2, 102 and 202, less
  // any already done.
  for (std::size_t s = index - 1; s < job.shard_count(); s += of) {
    if (!done[s]) plan.todo.push_back(s);
  }
  const std::string path = options.resume.empty() ? options.checkpoint : options.resume;
  if (!path.empty()) {
    plan.writer = std::make_unique<models::CheckpointWriter>();
    if (!plan.writer->open(path, models::header_line(key, job.shard_count(), job.divisor()), keep_bytes, error)) {
      return false;
    }
  }
  return true;
}

// Every rank builds the job. Ranks other than 0 only serve run_shards_mpi with an empty shard list
// and no writer, while rank 0 plans, hands out the work and prints. A failed plan still calls
// run_shards_mpi with nothing to do, so the workers stop before the error is reported.
int count(const Options& options, Output& out, const models::MpiSession& session, const Voice& voice) {
  Error error;
  const auto job = make_job(options, error);
  if (job == nullptr) return voice.fail(error);
  models::Progress progress(!options.quiet && voice.speaks, 0, job->divisor());
  Counts total;
  if (session.rank() != 0) {  // a worker: rank 0 reads and writes the files
    return models::run_shards_mpi(session, *job, {}, nullptr, progress, total, error) ? 0 : voice.fail(error);
  }
  CountPlan plan;
  if (!plan_count(options, *job, voice, plan, error)) {
    (void)models::run_shards_mpi(session, *job, {}, nullptr, progress, total, error);  // sends the workers home
    return voice.fail(error);
  }
  progress = models::Progress(!options.quiet && voice.speaks, plan.todo.size(), job->divisor());
  // The resumed counts are the starting total, so the result covers both recorded and newly run
  // shards.
  total = plan.recorded;
  if (!models::run_shards_mpi(session, *job, plan.todo, plan.writer.get(), progress, total, error)) {
    return voice.fail(error);
  }
  // After a slice only part of the count exists, so the run reports how many shards the checkpoint
  // now holds instead of a count.
  if (!options.shards.empty()) {
    const std::size_t ran = plan.recorded_shards + plan.todo.size();
    const std::string& file = options.resume.empty() ? options.checkpoint : options.resume;
    if (options.json) {
      const nlohmann::ordered_json slice = {
          {"slice", options.shards}, {"recorded", ran}, {"shards", job->shard_count()}, {"checkpoint", file}};
      out.write_text(slice.dump() + "\n");
    } else {
      out.write_text("slice " + options.shards + ": " + std::to_string(ran) + " shards of " +
                     std::to_string(job->shard_count()) + " recorded in " + file + "\n");
    }
  } else {
    // Pads total to statement_count + 1 entries, one for each size from 0 to statement_count,
    // before finish_counts gets it with the job's divisor.
    total.resize(static_cast<std::size_t>(job->statement_count()) + 1, 0);
    print_counts(options, models::finish_counts(total, job->divisor()), out);
  }
  out.flush();
  return 0;
}

// The statements in the order the project writes them (by their rows).
std::vector<int> written_order(int n) {
  // Starts from 0 to count - 1 and stable-sorts by written_before, so statements it does not order
  // keep their ground-set order.
  const ci::GroundSet ground(n);
  std::vector<int> order(static_cast<std::size_t>(ground.elementary_count()));
  for (std::size_t e = 0; e < order.size(); ++e) order[e] = static_cast<int>(e);
  std::stable_sort(order.begin(), order.end(),
                   [&](int x, int y) { return language::written_before(ground.elementary(x), ground.elementary(y)); });
  return order;
}

// Over five variables a listing needs --containing or --max-size; max_size < 0 means none was
// given. Models below min_size are skipped here. Each remaining model is a line of bits in
// ground-set order, or its statement texts in written order joined by single blanks; an empty
// model gives an empty line in that form.
int list(const Options& options, Output& out, const Voice& voice) {
  Error error;
  if (options.n == 5 && options.containing.empty() && options.max_size < 0) {
    error = input_error("over five variables the models are too many to list: give --containing or --max-size");
    return voice.fail(error);
  }
  const auto job = make_job(options, error);
  if (job == nullptr) return voice.fail(error);
  const ci::GroundSet ground(options.n);
  const ci::Variables variables = ci::Variables::digits(options.n);
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(ground.elementary_count()));
  for (int e = 0; e < ground.elementary_count(); ++e)
    texts.push_back(ci::statement_text(ground.elementary(e), variables));
  const std::vector<int> order = written_order(options.n);
  job->for_each_model([&](const StatementSet& model) {
    if (model.size() < options.min_size) return;
    std::string line;
    if (options.bits) {
      for (int e = 0; e < ground.elementary_count(); ++e) line += model.contains(e) ? '1' : '0';
    } else {
      for (const int e : order) {
        if (model.contains(e)) line += (line.empty() ? "" : " ") + texts[static_cast<std::size_t>(e)];
      }
    }
    out.write_text(line + "\n");
  });
  out.flush();
  return 0;
}

// Averages job->sample over one mt19937_64 seeded with options.seed, so the same seed gives the
// same answer. The interval is the mean plus or minus 1.96 standard errors.
int estimate(const Options& options, Output& out, const Voice& voice) {
  Error error;
  const auto job = make_job(options, error);
  if (job == nullptr) return voice.fail(error);
  std::mt19937_64 random(options.seed);
  double sum = 0;
  double squares = 0;
  for (std::uint64_t i = 0; i < options.samples; ++i) {
    const double x = job->sample(random);
    sum += x;
    squares += x * x;
  }
  const auto k = static_cast<double>(options.samples);
  const double mean = sum / k;
  // Sample variance from the running sums, kept at 0 or above against rounding. For samples 1, 2,
  // 3, 4: mean 2.5, squares 30, variance (30 - 25) / 3 ≈ 1.667, half-width 1.96 · sqrt(1.667 / 4)
  // ≈ 1.265.
  const double variance = std::max(0.0, (squares - k * mean * mean) / (k - 1));
  const double half = 1.96 * std::sqrt(variance / k);
  if (options.json) {
    const nlohmann::ordered_json answer = {
        {"estimate", mean}, {"low", mean - half}, {"high", mean + half}, {"samples", options.samples}};
    out.write_text(answer.dump() + "\n");
  } else {
    char text[200];
    (void)std::snprintf(text, sizeof text, "%.6g (95%% interval %.6g to %.6g, %llu samples)\n", mean, mean - half,
                        mean + half, static_cast<unsigned long long>(options.samples));
    out.write_text(text);
  }
  out.flush();
  return 0;
}

// Takes options by value because it overwrites n, rules and up_to_renaming from the key. Any file
// whose last line was cut stops the merge. The first file's key is read as blank-separated words:
// the second is n, the third the rules, and a fourth word "orbits" marks up to renaming.
int merge(Options options, Output& out, const Voice& voice) {
  std::vector<models::CheckpointContents> parts(options.files.size());
  Error error;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!models::read_checkpoint(options.files[i], parts[i], error)) return voice.fail(error);
    if (parts[i].cut_tail) {
      error = input_error(options.files[i] + ": its last line was cut short: resume that slice before merging");
      return voice.fail(error);
    }
  }
  Counts weighted;
  if (!models::merge_checkpoints(parts, options.files, weighted, error)) return voice.fail(error);
  std::istringstream key(parts[0].key);
  std::string word;
  key >> word >> options.n >> options.rules >> word;
  options.up_to_renaming = word == "orbits";
  print_counts(options, models::finish_counts(weighted, parts[0].divisor), out);
  out.flush();
  return 0;
}

}  // namespace

// parse_options returns -1 to go on, and any status of 0 or more ends the run at once. count runs
// on every rank; the other commands run on rank 0 alone, and the other ranks return 0. Anything
// that is not count, list or estimate is merge, because the parser demands one of the four
// subcommands.
int run(int argc, char** argv, Output& out, const models::MpiSession& session) {
  Options options;
  const Voice voice{session.rank() == 0};
  if (const int status = parse_options(argc, argv, options, out); status >= 0) return status;
  if (options.command == "count") return count(options, out, session, voice);
  if (session.rank() != 0) return 0;  // the other commands run on one rank
  if (options.command == "list") return list(options, out, voice);
  if (options.command == "estimate") return estimate(options, out, voice);
  return merge(options, out, voice);
}

}  // namespace imset::models_program
