// imset-models end to end: counts against the published numbers and
// against the program's own lists (a second road: one walk from the top
// and the canonical test per model, against shards and Burnside's sum),
// messages, and checkpoints: resumed, cut by a crash, corrupted, merged,
// overlapping and missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "../harness.h"

namespace {

using harness::FullOutcome;
using harness::Outcome;
using harness::quoted;
using harness::run_command;
using harness::run_command_with_stderr;

std::string models(const std::string& arguments) { return quoted(IMSET_MODELS) + " " + arguments; }

Outcome run(const std::string& arguments) { return run_command(models(arguments)); }

std::size_t lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string scratch(const std::string& name) {
  const auto path = harness::scratch_dir() / name;
  std::filesystem::remove(path);
  return path.string();
}

TEST(Count, PublishedNumbersAndTheListsAgree) {
  struct Case {
    std::string arguments;
    std::string count;
  };
  const Case cases[] = {{"2", "2"},
                        {"3 --rules semigraphoid", "22"},
                        {"4", "22108"},
                        {"4 --up-to-renaming", "1285"},
                        {"4 --rules semigraphoid", "26424"},
                        {"4 --rules semigraphoid --up-to-renaming", "1512"}};
  for (const Case& c : cases) {
    EXPECT_EQ(run("count " + c.arguments), (Outcome{c.count + "\n", 0})) << c.arguments;
    const Outcome listed = run("list " + c.arguments);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(std::to_string(lines(listed.out)), c.count) << c.arguments;
  }
}

TEST(Count, BySizeAddsUpAndJsonSaysTheSame) {
  const Outcome by_size = run("count 4 --rules semigraphoid --by-size");
  ASSERT_EQ(by_size.status, 0);
  std::uint64_t sum = 0;
  std::size_t at = 0;
  std::string last;
  for (std::size_t end; (end = by_size.out.find('\n', at)) != std::string::npos; at = end + 1) {
    last = by_size.out.substr(at, end - at);
    if (!last.starts_with("total")) sum += std::stoull(last.substr(last.find(' ') + 1));
  }
  EXPECT_EQ(last, "total 26424");
  EXPECT_EQ(sum, 26424U);
  // The empty model and the 24 single statements come first.
  EXPECT_TRUE(by_size.out.starts_with("0 1\n1 24\n")) << by_size.out;
  const auto json = nlohmann::json::parse(run("count 4 --rules semigraphoid --by-size --json").out);
  EXPECT_EQ(json["count"], 26424);
  std::uint64_t json_sum = 0;
  for (const auto& [size, n] : json["by_size"].items()) json_sum += n.get<std::uint64_t>();
  EXPECT_EQ(json_sum, 26424U);
}

TEST(List, ModelsInTheProjectsNotation) {
  // Two variables: the empty model and the one statement.
  EXPECT_EQ(run("list 2"), (Outcome{"\n0,1\n", 0}));
  EXPECT_EQ(run("list 2 --bits"), (Outcome{"0\n1\n", 0}));
  // Over three variables 0,1 and 0,2|1 imply 0,12, whose parts are 0,2
  // and 0,1|2 as well (contraction, then decomposition and weak union):
  // every model holding the first two holds all four.
  const Outcome holding = run("list 3 --containing '+0,1 0,2|1'");
  ASSERT_EQ(holding.status, 0);
  EXPECT_GE(lines(holding.out), 2U) << holding.out;
  for (std::size_t at = 0, end; (end = holding.out.find('\n', at)) != std::string::npos; at = end + 1) {
    // Built piece by piece: GCC 12 warns falsely on a literal + std::string at -O3.
    std::string line = " ";
    line += holding.out.substr(at, end - at);
    line += ' ';
    for (const char* s : {" 0,1|2 ", " 0,2|1 ", " 0,1 ", " 0,2 "}) EXPECT_NE(line.find(s), std::string::npos) << line;
  }
  EXPECT_EQ(run("count 3 --containing '+0,1 0,2|1'"), (Outcome{std::to_string(lines(holding.out)) + "\n", 0}));
  const Outcome some = run("list 4 --containing '0,1|23'");
  EXPECT_GT(lines(some.out), 1U);
  EXPECT_EQ(run("count 4 --containing '0,1|23'"), (Outcome{std::to_string(lines(some.out)) + "\n", 0}));
}

TEST(Messages, BadInputIsRefusedWithStatusTwo) {
  const FullOutcome bad_statement = run_command_with_stderr(models("count 4 --containing '+0,1|2 0,0'"));
  EXPECT_EQ(bad_statement.status, 2);
  EXPECT_TRUE(bad_statement.err.starts_with("imset-models: --containing:1:")) << bad_statement.err;
  EXPECT_EQ(run_command_with_stderr(models("count 4 --containing 0,5")).status, 2);
  EXPECT_EQ(run("count 6").status, 2);
  EXPECT_EQ(run("count").status, 2);
  const FullOutcome too_many = run_command_with_stderr(models("list 5"));
  EXPECT_EQ(too_many.status, 2);
  EXPECT_NE(too_many.err.find("--max-size"), std::string::npos) << too_many.err;
  EXPECT_EQ(run("count 4 --up-to-renaming --containing 0,1").status, 2);
  EXPECT_EQ(run("count 4 --shards 3/2 --checkpoint " + quoted(scratch("x"))).status, 2);
  EXPECT_EQ(run("count 4 --shards 1/2").status, 2);
  EXPECT_EQ(run("count 4 --rays /nonexistent").status, 2);
}

// The command line is read as imset-query reads its own: rules named by the
// request's reader, help and version written through the program's output.
TEST(Messages, OptionsAreReadAsImsetQueryReadsThem) {
  const FullOutcome rules = run_command_with_stderr(models("count 3 --rules semigraphoids"));
  EXPECT_EQ(rules.status, 2);
  EXPECT_EQ(rules.err,
            "imset-models: --rules: rules must be \"structural\" or \"semigraphoid\", not \"semigraphoids\"\n"
            "Try 'imset-models --help' for more information.\n");
  const Outcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("count"), std::string::npos) << help.out;
  EXPECT_EQ(run("--help >/dev/full").status, 1);
  EXPECT_EQ(run("--version >/dev/full").status, 1);
}

