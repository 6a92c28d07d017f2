/*
 * Reads, writes and merges the checkpoint files of a count. Every line is a body, then " check ",
 * a 16-digit hex FNV-1a checksum and a line feed. Reading splits the file at line feeds, checks
 * each checksum, parses the first line as the header and the others as shard records, and notes
 * how many bytes form accepted complete lines. That byte count is what CheckpointWriter::open cuts
 * the file back to, dropping a crash-torn tail before new lines are appended. Merging adds up the
 * records of several files of one job and refuses any shard that is in two files or in none.
 */
#include "models/checkpoint.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace imset::models {
namespace {

constexpr std::string_view header_start = "imset-models checkpoint: ";
constexpr std::string_view check_word = " check ";

// FNV-1a, 64 bits: any change of a byte or a cut shows.
std::uint64_t checksum(std::string_view text) {
  // The 64-bit FNV offset basis and prime: each byte is xored in, then multiplied by the prime
  // modulo 2^64.
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  return h;
}

// to_chars gives lowercase hex digits with no leading zeros, so the front is padded to exactly 16
// characters, e.g. 0xabc becomes "0000000000000abc"; checked_body compares strings, so the width
// must never vary.
std::string hex(std::uint64_t value) {
  char text[17];
  auto* const end = std::to_chars(text, text + 16, value, 16).ptr;
  return std::string(16 - static_cast<std::size_t>(end - text), '0') + std::string(text, end);
}

// E.g. the body "shard 3 0:1" becomes "shard 3 0:1 check ", then 16 hex digits and a line feed.
std::string with_check(const std::string& body) { return body + std::string(check_word) + hex(checksum(body)) + "\n"; }

// The text before the checksum, if the line's checksum matches it.
bool checked_body(std::string_view line, std::string_view& body) {
  // The last " check " is taken, so a body that itself holds those words (a job key, say) still
  // splits at the checksum.
  const std::size_t at = line.rfind(check_word);
  if (at == std::string_view::npos) return false;
  body = line.substr(0, at);
  return line.substr(at + check_word.size()) == hex(checksum(body));
}

bool read_number(std::string_view text, std::uint64_t& value) {
  // Refuses empty text, trailing characters, a sign and values beyond 64 bits, since from_chars
  // into an unsigned type stops or fails on each of them.
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  return fault == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Runs of spaces give no empty words, e.g. "a  b " gives "a" and "b".
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) result.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return result;
}

// "shard ID SIZE:COUNT ...": false if it is not one.
bool parse_record(std::string_view body, std::size_t statement_limit, ShardRecord& record) {
  // Sizes that appear twice add up, e.g. "shard 5 2:1 2:3" gives weighted[2] = 4. weighted grows
  // to one past the largest size, and a size over statement_limit refuses the whole line.
  const auto w = words(body);
  std::uint64_t shard = 0;
  if (w.size() < 2 || w[0] != "shard" || !read_number(w[1], shard)) return false;
  record.shard = shard;
  for (std::size_t i = 2; i < w.size(); ++i) {
    const std::size_t colon = w[i].find(':');
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    if (colon == std::string_view::npos || !read_number(w[i].substr(0, colon), size) ||
        !read_number(w[i].substr(colon + 1), count) || size > statement_limit) {
      return false;
    }
    if (record.weighted.size() <= size) record.weighted.resize(size + 1, 0);
    record.weighted[size] += count;
  }
  return true;
}

// The key is everything between the prefix and the last " shards ", so it may hold spaces. What
// follows must be exactly "shards N divisor D", with D not 0.
bool parse_header(std::string_view body, CheckpointContents& contents) {
  if (!body.starts_with(header_start)) return false;
  const std::size_t shards_at = body.rfind(" shards ");
  if (shards_at == std::string_view::npos) return false;
  contents.key = std::string(body.substr(header_start.size(), shards_at - header_start.size()));
  const auto w = words(body.substr(shards_at));
  std::uint64_t shards = 0;
  // No count has more shards than this; a header saying more is not ours.
  constexpr std::uint64_t most_shards = 100'000'000;
  if (w.size() != 4 || w[0] != "shards" || !read_number(w[1], shards) || shards > most_shards || w[2] != "divisor" ||
      !read_number(w[3], contents.divisor) || contents.divisor == 0) {
    return false;
  }
  contents.shard_count = shards;
  return true;
}

