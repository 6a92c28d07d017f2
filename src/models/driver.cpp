/*
 * Records each finished shard in the checkpoint, adds its weighted counts to the running total and
 * reports progress, one shard after another in this process. The order inside finish_shard keeps
 * the total and the checkpoint in step.
 */
#include "models/driver.h"

#include <cmath>
#include <string>

namespace imset::models {

void Progress::shard_done(const Counts& weighted) {
  ++done_;
  // Dividing each weighted count by the divisor turns it into models, so the rate reported up to
  // renaming is in orbits.
  for (const std::uint64_t c : weighted) models_ += static_cast<double>(c) / static_cast<double>(divisor_);
  const auto now = std::chrono::steady_clock::now();
  if (!enabled_ || now - said_ < std::chrono::seconds(10)) return;
  said_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // The mean time per shard so far, spread over the shards left: 100 s for 20 of 200 shards gives
  // about 900 s.
  const double left = seconds / static_cast<double>(done_) * static_cast<double>(total_ - done_);
  (void)std::fprintf(stderr, "imset-models: %zu of %zu shards, %.3g models/s, about %.0f s left\n", done_, total_,
                     models_ / seconds, std::ceil(left));
}

bool finish_shard(std::size_t shard, const Counts& weighted, CheckpointWriter* writer, Progress& progress,
                  Counts& total, Error& error) {
  // The record is written before the counts are added, so a shard whose record fails is not in the
  // total either.
  if (writer != nullptr && !writer->append({shard, weighted}, error)) return false;
  add_counts(total, weighted);
  progress.shard_done(weighted);
  return true;
}

bool run_shards(const Job& job, const std::vector<std::size_t>& todo, CheckpointWriter* writer, Progress& progress,
                Counts& total, Error& error) {
  for (const std::size_t shard : todo) {
    // Stops at the first record that cannot be written; earlier shards stay counted and recorded.
    if (!finish_shard(shard, job.run_shard(shard), writer, progress, total, error)) return false;
  }
  return true;
}

}  // namespace imset::models
