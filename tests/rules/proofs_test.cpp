// Every rule proof as a certificate, through the LP engine's checker; and
// semigraphoid implication against structural implication by the LP:
// what the rules derive is structurally implied, not always the converse.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "core/responder.h"
#include "core/rule_proofs.h"
#include "implication/engine.h"
#include "rules/semigraphoid.h"
#include "trust/check.h"

namespace {

using imset::ci::Mask;
using imset::ci::Statement;
using imset::rules::SemigraphoidClosure;

Mask bit(int i) { return Mask{1} << i; }

// A statement over n variables with each variable on a side, in C or out.
Statement random_statement(int n, std::mt19937& random) {
  for (;;) {
    Statement s;
    for (int i = 0; i < n; ++i) {
      switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0:
          s.a |= bit(i);
          break;
        case 1:
          s.b |= bit(i);
          break;
        case 2:
          s.c |= bit(i);
          break;
        default:
          break;
      }
    }
    if (s.a != 0 && s.b != 0) return imset::ci::make_statement(s.a, s.b, s.c);
  }
}

std::vector<Statement> random_premises(int n, int count, std::mt19937& random) {
  std::vector<Statement> premises;
  premises.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) premises.push_back(random_statement(n, random));
  return premises;
}

TEST(RuleProofs, EveryDerivedStatementsCertificateChecks) {
  std::mt19937 random(7);
  long checked = 0;
  long by_rules = 0;
  for (int n = 3; n <= 7; ++n) {
    SemigraphoidClosure closure(n);
    for (int round = 0; round < 20; ++round) {
      const std::vector<Statement> premises = random_premises(n, 2 + round % 4, random);
      closure.close(premises);
      for (std::size_t e = 0; e < closure.elementary_count(); ++e) {
        if (!closure.derived(e)) continue;
        const Statement t = closure.elementary(e);
        const imset::trust::Certificate c = imset::core::rule_certificate(closure, t);
        ASSERT_TRUE(imset::trust::check_certificate(n, c, premises, t)) << "n " << n << " round " << round;
        ++checked;
        by_rules += closure.given(e) ? 0 : 1;
      }
    }
  }
  EXPECT_GT(by_rules, 500);  // the cases are ones where the rules do work
  EXPECT_GT(checked, by_rules);
}

// A proof leaves out a premise part it used: the checker refuses it.
TEST(RuleProofs, ProofWithoutAPremisePartIsRefused) {
  SemigraphoidClosure closure(3);
  const std::vector<Statement> premises{{bit(0), bit(1), 0}, {bit(0), bit(2), bit(1)}};
  closure.close(premises);
  const Statement target{bit(0), bit(2), 0};
  imset::trust::Certificate c = imset::core::rule_certificate(closure, target);
  ASSERT_TRUE(imset::trust::check_certificate(3, c, premises, target));
  ASSERT_FALSE(c.y.empty());
  c.y.pop_back();
  EXPECT_FALSE(imset::trust::check_certificate(3, c, premises, target));
}

TEST(SemigraphoidAgainstStructural, DerivedIsStructurallyImplied) {
  std::mt19937 random(11);
  long derived = 0;
  long only_structural = 0;
  long lps = 0;
  for (int n = 3; n <= 5; ++n) {
    SemigraphoidClosure closure(n);
    imset::implication::Engine engine(n);
    for (int round = 0; round < 12; ++round) {
      const std::vector<Statement> premises = random_premises(n, 2 + round % 3, random);
      closure.close(premises);
      const imset::implication::Closure structural = engine.closure(premises);
      ASSERT_FALSE(structural.timed_out);
      lps += structural.lps;
      for (std::size_t e = 0; e < closure.elementary_count(); ++e) {
        if (closure.derived(e)) {
          EXPECT_TRUE(structural.implied(static_cast<int>(e))) << "n " << n << " round " << round << " e " << e;
          ++derived;
        }
        only_structural += structural.implied(static_cast<int>(e)) && !closure.derived(e) ? 1 : 0;
      }
    }
  }
  EXPECT_GT(derived, 100);
  std::printf("%ld derived by the rules, %ld more implied structurally, %ld LPs\n", derived, only_structural, lps);
}