Error place_error(const std::string& path, std::size_t line, const std::string& message) {
  Error error = input_error(message);
  error.place = path + ":" + std::to_string(line);
  return error;
}

}  // namespace

std::string job_key(const Job& job) {
  const JobSettings& settings = job.settings();
  std::ostringstream key;
  // The containing set is written as its high and low 64-bit halves, each as 16 hex digits, so
  // keys differ whenever any setting in them differs.
  key << "count " << settings.n << (settings.rules == Rules::semigraphoid ? " semigraphoid" : " structural")
      << (settings.up_to_renaming ? " orbits" : " all") << " containing " << hex(settings.containing.high) << "-"
      << hex(settings.containing.low) << " max-size " << settings.max_size;
  // The canonical walk's shards are not the other walk's.
  if (job.canonical_walk()) key << " canonical-walk";
  return key.str();
}

std::string header_line(const std::string& key, std::size_t shard_count, std::uint64_t divisor) {
  return with_check(std::string(header_start) + key + " shards " + std::to_string(shard_count) + " divisor " +
                    std::to_string(divisor));
}

std::string record_line(const ShardRecord& record) {
  std::string body = "shard " + std::to_string(record.shard);
  // Sizes with a zero count are left out; parse_record gives back the same nonzero counts, though
  // its vector may be shorter.
  for (std::size_t k = 0; k < record.weighted.size(); ++k) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about
    // " " + std::string (-Wrestrict, GCC bug 105329).
    if (record.weighted[k] != 0)
      body.append(" ").append(std::to_string(k)).append(":").append(std::to_string(record.weighted[k]));
  }
  return with_check(body);
}

bool read_checkpoint(const std::string& path, CheckpointContents& contents, Error& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = input_error("cannot read " + path + ": " + std::strerror(errno));
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  contents = CheckpointContents{};
  std::set<std::size_t> seen;
  std::size_t line_number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    ++line_number;
    if (end == std::string::npos) {  // a record cut by a crash: its shard is run again
      contents.cut_tail = true;
      break;
    }
    // The line keeps its line feed, and its checksum is checked on the text before it.
    const std::string_view line(text.data() + at, end - at + 1);
    std::string_view body;
    ShardRecord record;
    if (!checked_body(line.substr(0, line.size() - 1), body)) {
      error = place_error(path, line_number, "corrupted record: its checksum does not match its text");
      return false;
    }
    if (line_number == 1) {
      if (!parse_header(body, contents)) {
        error = place_error(path, line_number, "not an imset-models checkpoint header");
        return false;
      }
    } else if (!parse_record(body, 128, record) || record.shard >= contents.shard_count) {
      error = place_error(path, line_number, "not a shard record of this job");
      return false;
    } else if (!seen.insert(record.shard).second) {
      error = place_error(path, line_number, "shard " + std::to_string(record.shard) + " is recorded twice");
      return false;
    } else {
      contents.records.push_back(std::move(record));
    }
    at = end + 1;
    // Advanced only past accepted lines, e.g. a 60-byte header and a 30-byte record give 90, the
    // size a writer later cuts the file back to.
    contents.complete_bytes = at;
  }
  // An empty file gives no line, and a file whose only line is cut gives no key; both are refused
  // as having no header.
  if (line_number == 0 || contents.key.empty()) {
    error = place_error(path, 1, "not an imset-models checkpoint: no header");
    return false;
  }
  return true;
}

