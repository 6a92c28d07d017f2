// imset-query's options as a newcomer meets them: what --help says it
// answers, a time limit that is no time, the witness of the LP engine's
// seed models, and the pictures of --svg (their content is checked against
// the answers in tests/python/test_picture.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"

namespace {

using Outcome = harness::FullOutcome;
using harness::quoted;

const std::string query_program = IMSET_QUERY;

Outcome query(const std::string& arguments) {
  return harness::run_command_with_stderr(quoted(query_program) + " " + arguments);
}

TEST(QueryOptions, HelpSaysWhatItAnswers) {
  const Outcome help = query("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, help.out.find('\n')),
            "Answers conditional-independence questions over 2 to 16 variables: does a");
}

TEST(QueryOptions, TimeLimitThatIsNoTimeIsRefusedInOneShortLine) {
  for (const std::string given : {"-1", "0", "abc", "-1e308"}) {
    EXPECT_EQ(query("--time-limit " + given + " -e '+0,1'"),
              (Outcome{"", 2,
                       "imset-query: --time-limit: give a positive number of seconds, not " + given +
                           "\nTry 'imset-query --help' for more information.\n"}))
        << given;
  }
  EXPECT_EQ(query("-q --time-limit 0.5 -e '+0,1'").status, 0);
}

// A symmetry asserted in the line or by --symmetric: used when the
// question has it (the proof written in orbit sums), refused with status 2
// at its column when it does not.
TEST(QueryOptions, AssertedSymmetryIsUsedOrRefusedAtItsPlace) {
  const Outcome held = query("-q --symmetric '012' -e 'H(01) + H(02) + H(12) >= 2 H(012)'");
  EXPECT_EQ(held.status, 0) << held.err;
  EXPECT_NE(held.out.find("{sum of the 3 images of I(0;1)}"), std::string::npos) << held.out;
  EXPECT_EQ(query("-q --symmetric '01' -e 'I(0;1) <= H(0)'"),
            (Outcome{"", 2,
                     "imset-query: -e 1 line 1: the question is not symmetric under exchanging 0 and 1 "
                     "(--symmetric)\n"}));
  EXPECT_EQ(query("-q -e 'I(0;1) <= H(0) symmetric: 01'"),
            (Outcome{"", 2, "imset-query: -e 1:1:16: the question is not symmetric under exchanging 0 and 1\n"}));
}

TEST(QueryOptions, SeedModelsAreNotCalledLinearProgramming) {
  const Outcome seeded = query("-q -e '+0,1|23456 -0,2'");
  EXPECT_EQ(seeded.status, 0);
  EXPECT_NE(seeded.out.find("\n  witness: a sum of seed models, found without a linear program and checked exactly\n"),
            std::string::npos)
      << seeded.out;
  // Answers that needed linear programs still count them, and none says "(0 LPs)".
  const Outcome solved = query("-q --engine lp -e '+0,1 -0,2' -e '+0,1|2 +1,3 -0,3' -e '+01,2 -0,12|3'");
  EXPECT_EQ(solved.status, 0);
  EXPECT_EQ(solved.out.find("(0 LPs)"), std::string::npos) << solved.out;
}

TEST(QueryOptions, SvgWritesOnePicturePerAnswerWithAWitness) {
  namespace fs = std::filesystem;
  const fs::path folder = harness::scratch_dir() / "pictures" / "new";
  fs::remove_all(folder.parent_path());
  const std::string queries = "--variables 'a b c' -e '+a,b -a,b|c' -e '+a,b +a,c|b -a,c' -e '+a,b -a,c'";
  const Outcome plain = query("-q " + queries);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(query("-q --svg " + quoted(folder.string()) + " " + queries), plain) << "the same answers";
  // The second query has no structural model, so no witness to draw.
  EXPECT_TRUE(fs::exists(folder / "query-1.svg"));
  EXPECT_FALSE(fs::exists(folder / "query-2.svg"));
  const std::string third = harness::read_file(folder / "query-3.svg");
  EXPECT_EQ(third.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0U);
  EXPECT_NE(third.find("<title>Witness model for -e 3: +a,b -a,c</title>"), std::string::npos) << third;
  EXPECT_EQ(third.substr(third.size() - 7), "</svg>\n");
}

TEST(QueryOptions, SvgFolderOrFileThatCannotBeWritten) {
  namespace fs = std::filesystem;
  EXPECT_EQ(query("-q --svg /dev/null/pictures -e '+0,1 -0,2'"),
            (Outcome{"", 2, "imset-query: cannot make the folder /dev/null/pictures for --svg: Not a directory\n"}));
  const fs::path folder = harness::scratch_dir() / "blocked";
  fs::remove_all(folder);
  fs::create_directories(folder / "query-1.svg");  // a folder where the file should go
  const Outcome blocked = query("-q --svg " + quoted(folder.string()) + " -e '+0,1 -0,2' -e '+0,1'");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err, "imset-query: cannot write " + (folder / "query-1.svg").string() + ": Is a directory\n");
  EXPECT_EQ(blocked.out.find("-e 2"), std::string::npos) << "no answer after the failed picture";
}

}  // namespace
