// The counts over five variables kept in data/counts, as checkpoints: each
// is a checkpoint of a count the program plans today (the same header and
// shards), reads without a fault, and a seeded sample of its records is
// what running those shards again gives. A complete one is what the
// README publishes, checked there by the documentation tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "models/checkpoint.h"
#include "models/job.h"
#include "support.h"

namespace imset::models {
namespace {

using testing::make_job;
using testing::total;
using testing::trimmed;

// The count over five variables whose header the checkpoint has.
std::unique_ptr<Job> job_of(const CheckpointContents& contents) {
  for (const Rules rules : {Rules::structural, Rules::semigraphoid}) {
    for (const bool orbits : {false, true}) {
      // Planned only when the header names its kind: planning a
      // structural count takes seconds under the sanitizers.
      const std::string kind =
          std::string(rules == Rules::structural ? "count 5 structural " : "count 5 semigraphoid ") +
          (orbits ? "orbits " : "all ");
      if (!contents.key.starts_with(kind)) continue;
      auto job = std::make_unique<Job>(make_job(5, rules, orbits));
      if (job_key(*job) == contents.key) return job;
    }
  }
  return nullptr;
}

TEST(ShippedCounts, AreCheckpointsOfTheCountsAsPlannedAndTheirShardsRunAgainAlike) {
  const std::filesystem::path folder = IMSET_DATA_DIR "/counts";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".ckpt") continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    CheckpointContents contents;
    Error error;
    ASSERT_TRUE(read_checkpoint(entry.path().string(), contents, error)) << error.message;
    EXPECT_FALSE(contents.cut_tail);
    const auto job = job_of(contents);
    ASSERT_NE(job, nullptr) << "no count over five variables has the header " << contents.key;
    ASSERT_EQ(contents.shard_count, job->shard_count());
    ASSERT_EQ(contents.divisor, job->divisor());
    ASSERT_FALSE(contents.records.empty());
    // Small shards, so that the sample runs in seconds, but any of them.
    std::vector<const ShardRecord*> small;
    for (const ShardRecord& r : contents.records) {
      if (total(r.weighted) < (job->settings().up_to_renaming ? 20000U : 2000000U)) small.push_back(&r);
    }
    ASSERT_GT(small.size(), 100U);
    std::mt19937_64 random(53);
    std::shuffle(small.begin(), small.end(), random);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(trimmed(job->run_shard(small[i]->shard)), trimmed(small[i]->weighted)) << "shard " << small[i]->shard;
    }
  }
  EXPECT_GT(files, 0U);
}

}  // namespace
}  // namespace imset::models
