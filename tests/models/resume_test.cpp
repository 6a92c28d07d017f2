// A count over five variables killed part way (SIGKILL, as a lost node)
// and resumed from its checkpoint gives the count of a run left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../harness.h"

namespace {

using harness::quoted;
using harness::run_command;

TEST(Resume, AKilledRunResumedCountsAsARunLeftAlone) {
  const std::string count = quoted(IMSET_MODELS) + " count 5 -q --rules semigraphoid --max-size 7 --by-size";
  const auto file = (harness::scratch_dir() / "killed.ckpt").string();
  std::filesystem::remove(file);
  const auto alone = run_command(count);
  ASSERT_EQ(alone.status, 0);
  const auto killed = run_command("timeout -s KILL 2 " + count + " --checkpoint " + quoted(file));
  // timeout says 128 + 9 for a run it killed.
  ASSERT_EQ(killed.status, 137) << "the run ended before it was killed: " << killed.out;
  const std::string part = harness::read_file(file);
  const auto records = std::count(part.begin(), part.end(), '\n') - 1;
  EXPECT_GT(records, 0) << "killed before the first shard";
  EXPECT_EQ(run_command(count + " --resume " + quoted(file)), alone);
}

}  // namespace
