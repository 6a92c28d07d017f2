// The checkpoint file of a count: a header naming the job, then one line
// per finished shard with its counts, each line ending in a checksum of
// its text. A line is written with one write (synced to disk at most once
// a second), so a crash leaves at most a last line without its line feed,
// which reading ignores (and resuming cuts off); a complete line whose
// checksum does not match is refused with its file and line.
//
//   imset-models checkpoint: count 4 structural all max-size 24 shards 67 divisor 1 check 9f3c...
//   shard 12 0:1 3:2 check 51aa...
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "models/job.h"
#include "status/error.h"

namespace imset::models {

struct ShardRecord {
  std::size_t shard = 0;
  Counts weighted;  // the shard's models by size, times its term's weight
};

// What a job's header says: records are only ever added up with records
// of the same job.
std::string job_key(const Job& job);

struct CheckpointContents {
  std::string key;
  std::size_t shard_count = 0;
  std::uint64_t divisor = 1;
  std::vector<ShardRecord> records;
  std::uint64_t complete_bytes = 0;  // the file up to its last line feed
  bool cut_tail = false;             // a last line without line feed was ignored
};

// Reads a checkpoint: false with "FILE:LINE: message" for an unreadable
// file, a bad header, a corrupted record, a shard out of range or twice.
bool read_checkpoint(const std::string& path, CheckpointContents& contents, Error& error);

// The line of a record, checksum and line feed included.
std::string record_line(const ShardRecord& record);
std::string header_line(const std::string& key, std::size_t shard_count, std::uint64_t divisor);

class CheckpointWriter {
 public:
  CheckpointWriter() = default;
  CheckpointWriter(const CheckpointWriter&) = delete;
  CheckpointWriter& operator=(const CheckpointWriter&) = delete;
  ~CheckpointWriter();

  // Opens the file for appending, cut to `keep_bytes` (what reading it
  // accepted); writes the header into an empty file.
  bool open(const std::string& path, const std::string& header, std::uint64_t keep_bytes, Error& error);
  // One write of the whole line; fsync at most once a second, and at the end.
  bool append(const ShardRecord& record, Error& error);

 private:
  bool append_line(const std::string& line, Error& error);

  int descriptor_ = -1;
  std::chrono::steady_clock::time_point synced_{};
  std::string path_;
};

// Adds up the records of complete, disjoint checkpoints of one job: false
// with a message for different jobs, a shard in two files, missing shards.
bool merge_checkpoints(const std::vector<CheckpointContents>& parts, const std::vector<std::string>& paths,
                       Counts& weighted, Error& error);

}  // namespace imset::models