TEST(Checkpoint, ResumedAfterACrashGivesTheSameCount) {
  const std::string file = scratch("crash.ckpt");
  ASSERT_EQ(run("count 4 -q --checkpoint " + quoted(file)), (Outcome{"22108\n", 0}));
  const std::string whole = harness::read_file(file);
  // A second --checkpoint on the same file is refused: it would mix runs.
  EXPECT_EQ(run("count 4 --checkpoint " + quoted(file)).status, 2);
  // Resuming a finished count runs nothing and says the same.
  EXPECT_EQ(run("count 4 --resume " + quoted(file)), (Outcome{"22108\n", 0}));
  EXPECT_EQ(harness::read_file(file), whole);
  // A crash in the middle of a record: half the records and half a line.
  const std::size_t cut = whole.find('\n', whole.size() / 2) + 20;
  harness::write_file("crash.ckpt", whole.substr(0, cut));
  const FullOutcome resumed = run_command_with_stderr(models("count 4 --resume " + quoted(file)));
  EXPECT_EQ(resumed.out, "22108\n");
  EXPECT_EQ(resumed.status, 0);
  EXPECT_NE(resumed.err.find("cut short"), std::string::npos) << resumed.err;
  // The file is whole again: every shard once, no half line.
  const std::string again = harness::read_file(file);
  EXPECT_EQ(lines(again), lines(whole));
  EXPECT_TRUE(again.ends_with('\n'));
  EXPECT_EQ(run("merge " + quoted(file)), (Outcome{"22108\n", 0}));
}

TEST(Checkpoint, ACorruptedRecordIsRefusedWithItsLine) {
  const std::string file = scratch("corrupt.ckpt");
  ASSERT_EQ(run("count 4 --up-to-renaming -q --checkpoint " + quoted(file)).status, 0);
  std::string text = harness::read_file(file);
  // Line 3's count gets one more model.
  const std::size_t line3 = text.find('\n', text.find('\n') + 1) + 1;
  const std::size_t digit = text.find_first_of("0123456789", text.find(':', line3) + 1);
  text[digit] = text[digit] == '9' ? '8' : static_cast<char>(text[digit] + 1);
  harness::write_file("corrupt.ckpt", text);
  for (const std::string& command : {"count 4 --up-to-renaming --resume " + quoted(file), "merge " + quoted(file)}) {
    const FullOutcome refused = run_command_with_stderr(models(command));
    EXPECT_EQ(refused.status, 2) << command;
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find(file + ":3: corrupted record"), std::string::npos) << refused.err;
  }
  // Another job's checkpoint is refused too.
  EXPECT_EQ(run("count 4 --resume " + quoted(file)).status, 2);
}

TEST(Checkpoint, SlicesMergeAndOverlapsOrGapsAreRefused) {
  std::string slices;
  for (int i = 1; i <= 3; ++i) {
    const std::string file = scratch("slice" + std::to_string(i) + ".ckpt");
    const Outcome slice = run("count 4 --rules semigraphoid --up-to-renaming --shards " + std::to_string(i) +
                              "/3 --checkpoint " + quoted(file));
    EXPECT_EQ(slice.status, 0);
    EXPECT_TRUE(slice.out.starts_with("slice " + std::to_string(i) + "/3: ")) << slice.out;
    slices += ' ';
    slices += quoted(file);
  }
  EXPECT_EQ(run("merge" + slices), (Outcome{"1512\n", 0}));
  EXPECT_EQ(run("merge --json" + slices).out,
            "{\"count\":1512,\"variables\":4,\"rules\":\"semigraphoid\",\"up_to_renaming\":true}\n");
  const FullOutcome overlap = run_command_with_stderr(
      models("merge" + slices + " " + quoted((harness::scratch_dir() / "slice2.ckpt").string())));
  EXPECT_EQ(overlap.status, 2);
  EXPECT_NE(overlap.err.find("overlap"), std::string::npos) << overlap.err;
  const FullOutcome gap =
      run_command_with_stderr(models("merge " + quoted((harness::scratch_dir() / "slice1.ckpt").string())));
  EXPECT_EQ(gap.status, 2);
  EXPECT_NE(gap.err.find("in none of the files"), std::string::npos) << gap.err;
}

}  // namespace
