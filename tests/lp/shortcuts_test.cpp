// The engine's ways past the LP over every row, each against a plain one:
// generated rows against the LP with every row, models lifted from a
// marginal against the products they must have, the linear equations
// along a graph and its active trails against d-separation, and closures
// past eight variables against d-separation computed from the graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "../support/dag.h"
#include "implication/engine.h"
#include "implication/lp_rows.h"
#include "rules/semigraphoid.h"
#include "seeds/linear.h"
#include "seeds/marginal.h"
#include "statements.h"

namespace imset::implication {
using namespace imset::lp;
using namespace imset::trust;
using namespace imset::seeds;
namespace {

using ci::Mask;
using ci::Statement;
using testing::bit;
using testing::st;

// A statement with both sides and the condition drawn at random, sides of
// up to two variables so that premises are often not elementary.
Statement random_statement(int n, std::mt19937& random) {
  for (;;) {
    Mask a = 0;
    Mask b = 0;
    Mask c = 0;
    for (int i = 0; i < n; ++i) {
      const auto r = random() % 8;  // a, b or c one time in eight each
      if (r == 0) a |= bit(i);
      if (r == 1) b |= bit(i);
      if (r == 2) c |= bit(i);
    }
    if (a != 0 && b != 0 && std::popcount(a) <= 2 && std::popcount(b) <= 2) return ci::make_statement(a, b, c);
  }
}

TEST(GeneratedRows, ChainPartsSumToTheStatement) {
  const ci::GroundSet ground(6);
  const Statement s = st(bit(0) | bit(3), bit(1) | bit(4) | bit(5), bit(2));
  std::vector<long> sum(64, 0);
  std::vector<long> whole(64, 0);
  const std::vector<int> parts = LpRows::chain_parts(ground, s);
  EXPECT_EQ(parts.size(), 6U);
  for (int e : parts) ci::add_imset(sum, ground.elementary(e), 1L);
  ci::add_imset(whole, s, 1L);
  EXPECT_EQ(sum, whole);
}

// Random questions over 6 to 8 variables, closures and single "-"
// statements: the same fates and verdicts by both LPs, each answer
// checked by the engine's checker on its way out.
TEST(GeneratedRows, SameAnswersAsEveryRow) {
  std::mt19937 random(8);
  long lps = 0;
  for (int n = 6; n <= 8; ++n) {
    Engine every(n);
    Engine generated(n);
    every.use_generated_rows(false);
    generated.use_generated_rows(true);
    for (int q = 0; q < 10; ++q) {
      std::vector<Statement> premises(6);
      for (Statement& p : premises) p = random_statement(n, random);
      const Statement failing = random_statement(n, random);
      const Structural x = every.implies(premises, failing);
      const Structural y = generated.implies(premises, failing);
      ASSERT_NE(x.verdict, Verdict::undecided);
      EXPECT_EQ(x.verdict, y.verdict) << "n " << n << " query " << q;
      if (n > 6) continue;  // closures of 7 and 8 take an LP per statement proved
      const Closure cx = every.closure(premises);
      const Closure cy = generated.closure(premises);
      for (std::size_t e = 0; e < cx.fate.size(); ++e) {
        ASSERT_NE(cx.fate[e], Closure::Fate::undecided);
        EXPECT_EQ(cx.implied(static_cast<int>(e)), cy.implied(static_cast<int>(e))) << "n " << n << " row " << e;
      }
    }
    lps += generated.stats().lps;
    EXPECT_LT(generated.stats().most_rows, every.ground().elementary_count()) << n;
  }
  EXPECT_GT(lps, 10);
}

// A graph's input list with its variables renamed at random, so that
// it is no input list in the variables' order and the linear equations
// are not tried: the statements it does not d-separate, over 8 and 9
// variables, refuted with the marginals (and generated rows) as by the LP
// over all N with every row, and some by lifted models.
TEST(Marginals, SameVerdictsAsTheWholeLp) {
  std::mt19937 random(9);
  long lifted_models = 0;
  for (int n = 8; n <= 9; ++n) {
    Engine plain(n);
    Engine quick(n);
    plain.use_generated_rows(false);
    plain.use_structured_seeds(false);
    for (int graph = 0; graph < 3; ++graph) {
      const testing::Dag parents = testing::random_dag(n, 3, random);
      std::vector<int> name(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) name[static_cast<std::size_t>(i)] = i;
      std::shuffle(name.begin(), name.end(), random);
      const auto renamed = [&](Mask m) {
        Mask out = 0;
        for (; m != 0; m &= m - 1) out |= bit(name[static_cast<std::size_t>(std::countr_zero(m))]);
        return out;
      };
      std::vector<Statement> premises;
      for (const Statement& s : testing::input_list(parents)) {
        premises.push_back(ci::make_statement(renamed(s.a), renamed(s.b), renamed(s.c)));
      }
      for (int q = 0; q < 4; ++q) {
        const int a = static_cast<int>(random() % static_cast<unsigned>(n - 1));
        const int b = a + 1 + static_cast<int>(random() % static_cast<unsigned>(n - 1 - a));
        const Mask k = static_cast<Mask>(random()) & ((bit(n) - 1) & ~bit(a) & ~bit(b));
        if (testing::d_separated(parents, a, b, k)) continue;
        const Statement failing = st(renamed(bit(a)), renamed(bit(b)), renamed(k));
        const Structural x = plain.implies(premises, failing);
        const Structural y = quick.implies(premises, failing);
        EXPECT_EQ(x.verdict, Verdict::not_implied) << "n " << n << " graph " << graph;
        EXPECT_EQ(y.verdict, Verdict::not_implied) << "n " << n << " graph " << graph;
      }
    }
    lifted_models += quick.stats().models_marginal;
  }
  EXPECT_GT(lifted_models, 0);
}

// Studený's four statements imply c,d over any ground set: the proof has to
// come from the LP (no rule derives it), through premise rows that are
// whole statements.
TEST(GeneratedRows, ProvesStudenysImplicationPastTwelveVariables) {
  Engine engine(13);
  const std::vector<Statement> premises{st(bit(0), bit(1), bit(2) | bit(3)), st(bit(2), bit(3), bit(0)),
                                        st(bit(2), bit(3), bit(1)), st(bit(0), bit(1))};
  const Structural answer = engine.implies(premises, st(bit(2), bit(3)));
  ASSERT_EQ(answer.verdict, Verdict::implied);
  ASSERT_EQ(answer.certificates.size(), 1U);
  EXPECT_TRUE(check_certificate(13, answer.certificates[0][0], premises, st(bit(2), bit(3))));
}

// Products of a lifted function: those of the function on V with the
// statement cut to V, or 0 when a or b lies outside V.
TEST(Marginals, LiftKeepsProductsAndSupermodularity) {
  std::mt19937 random(5);
  const int n = 7;
  const Mask v = bit(1) | bit(2) | bit(4) | bit(6);
  const ci::GroundSet ground(n);
  for (int draw = 0; draw < 5; ++draw) {
    // A sum of up-set indicators [T ⊆ S] over V: supermodular there.
    Values on_v(16);
    for (int t = 0; t < 3; ++t) {
      const Mask up = static_cast<Mask>(random() % 16) | (Mask{3} << (random() % 3));
      for (Mask s = 0; s < 16; ++s) on_v[s] += (s & up) == up ? 1 : 0;
    }
    const Values m = lifted(on_v, v, n);
    EXPECT_TRUE(check_model(n, m, {}, {}));
    for (int e = 0; e < ground.elementary_count(); ++e) {
      const Statement& u = ground.elementary(e);
      const bool inside = ((u.a | u.b) & ~v) == 0;
      const Integer expected = inside ? product(on_v, on_marginal({u.a, u.b, u.c & v}, v)) : Integer(0);
      ASSERT_EQ(product(m, u), expected) << e;
    }
  }
}

TEST(Marginals, SetTakesTheConditionsOfPremisesMeetingIt) {
  // The chain 0 → 1 → 2 → 3: 0,2|1 and 01,3|2.
  const std::vector<Statement> chain{st(bit(0), bit(2), bit(1)), st(bit(0) | bit(1), bit(3), bit(2))};
  EXPECT_EQ(marginal_set(chain, st(bit(0), bit(3))), bit(0) | bit(1) | bit(2) | bit(3));
  EXPECT_EQ(marginal_set(chain, st(bit(0), bit(1))), bit(0) | bit(1));
  // On V = {0, 2, 3}, renumbered 0, 1, 2: 0,2 and 0,3|2.
  EXPECT_EQ(premises_on_marginal(chain, bit(0) | bit(3) | bit(2)),
            (std::vector<Statement>{st(bit(0), bit(1)), st(bit(0), bit(2), bit(1))}));
}

TEST(LinearSeeds, ReadsOnlyInputLists) {
  const testing::Dag parents{0, bit(0), bit(1), bit(0) | bit(2)};
  const auto read = input_list_parents(4, testing::input_list(parents));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((*read)[2], bit(1));
  EXPECT_EQ((*read)[3], bit(0) | bit(2));
  // 2 is in the condition of the statement of its highest variable.
  EXPECT_FALSE(input_list_parents(3, std::vector<Statement>{st(bit(0), bit(1), bit(2))}).has_value());
  // Two statements for variable 2.
  EXPECT_FALSE(input_list_parents(3, std::vector<Statement>{st(bit(0), bit(2)), st(bit(1), bit(2))}).has_value());
}

// Supermodular, zero on every d-separation (so on the input list), and
// positive on most statements the graph does not d-separate.
TEST(LinearSeeds, ZeroOnEveryDSeparation) {
  std::mt19937 random(3);
  for (int n = 5; n <= 8; ++n) {
    const ci::GroundSet ground(n);
    for (int graph = 0; graph < 4; ++graph) {
      const testing::Dag parents = testing::random_dag(n, 3, random);
      const auto read = input_list_parents(n, testing::input_list(parents));
      ASSERT_TRUE(read.has_value());
      const Values m = linear_seed_model(n, *read, 64, 1);
      EXPECT_TRUE(check_model(n, m, testing::input_list(parents), {}));
      int connected = 0;
      int refuted = 0;
      for (int e = 0; e < ground.elementary_count(); ++e) {
        const Statement& u = ground.elementary(e);
        if (testing::d_separated(parents, std::countr_zero(u.a), std::countr_zero(u.b), u.c)) {
          ASSERT_EQ(product(m, u), 0) << "n " << n << " graph " << graph << " row " << e;
        } else {
          ++connected;
          refuted += product(m, u) > 0 ? 1 : 0;
        }
      }
      EXPECT_GT(refuted, connected / 2) << "n " << n << " graph " << graph;
    }
  }
}

// An active trail exactly when the reference says a and b are not
// d-separated, and the draw made along it positive on the statement: the
// trail search and the linear equations against d-separation by the moral
// graph.
TEST(ActiveTrails, ExactlyWhereNotDSeparatedAndTheirDrawsRefute) {
  std::mt19937 random(21);
  for (int n = 4; n <= 8; ++n) {
    const ci::GroundSet ground(n);
    for (int graph = 0; graph < 5; ++graph) {
      const testing::Dag parents = testing::random_dag(n, 3, random);
      const std::vector<Statement> premises = testing::input_list(parents);
      for (int e = 0; e < ground.elementary_count(); ++e) {
        const Statement& u = ground.elementary(e);
        const bool separated = testing::d_separated(parents, std::countr_zero(u.a), std::countr_zero(u.b), u.c);
        const std::optional<Values> drawn = path_model(parents, u, 7);
        ASSERT_EQ(drawn.has_value(), !separated) << "n " << n << " graph " << graph << " row " << e;
        if (drawn) {
          ASSERT_TRUE(check_model(n, *drawn, premises, std::vector<Statement>{u}))
              << "n " << n << " graph " << graph << " row " << e;
        }
      }
    }
  }
}

// Past eight variables, with the rules' derivations proved before: every
// other statement refuted, and exactly the ones the graph does not
// d-separate.
TEST(LargeClosures, GraphClosureIsDSeparation) {
  std::mt19937 random(12);
  for (int n = 9; n <= 10; ++n) {
    Engine engine(n);
    rules::SemigraphoidClosure rules(n);
    for (int graph = 0; graph < 2; ++graph) {
      const testing::Dag parents = testing::random_dag(n, 3, random);
      const std::vector<Statement> premises = testing::input_list(parents);
      rules.close(premises);
      std::vector<char> derived(rules.elementary_count());
      for (std::size_t e = 0; e < derived.size(); ++e) derived[e] = rules.derived(e) && !rules.given(e) ? 1 : 0;
      const Closure closure = engine.closure(premises, std::nullopt, derived);
      for (int e = 0; e < engine.ground().elementary_count(); ++e) {
        const Statement& u = engine.ground().elementary(e);
        const bool separated = testing::d_separated(parents, std::countr_zero(u.a), std::countr_zero(u.b), u.c);
        ASSERT_EQ(closure.implied(e), separated) << "n " << n << " graph " << graph << " row " << e;
        if (!separated) {
          EXPECT_TRUE(check_model(n, *closure.witness(e), premises, std::vector<Statement>{u}));
        }
      }
    }
  }
}

}  // namespace
}  // namespace imset::implication
