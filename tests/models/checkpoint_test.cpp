// The checkpoint file read back: records as written, any changed byte of
// a complete line refused, a cut last line ignored, and random bytes read
// without a crash (under the sanitizers too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "models/checkpoint.h"

namespace imset::models {
namespace {

// Names the file by process id and `name`, so test runs in parallel processes do not collide, and
// truncates it, so each call with the same name replaces the previous bytes.
std::string write(const std::string& name, const std::string& bytes) {
  const auto path = std::filesystem::temp_directory_path() / ("imset-models-" + std::to_string(::getpid()) + name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path.string();
}

std::string sample_file() {
  // A header with a key and shard count 5, then three records whose shards (3, 0, 4) are all below
  // that count.
  std::string text = header_line("count 4 structural all containing 0-0 max-size 24", 5, 1);
  text += record_line({3, {0, 0, 7, 11}});
  text += record_line({0, {1}});
  text += record_line({4, {0, 24, 0, 0, 123456789012ULL}});
  return text;
}

TEST(Checkpoint, RecordsReadBackAsWritten) {
  CheckpointContents contents;
  Error error;
  ASSERT_TRUE(read_checkpoint(write("a", sample_file()), contents, error)) << error.message;
  EXPECT_EQ(contents.key, "count 4 structural all containing 0-0 max-size 24");
  EXPECT_EQ(contents.shard_count, 5U);
  ASSERT_EQ(contents.records.size(), 3U);
  EXPECT_EQ(contents.records[0].shard, 3U);
  EXPECT_EQ(contents.records[0].weighted, (Counts{0, 0, 7, 11}));
  EXPECT_EQ(contents.records[2].weighted, (Counts{0, 24, 0, 0, 123456789012ULL}));
  EXPECT_FALSE(contents.cut_tail);
  EXPECT_EQ(contents.complete_bytes, sample_file().size());
}

TEST(Checkpoint, EveryChangedByteIsRefusedAndACutLineIgnored) {
  const std::string file = sample_file();
  for (std::size_t i = 0; i < file.size(); ++i) {
    std::string changed = file;
    // Swapping between '7' and '8' always changes the byte, whatever it was.
    changed[i] = changed[i] == '7' ? '8' : '7';
    CheckpointContents contents;
    Error error;
    const bool read = read_checkpoint(write("b", changed), contents, error);
    // Only the final byte is the last line feed; changing it leaves the last record as an
    // unfinished line, not a corrupted one.
    if (i + 1 < file.size()) {
      EXPECT_FALSE(read) << "byte " << i;
    } else {  // the last line feed gone: a line cut by a crash, run again
      EXPECT_TRUE(read && contents.cut_tail && contents.records.size() == 2);
    }
  }
  // Cuts start just after the header line, so the header stays whole and every prefix must read,
  // with or without a cut tail.
  for (std::size_t cut = file.find('\n') + 1; cut < file.size(); ++cut) {
    CheckpointContents contents;
    Error error;
    ASSERT_TRUE(read_checkpoint(write("c", file.substr(0, cut)), contents, error)) << cut << ": " << error.message;
    const bool at_line_end = file[cut - 1] == '\n';
    EXPECT_EQ(contents.cut_tail, !at_line_end) << cut;
    // The accepted part always ends at a line feed, even when the cut lands mid-line.
    EXPECT_EQ(file[contents.complete_bytes - 1], '\n');
  }
}

TEST(Checkpoint, RandomBytesAreReadWithoutACrash) {
  std::mt19937_64 random(38);
  const std::string file = sample_file();
  for (int trial = 0; trial < 500; ++trial) {
    // Even trials begin with a valid prefix, so the reader gets past the header into records; odd
    // trials are pure noise.
    std::string bytes = trial % 2 == 0 ? file.substr(0, random() % file.size()) : std::string();
    const std::size_t extra = random() % 200;
    // About one byte in four is a line feed, giving many short lines.
    for (std::size_t i = 0; i < extra; ++i) bytes += static_cast<char>(random() % 4 == 0 ? '\n' : random() % 256);
    CheckpointContents contents;
    Error error;
    if (!read_checkpoint(write("d", bytes), contents, error)) {
      EXPECT_FALSE(error.message.empty());
      continue;
    }
    // Read: what it accepted is whole lines, of shards of the job.
    ASSERT_LE(contents.complete_bytes, bytes.size());
    EXPECT_EQ(bytes[contents.complete_bytes - 1], '\n');
    // An accepted record must still name a shard of the header's job.
    for (const ShardRecord& r : contents.records) EXPECT_LT(r.shard, contents.shard_count);
  }
}

}  // namespace
}  // namespace imset::models
