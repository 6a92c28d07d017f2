// Elimination of the equality constraints before the LP, against the
// whole LP on seeded random constrained questions over 3 to 5 variables:
// the same verdict, and every proof and counterexample of either passing
// the tests' own referee (forms built here from the definitions).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "inequality/shannon.h"
#include "support/outcome_referee.h"

namespace {

using namespace imset;
namespace referee = imset::testing;

struct Drawn {
  referee::Form form;  // the referee's, over 2^n subsets
  trust::Form engine;  // the same numbers, for the engine
};

// A random I(X;Y|Z) or H(X|Z) times c, added to both.
void add_random_term(int n, int c, std::mt19937& random, Drawn& d) {
  const referee::RandomTerm t = referee::random_term(n, random);
  if (t.mutual) {
    referee::add_i(d.form, t.x, t.y, t.z, c);
  } else {
    referee::add_h(d.form, t.x, t.z, c);
  }
}

Drawn random_form(int n, int terms, std::mt19937& random) {
  Drawn d{referee::zero_form(n), {}};
  for (int t = 0; t < terms; ++t) add_random_term(n, static_cast<int>(random() % 5) - 2, random, d);
  d.engine = d.form;
  return d;
}

TEST(Elimination, AgreesWithTheWholeLpOnRandomConstrainedQuestions) {
  std::mt19937 random(32);
  int identities = 0;
  int eliminated = 0;
  int refuted = 0;
  for (int round = 0; round < 60; ++round) {
    const int n = 3 + round % 3;
    std::vector<referee::Constraint> constraints;
    std::vector<trust::Given> given;
    const int count = 1 + static_cast<int>(random() % 3);
    for (int c = 0; c < count; ++c) {
      const Drawn g = random_form(n, 1 + static_cast<int>(random() % 2), random);
      const bool equality = random() % 4 != 0;
      constraints.push_back({g.form, equality});
      given.push_back({g.engine, equality});
    }
    Drawn e = random_form(n, 3, random);
    if (round % 5 == 0) {  // a combination of the equalities: an identity
      e.form = referee::zero_form(n);
      for (std::size_t k = 0; k < constraints.size(); ++k) {
        if (!constraints[k].equality) continue;
        for (std::size_t s = 0; s < e.form.size(); ++s) e.form[s] += (k + 2) * constraints[k].form[s];
      }
      e.engine = e.form;
    }
    SCOPED_TRACE(round);
    inequality::ShannonSettings with;
    with.symmetry = false;
    inequality::ShannonSettings without = with;
    without.eliminate = false;
    const auto a = inequality::decide_shannon(n, e.engine, given, std::nullopt, with);
    const auto b = inequality::decide_shannon(n, e.engine, given, std::nullopt, without);
    ASSERT_EQ(a.verdict, b.verdict);
    ASSERT_NE(a.verdict, inequality::ShannonOutcome::Verdict::undecided);
    EXPECT_TRUE(referee::outcome_holds(a, n, e.form, constraints));
    EXPECT_TRUE(referee::outcome_holds(b, n, e.form, constraints));
    EXPECT_EQ(b.eliminated, 0U);
    identities += a.identity ? 1 : 0;
    eliminated += a.eliminated > 0 && !a.identity ? 1 : 0;
    refuted += a.verdict == inequality::ShannonOutcome::Verdict::refuted ? 1 : 0;
  }
  std::printf("%d identities, %d by the eliminated LP, %d refuted\n", identities, eliminated, refuted);
  // Each road was taken: identities without an LP, the eliminated LP
  // proving and refuting.
  EXPECT_GE(identities, 3);
  EXPECT_GE(eliminated, 10);
  EXPECT_GE(refuted, 5);
}

}  // namespace