// From four variables on the rules are weaker: 0,1|23, 2,3|0, 2,3|1 and
// 0,1 imply 2,3 structurally (u(0,1|23) + u(2,3|0) + u(2,3|1) + u(0,1) =
// u(2,3) + u(0,1|2) + u(0,1|3) + u(2,3|01)), but the set they close to is
// a semigraphoid without it.
TEST(SemigraphoidAgainstStructural, WeakerFromFourVariables) {
  const std::vector<Statement> premises{
      {bit(0), bit(1), bit(2) | bit(3)}, {bit(2), bit(3), bit(0)}, {bit(2), bit(3), bit(1)}, {bit(0), bit(1), 0}};
  const Statement target{bit(2), bit(3), 0};
  SemigraphoidClosure closure(4);
  closure.close(premises);
  EXPECT_FALSE(closure.holds(target));
  imset::implication::Engine engine(4);
  const imset::implication::Structural structural = engine.implies(premises, target);
  EXPECT_EQ(structural.verdict, imset::implication::Verdict::implied);
}

// Through the core, as imset-query and the Python module ask.
TEST(SemigraphoidAnswers, ForcedImpliedAndCertified) {
  imset::core::AnswerSettings settings;
  settings.rules = imset::core::Rules::semigraphoid;
  settings.implied = true;
  settings.certify = true;
  imset::core::Responder responder(settings, [](imset::Error&) { return nullptr; });
  imset::language::Query query;
  query.premises = {{bit(0), bit(1), 0}, {bit(0), bit(2), bit(1)}};
  query.fails = {{bit(0), bit(2), 0}, {bit(0), bit(3), 0}};
  imset::core::Findings findings;
  imset::Error refusal;
  ASSERT_TRUE(responder.answer(query, imset::ci::Variables::digits(4), findings, refusal)) << refusal.message;
  EXPECT_EQ(findings.rules, imset::core::Rules::semigraphoid);
  EXPECT_FALSE(findings.semigraphoid);
  EXPECT_FALSE(findings.structural);
  EXPECT_EQ(findings.forced, (std::vector<std::size_t>{0}));
  // 0,1 and 0,2|1 close to 0,12: its four parts.
  EXPECT_EQ(findings.implied.size(), 4U);
  // The forced part 0,2 and the derived 0,1|2; the given ones need none.
  ASSERT_EQ(findings.certificates.size(), 2U);
  bool implied = false;
  query.fails = {{bit(0), bit(3), 0}};
  ASSERT_TRUE(responder.implies(query, imset::ci::Variables::digits(4), implied, refusal));
  EXPECT_FALSE(implied);
}

}  // namespace

namespace {

// The LP engine's answers with the rules first against the LP alone: the
// same fates, the same verdicts, on random queries over six variables.
TEST(RulesFirst, SameAnswersAsTheLpAlone) {
  std::mt19937 random(5);
  imset::core::LpAnswerer with_rules;
  imset::core::LpAnswerer lp_alone;
  long by_rules = 0;
  for (int round = 0; round < 30; ++round) {
    imset::language::Query query;
    query.premises = random_premises(6, 2 + round % 3, random);
    query.fails = random_premises(6, 1 + round % 2, random);
    for (const bool implied : {false, true}) {
      imset::core::LpAnswer fast;
      imset::core::LpAnswer plain;
      imset::Error refusal;
      ASSERT_TRUE(with_rules.answer(query, 6, {implied, false, std::nullopt, true}, fast, refusal)) << refusal.message;
      ASSERT_TRUE(lp_alone.answer(query, 6, {implied, false, std::nullopt, false}, plain, refusal)) << refusal.message;
      ASSERT_FALSE(fast.timed_out || plain.timed_out);
      EXPECT_EQ(fast.verdict, plain.verdict) << "round " << round;
      EXPECT_EQ(fast.forced, plain.forced) << "round " << round;
      EXPECT_EQ(fast.implied, plain.implied) << "round " << round;
      EXPECT_EQ(plain.by_rules, 0);
      by_rules += fast.by_rules;
    }
  }
  EXPECT_GT(by_rules, 50);
}

}  // namespace
