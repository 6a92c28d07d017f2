// The closure's numbering against ci::GroundSet, and the number of
// semigraphoids: 22 over three variables, 26,424 over four (label long).
// The closed sets are enumerated with Ganter's next-closure algorithm, one
// closure per candidate; each is checked, independently of the elementary
// rule, to be closed under the semigraphoid axioms on whole statements.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "ci/ground_set.h"
#include "rules/semigraphoid.h"

namespace {

using imset::ci::Mask;
using imset::ci::Statement;
using imset::rules::SemigraphoidClosure;
using Set = std::uint32_t;  // a set of elementary statements, by index

Set closure_of(SemigraphoidClosure& closure, Set given) {
  std::vector<Statement> premises;
  for (Set s = given; s != 0; s &= s - 1) premises.push_back(closure.elementary(std::countr_zero(s)));
  closure.close(premises);
  Set out = 0;
  for (std::size_t e = 0; e < closure.elementary_count(); ++e) {
    if (closure.derived(e)) out |= Set{1} << e;
  }
  return out;
}

// Whether every part of A ⊥ B | C is in `set`.
bool all_parts_in(const SemigraphoidClosure& closure, Set set, const Statement& s) {
  bool all = true;
  imset::ci::for_each_part(s, [&](Mask pair, Mask k) {
    const Mask a = pair & (0U - pair);
    all = all && (set >> closure.index(Statement{a, pair & ~a, k}) & 1U) != 0;
  });
  return all;
}

// Contraction on whole statements: A ⊥ B | C and A ⊥ D | BC give
// A ⊥ BD | C (symmetry, decomposition and weak union hold by reading a
// statement as all its parts).
bool closed_under_axioms(const SemigraphoidClosure& closure, Set set) {
  const int n = closure.n();
  for (Mask a = 1; a < (Mask{1} << n); ++a) {
    for (Mask b = 1; b < (Mask{1} << n); ++b) {
      for (Mask d = 1; d < (Mask{1} << n); ++d) {
        if ((a & b) != 0 || (a & d) != 0 || (b & d) != 0) continue;
        const Mask rest = ((Mask{1} << n) - 1) & ~(a | b | d);
        for (Mask c = rest;; c = (c - 1) & rest) {
          if (all_parts_in(closure, set, {a, b, c}) && all_parts_in(closure, set, {a, d, b | c}) &&
              !all_parts_in(closure, set, {a, b | d, c})) {
            return false;
          }
          if (c == 0) break;
        }
      }
    }
  }
  return true;
}

// The closed sets in lectic order: the next one after S is the closure of
// S's members below i, plus i, for the largest i that adds nothing below i.
long count_semigraphoids(int n) {
  SemigraphoidClosure closure(n);
  const int m = static_cast<int>(closure.elementary_count());
  Set s = closure_of(closure, 0);
  long count = 1;
  for (bool found = true; found;) {
    found = false;
    for (int i = m - 1; i >= 0 && !found; --i) {
      const Set bit = Set{1} << i;
      if ((s & bit) != 0) continue;
      const Set below = bit - 1;
      const Set next = closure_of(closure, (s & below) | bit);
      if ((next & below) == (s & below)) {
        EXPECT_TRUE(closed_under_axioms(closure, next)) << "closed set " << next;
        s = next;
        ++count;
        found = true;
      }
    }
  }
  return count;
}

#ifdef IMSET_RULES_LONG
TEST(SemigraphoidCount, FourVariables) { EXPECT_EQ(count_semigraphoids(4), 26424); }
#else
TEST(SemigraphoidCount, ThreeVariables) { EXPECT_EQ(count_semigraphoids(3), 22); }

// Every set of elementary statements over three variables: closed under
// the elementary rule exactly when closed under the axioms.
TEST(SemigraphoidCount, RuleAndAxiomsAgreeOverThreeVariables) {
  SemigraphoidClosure closure(3);
  int closed = 0;
  for (Set s = 0; s < (Set{1} << closure.elementary_count()); ++s) {
    const bool by_rule = closure_of(closure, s) == s;
    EXPECT_EQ(by_rule, closed_under_axioms(closure, s)) << "set " << s;
    closed += by_rule ? 1 : 0;
  }
  EXPECT_EQ(closed, 22);
}

TEST(SemigraphoidNumbering, SameAsTheGroundSet) {
  for (int n = 2; n <= 9; ++n) {
    const imset::ci::GroundSet ground(n);
    const SemigraphoidClosure closure(n);
    ASSERT_EQ(closure.elementary_count(), static_cast<std::size_t>(ground.elementary_count()));
    for (int e = 0; e < ground.elementary_count(); ++e) {
      ASSERT_EQ(closure.elementary(static_cast<std::size_t>(e)), ground.elementary(e)) << n << " " << e;
      ASSERT_EQ(closure.index(ground.elementary(e)), static_cast<std::size_t>(e));
    }
  }
}

TEST(SemigraphoidNumbering, SixteenVariablesAndNoMore) {
  const SemigraphoidClosure closure(16);
  EXPECT_EQ(closure.elementary_count(), std::size_t{120} << 14);
  const Statement last{Mask{1} << 14, Mask{1} << 15, (Mask{1} << 14) - 1};
  EXPECT_EQ(closure.index(last), closure.elementary_count() - 1);
  EXPECT_EQ(closure.elementary(closure.elementary_count() - 1), last);
  EXPECT_THROW(SemigraphoidClosure(17), std::invalid_argument);
  EXPECT_THROW(SemigraphoidClosure(1), std::invalid_argument);
}

// The Markov chain over 16 variables: each variable given its predecessor
// is independent of the earlier ones; what separates the two ends.
TEST(SemigraphoidClosure, SixteenVariableChain) {
  SemigraphoidClosure closure(16);
  std::vector<Statement> chain;
  for (int i = 2; i < 16; ++i) chain.push_back({(Mask{1} << (i - 1)) - 1, Mask{1} << i, Mask{1} << (i - 1)});
  closure.close(chain);
  const Mask first = 1;
  const Mask last = Mask{1} << 15;
  EXPECT_TRUE(closure.holds({first, last, Mask{1} << 7}));         // any one between separates them
  EXPECT_TRUE(closure.holds({first, last, (Mask{1} << 14) | 2}));  // and with more given
  EXPECT_FALSE(closure.holds({first, last, 0}));
  EXPECT_FALSE(closure.holds({first | 2, last, 0}));
  // Given a middle variable and one beyond it, the ends are still apart.
  EXPECT_TRUE(closure.holds({first, Mask{1} << 10, (Mask{1} << 5) | (Mask{1} << 12)}));
  EXPECT_LT(closure.derived_count(), closure.elementary_count());
}

// A closure forgets the one before it.
TEST(SemigraphoidClosure, CloseAgainStartsAfresh) {
  SemigraphoidClosure closure(4);
  const std::vector<Statement> chain{{1, 4, 2}, {3, 8, 4}};  // 0,2|1 and 01,3|2
  closure.close(chain);
  EXPECT_TRUE(closure.holds({1, 8, 6}));  // 0,3|12
  EXPECT_TRUE(closure.holds({1, 8, 2}));  // 0,3|1: the chain's d-separation
  const std::size_t first = closure.derived_count();
  closure.close(std::vector<Statement>{{1, 2, 0}});
  EXPECT_EQ(closure.derived_count(), 1U);
  EXPECT_FALSE(closure.holds({1, 8, 6}));
  closure.close(chain);
  EXPECT_EQ(closure.derived_count(), first);
}
#endif

}  // namespace