CheckpointWriter::~CheckpointWriter() {
  // Errors from the final sync and close are not reported, since a destructor has no way to return
  // them.
  if (descriptor_ < 0) return;
  (void)::fsync(descriptor_);
  (void)::close(descriptor_);
}

bool CheckpointWriter::open(const std::string& path, const std::string& header, std::uint64_t keep_bytes,
                            Error& error) {
  path_ = path;
  // O_APPEND puts every write at the end, which after ftruncate is just past the last accepted
  // line.
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (descriptor_ < 0 || ::ftruncate(descriptor_, static_cast<off_t>(keep_bytes)) != 0) {
    error = input_error("cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  // With keep_bytes 0 the file is empty after truncation, so the header is written; otherwise the
  // accepted header is still in place.
  return keep_bytes > 0 || append_line(header, error);
}

bool CheckpointWriter::append(const ShardRecord& record, Error& error) {
  return append_line(record_line(record), error);
}

bool CheckpointWriter::append_line(const std::string& line, Error& error) {
  // One write: a crash of the program leaves the whole line or a part
  // without its line feed. Synced at most once a second (a sync a shard
  // took longer than the small shards themselves), so that a crash of the
  // machine loses at most the last second's shards, which run again.
  const ssize_t written = ::write(descriptor_, line.data(), line.size());
  const auto now = std::chrono::steady_clock::now();
  // synced_ is reset only when a sync happens, so lines between syncs rely on the next one or on
  // the destructor's.
  const bool sync = now - synced_ >= std::chrono::seconds(1);
  if (sync) synced_ = now;
  // A short write counts as a failure like an error. Write errors are marked internal rather than
  // input errors.
  if (written != static_cast<ssize_t>(line.size()) || (sync && ::fsync(descriptor_) != 0)) {
    error = input_error("cannot write " + path_ + ": " + std::strerror(errno));
    error.kind = Error::Kind::internal;
    return false;
  }
  return true;
}

bool merge_checkpoints(const std::vector<CheckpointContents>& parts, const std::vector<std::string>& paths,
                       Counts& weighted, Error& error) {
  if (parts.empty()) {
    error = input_error("no checkpoint to merge");
    return false;
  }
  const CheckpointContents& first = parts.front();
  // owner[s] equal to parts.size() means no file has shard s yet. Indexing by r.shard relies on
  // read_checkpoint having kept shards below shard_count, and a shard out of range in a later file
  // can only be caught when that part was read.
  std::vector<std::size_t> owner(first.shard_count, parts.size());
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const CheckpointContents& part = parts[p];
    // paths must run in step with parts. Counts are added into weighted as they come, so after a
    // refusal it may hold a partial sum.
    if (part.key != first.key || part.shard_count != first.shard_count || part.divisor != first.divisor) {
      error = input_error(paths[p] + " is a checkpoint of another job than " + paths[0] + " (" + part.key + ", not " +
                          first.key + ")");
      return false;
    }
    for (const ShardRecord& r : part.records) {
      if (owner[r.shard] != parts.size()) {
        error = input_error("shard " + std::to_string(r.shard) + " is in both " + paths[owner[r.shard]] + " and " +
                            paths[p] + ": the slices overlap");
        return false;
      }
      owner[r.shard] = p;
      add_counts(weighted, r.weighted);
    }
  }
  std::size_t missing = 0;
  std::size_t first_missing = 0;
  // Counting down leaves first_missing at the lowest missing shard, e.g. with 7 and 3 missing it
  // ends at 3.
  for (std::size_t s = first.shard_count; s-- > 0;) {
    if (owner[s] == parts.size()) {
      ++missing;
      first_missing = s;
    }
  }
  if (missing > 0) {
    error = input_error(std::to_string(missing) + " of " + std::to_string(first.shard_count) +
                        " shards are in none of the files, the first shard " + std::to_string(first_missing) +
                        ": run them (--resume) before merging");
    return false;
  }
  return true;
}

}  // namespace imset::models
