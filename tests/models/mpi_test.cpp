// imset-models under mpirun: the same counts with 1, 2 and 4 ranks as in
// one process without MPI, every shard recorded once by rank 0, and a
// checkpoint cut short resumed under mpirun. Open MPI runs as root only
// when told, and four ranks on two cores only oversubscribed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../harness.h"

namespace {

using harness::Outcome;
using harness::quoted;
using harness::run_command;

std::string plain(const std::string& arguments) { return quoted(IMSET_MODELS) + " " + arguments; }

std::string under_mpi(int ranks, const std::string& arguments) {
  return quoted(IMSET_MPIEXEC) + " --allow-run-as-root --oversubscribe -np " + std::to_string(ranks) + " " +
         plain(arguments);
}

std::size_t lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Mpi, CountsAreTheSameWithOneTwoAndFourRanks) {
  for (const std::string arguments :
       {"count 4 -q --by-size", "count 4 -q --rules semigraphoid --up-to-renaming --json"}) {
    const Outcome alone = run_command(plain(arguments));
    ASSERT_EQ(alone.status, 0);
    for (const int ranks : {1, 2, 4}) {
      EXPECT_EQ(run_command(under_mpi(ranks, arguments)), alone) << ranks << " ranks: " << arguments;
    }
  }
}

TEST(Mpi, RankZeroRecordsEveryShardOnceAndAResumeFinishesACutCheckpoint) {
  const auto file = (harness::scratch_dir() / "mpi.ckpt").string();
  std::filesystem::remove(file);
  ASSERT_EQ(run_command(under_mpi(3, "count 4 -q --checkpoint " + quoted(file))), (Outcome{"22108\n", 0}));
  const std::string whole = harness::read_file(file);
  // The header and one line per shard, each shard once (merge refuses repeats).
  EXPECT_EQ(run_command(plain("merge " + quoted(file))), (Outcome{"22108\n", 0}));
  const std::size_t cut = whole.find('\n', whole.size() / 3) + 7;
  harness::write_file("mpi.ckpt", whole.substr(0, cut));
  EXPECT_EQ(run_command(under_mpi(2, "count 4 -q --resume " + quoted(file))), (Outcome{"22108\n", 0}));
  EXPECT_EQ(lines(harness::read_file(file)), lines(whole));
}

TEST(Mpi, SlicesRunUnderMpiMergeToTheCount) {
  std::string files;
  for (int i = 1; i <= 2; ++i) {
    const auto file = (harness::scratch_dir() / ("mpi-slice" + std::to_string(i))).string();
    std::filesystem::remove(file);
    EXPECT_EQ(run_command(under_mpi(2, "count 4 -q --rules semigraphoid --shards " + std::to_string(i) +
                                           "/2 --checkpoint " + quoted(file)))
                  .status,
              0);
    files += ' ';
    files += quoted(file);
  }
  EXPECT_EQ(run_command(plain("merge" + files)), (Outcome{"26424\n", 0}));
}

}  // namespace
