// The whole Shannon LP started from CLP's optimal basis against GLPK's
// column generation alone, on seeded random questions over eight
// variables built to need many forms: the same verdict, each answer
// passing the tests' own referee, the proved ones, the refuted ones (an
// Ingleton expression hidden among Shannon-type terms) and constrained
// ones (an inequality and an equality among the columns) each drawn.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "inequality/shannon.h"
#include "inequality/shannon_lp.h"
#include "lp/clp_problem.h"
#include "support/outcome_referee.h"

namespace {

using namespace imset;
namespace referee = imset::testing;

// Below where the engine starts from CLP's basis, so that GLPK alone is quick.
constexpr int n = 8;

// c·I(i;j|K) for distinct variables i, j and a random K of the others,
// with i or j outside {0, 1, 2, 3} when `apart`.
void add_random_form(referee::Form& f, bool apart, std::mt19937& random) {
  unsigned i = 0;
  unsigned j = 0;
  while (i == j || (apart && i < 4 && j < 4)) {
    i = random() % n;
    j = random() % n;
  }
  unsigned k = 0;
  for (unsigned v = 0; v < n; ++v) {
    if (v != i && v != j && random() % 2 == 0) k |= 1U << v;
  }
  referee::add_i(f, 1U << i, 1U << j, k, 1 + static_cast<int>(random() % 3));
}

// Shannon-type: a sum of `terms` forms. Not: Ingleton's expression over 0
// to 3 plus forms that vanish wherever 4 to 7 carry nothing. Of few forms,
// CLP's optimal basis holds many rows' own logicals; of many, nearly none.
referee::Form random_question(bool ingleton, int terms, std::mt19937& random) {
  referee::Form f = referee::zero_form(n);
  if (ingleton) {
    referee::add_i(f, 1, 2, 4);
    referee::add_i(f, 1, 2, 8);
    referee::add_i(f, 4, 8, 0);
    referee::add_i(f, 1, 2, 0, -1);
  }
  for (int t = 0; t < terms; ++t) add_random_form(f, ingleton, random);
  return f;
}

TEST(WholeLp, DualSimplexStartAgreesWithColumnGeneration) {
  std::mt19937 random(1212);
  int proved = 0;
  int refuted = 0;
  for (int round = 0; round < 9; ++round) {
    SCOPED_TRACE(round);
    const referee::Form e = random_question(round % 3 == 1, round % 2 == 0 ? 8 : 60, random);
    std::vector<referee::Constraint> constraints;
    std::vector<trust::Given> given;
    if (round % 3 == 2) {
      for (const bool equality : {false, true}) {
        referee::Form g = referee::zero_form(n);
        add_random_form(g, false, random);
        if (equality) referee::add_i(g, 1U << 5, 1U << 6, 0, -1);
        constraints.push_back({g, equality});
        given.push_back({g, equality});
      }
    }
    const auto started = inequality::decide_by_whole_lp(n, e, given, std::nullopt, {false, true, n});
    const auto alone = inequality::decide_by_whole_lp(n, e, given, std::nullopt, {false, false, n});
    EXPECT_EQ(started.dual_simplex, lp::ClpProblem::available());
    EXPECT_FALSE(alone.dual_simplex);
    ASSERT_EQ(started.verdict, alone.verdict);
    EXPECT_TRUE(referee::outcome_holds(started, n, e, constraints));
    EXPECT_TRUE(referee::outcome_holds(alone, n, e, constraints));
    proved += started.verdict == inequality::ShannonOutcome::Verdict::proved ? 1 : 0;
    refuted += started.verdict == inequality::ShannonOutcome::Verdict::refuted ? 1 : 0;
  }
  EXPECT_GE(proved, 3);
  EXPECT_GE(refuted, 3);
}

}  // namespace

// GLPK takes CLP's basis as it is: from it, the optimum is confirmed in a
// handful of pivots where GLPK alone makes thousands. A basis handed over
// wrong (a row or column misplaced, a status lost) costs those pivots back.
TEST(WholeLp, GlpkConfirmsClpsBasisWithFewPivots) {
  if (!lp::ClpProblem::available()) GTEST_SKIP() << "built without CLP";
  std::mt19937 random(1213);
  std::vector<ci::Mask> subsets;
  for (ci::Mask s = 1; s < (ci::Mask{1} << n); ++s) subsets.push_back(s);
  for (const auto& [ingleton, terms] : {std::pair{false, 8}, {false, 60}, {true, 60}}) {
    SCOPED_TRACE(terms);
    const referee::Form e = random_question(ingleton, terms, random);
    inequality::ShannonLp started(n, e, {}, subsets);
    inequality::ShannonLp alone(n, e, {}, subsets);
    ASSERT_TRUE(started.solve_from_dual_simplex(std::nullopt));
    ASSERT_TRUE(alone.solve(std::nullopt));
    EXPECT_NEAR(started.problem().objective_value(), alone.problem().objective_value(), 1e-7);
    EXPECT_LE(started.problem().pivots(), 10);

    EXPECT_GE(alone.problem().pivots(), 200);
  }
}
