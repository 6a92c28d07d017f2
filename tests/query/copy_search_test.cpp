// The copy search (--copy-search): the known inequalities found at their
// depth and passing the referee, a search that finds nothing agreeing with
// every step tried by its own LP, and the over sets closed under the
// constraints.
#include <gtest/gtest.h>

#include "inequality/copy_lemma.h"
#include "support/copy_questions.h"

namespace {

using namespace imset;
using namespace imset::testing::copies;

TEST(CopySearch, FindsZhangYeungAtDepthOneAndDfzAtDepthTwo) {
  Answered zy;
  searched(zy, zhang_yeung, 1);
  expect_referee(zy, zhang_yeung_form(), true);
  ASSERT_EQ(zy.findings.copies.steps.size(), 1U);
  EXPECT_GE(zy.findings.search.strings, 1);
  EXPECT_GT(zy.findings.search.by_symmetry, 0);  // a and b trade places in it
  Answered two;
  searched(two, dfz, 2);
  expect_referee(two, dfz_form(), true);
  EXPECT_EQ(two.findings.copies.steps.size(), 2U);
  EXPECT_EQ(two.json().at("search").at("depth"), 2);
}

TEST(CopySearch, NoneAtDepthOneAgreesWithEveryStepTriedWithoutPruning) {
  Answered one;
  searched(one, dfz, 1);
  expect_referee(one, dfz_form(), false);
  const core::CopySearchFigures& f = one.findings.search;
  EXPECT_GT(f.by_counterexample, 0);
  // Every step of one variable over a set Z, each by its own LP: none
  // proves it, as the pruned search said.
  const trust::Form form = one.findings.asked;
  long steps = 0;
  for (ci::Mask z = 1; z < 15; ++z) {
    for (ci::Mask g = 1; g < 16; g <<= 1) {
      if ((z & g) != 0) continue;
      ++steps;
      const trust::CopyQuestion q{4, {{{g}, z}}};
      const inequality::CopyOutcome o = inequality::decide_with_copies(q, form, {}, std::nullopt, false);
      EXPECT_EQ(o.verdict, inequality::ShannonOutcome::Verdict::refuted) << z << " " << g;
    }
  }
  EXPECT_EQ(f.strings + f.by_symmetry + f.by_closure + f.by_counterexample, steps);
}

TEST(CopySearch, ConstraintsCloseTheOverSets) {
  // Under H(d|abc) = 0, the over set abc is not closed: it determines d.
  Answered closed;
  searched(closed, "I(a;b) <= I(a;b|c) + I(a;b|d) + I(c;d) given H(d|abc) = 0", 1);
  EXPECT_GT(closed.findings.search.by_closure, 0);
  EXPECT_FALSE(closed.findings.proved);
  EXPECT_EQ(closed.findings.search.by_closure, 1);
}

}  // namespace
