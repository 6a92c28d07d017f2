// imset-query with copies of variables, as users run it: the shipped
// example's recorded answers, a fault in the steps (status 2, its place),
// --copy-search in JSON re-checked by the tests' referee, and --time-limit
// stopping the search.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "harness.h"
#include "query/support/copy_referee.h"

namespace {

using Outcome = harness::FullOutcome;
using harness::quoted;
namespace referee = imset::testing;

Outcome query(const std::string& arguments) {
  return harness::run_command_with_stderr(quoted(IMSET_QUERY) + " " + arguments);
}

TEST(CopyProgram, ShippedCopiesGiveTheRecordedAnswers) {
  const Outcome got = harness::run_command_with_stderr("cd " + quoted(IMSET_DATA_DIR) + " && " + quoted(IMSET_QUERY) +
                                                       " example-copies.txt");
  EXPECT_EQ(got.out, harness::read_file(std::string(IMSET_GOLDEN_DIR) + "/copies-example.out"));
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err, "");
}

TEST(CopyProgram, AFaultInTheStepsIsNamedAtItsPlace) {
  const std::string file = harness::write_file(
      "copies.txt", "variables: a b c d\nI(a;b) <= I(a;b|c) with copy r of c over bc\nI(a;b) <= I(a;b|c)\n");
  const Outcome faulty = query(quoted(file));
  EXPECT_EQ(faulty, (Outcome{"", 2,
                             "imset-query: " + file +
                                 ":2:42: the over set meets the groups copied: c is in both\n"
                                 "imset-query: no query answered\n"}));
}

TEST(CopyProgram, TheSearchInJsonPassesTheReferee) {
  const std::string file = harness::write_file(
      "zy.txt", "variables: a b c d\nI(a;b) <= 2I(a;b|c) + I(a;b|d) + I(c;d) + I(a;c|b) + I(b;c|a)\n");
  const Outcome got = query("--json --copy-search 1 " + quoted(file));
  ASSERT_EQ(got.status, 0) << got.err;
  const nlohmann::json answer = nlohmann::json::parse(got.out);
  ASSERT_TRUE(answer.at("proved").get<bool>());
  const int m = static_cast<int>(answer.at("variables").size());
  referee::Form e = referee::zero_form(4);
  referee::add_i(e, 1, 2, 4, 2);
  referee::add_i(e, 1, 2, 8);
  referee::add_i(e, 4, 8, 0);
  referee::add_i(e, 1, 4, 2);
  referee::add_i(e, 2, 4, 1);
  referee::add_i(e, 1, 2, 0, -1);
  EXPECT_TRUE(referee::copy_proof_holds(answer.at("certificates")[0], referee::steps_of(answer, 4), m,
                                        referee::widened(e, m), {}));
  EXPECT_GE(answer.at("search").at("strings").get<long>(), 1);
  // Ingleton's inequality (false) searched to depth 3 takes minutes: the
  // time limit stops it as it stops any question.
  const std::string ingleton =
      harness::write_file("ingleton.txt", "variables: a b c d\nI(a;b) <= I(a;b|c) + I(a;b|d) + I(c;d)\n");
  const Outcome stopped = query("--copy-search 3 --time-limit 0.3 " + quoted(ingleton));
  EXPECT_EQ(stopped.status, 2);
  EXPECT_NE(stopped.err.find("no answer within the time limit"), std::string::npos) << stopped.err;
  // Out of range, the option is refused before any answer.
  EXPECT_EQ(query("--copy-search 9 " + quoted(file)).status, 2);
}

}  // namespace
