// Information inequalities: the syntax and its faults, the classic
// results by name in both directions, every proof and counterexample
// re-checked by the tests' own referee, and the trust base refusing
// broken ones.
#include <gtest/gtest.h>

#include "core/inequality_answer.h"
#include "language/inequality.h"
#include "language/statement.h"
#include "support/referee.h"
#include "trust/check.h"
#include "writers/inequality_report.h"

namespace {

using namespace imset;
namespace referee = imset::testing;
using referee::add_h;
using referee::add_i;
using referee::Constraint;
using referee::Form;

// An empty declaration returns a default ci::Variables, which answer() treats as undeclared and
// replaces by digit names; otherwise the names are parsed, and a parse fault fails the test but
// still returns whatever was filled in.
ci::Variables names(const std::string& declared) {
  if (declared.empty()) return ci::Variables();
  ci::Variables variables;
  Error error;
  EXPECT_TRUE(language::parse_variables(declared, variables, error)) << error.message;
  return variables;
}

// Keeps the written report as dumped text and parses it again on each json() call, so every caller
// gets its own document to read or alter.
struct Answered {
  std::string json_text;  // (a json member's destructor may throw, clang-tidy says)
  nlohmann::json json() const { return nlohmann::json::parse(json_text); }
  core::InequalityFindings findings;
  // The number of variables counted from the parsed inequality and the declared names, used for
  // the answer and the referee checks.
  int n = 0;
};

// Filled in place: an answer is not copied or moved.
void answer(Answered& out, const std::string& line, const std::string& declared = "") {
  const ci::Variables variables = names(declared);
  language::Inequality inequality;
  Error error;
  EXPECT_TRUE(language::parse_inequality(line, variables, inequality, error)) << error.message;
  out.n = language::variable_count(inequality, variables);
  // Declared names are shown as given; without them the report names the variables by digits 0 to
  // n − 1.
  const ci::Variables shown = variables.declared() ? variables : ci::Variables::digits(out.n);
  EXPECT_TRUE(core::answer_inequality(inequality, out.n, std::nullopt, true, out.findings, error)) << error.message;
  out.json_text = writers::json_inequality("t", 1, inequality, shown, out.findings, {}).dump();
}

// The answer must agree with `shannon`, and its proofs or counterexample
// must pass the referee for the form E and constraints built here.
void expect_answer(const std::string& line, const std::string& declared, bool shannon, const Form& e,
                   const std::vector<Constraint>& constraints, bool equality = false) {
  SCOPED_TRACE(line);
  Answered a;
  answer(a, line, declared);
  const nlohmann::json json = a.json();
  ASSERT_EQ(json.at("shannon").get<bool>(), shannon);
  EXPECT_EQ(json.at("variables").size(), static_cast<std::size_t>(a.n));
  // An equality is answered as two inequalities, one in each direction, so a Shannon-type equality
  // must carry two certificates and an inequality one; the chain-rule test below passes equality =
  // true and so expects two.
  const std::size_t directions = equality ? 2 : 1;
  if (shannon) {
    ASSERT_EQ(json.at("certificates").size(), directions);
    // A proved inequality must print no counterexample member at all, not an empty one.
    EXPECT_FALSE(json.contains("counterexample"));
  } else {
    ASSERT_TRUE(json.contains("counterexample"));
    EXPECT_TRUE(referee::counterexample_holds(json.at("counterexample").at("entropy"), a.n, e, constraints, equality));
  }
  // Runs whatever the verdict: any certificate printed, even beside a counterexample, must pass
  // the referee for the same E and constraints.
  for (const auto& certificate : json.at("certificates")) {
    EXPECT_TRUE(referee::proof_holds(certificate, a.n, e, constraints)) << certificate.dump();
  }
}

// One bit per variable, so a set is the OR of its members, e.g. A | B is {0,1}, mask 3; with "A B
// C D" declared, the names map to these bits in declared order.
constexpr unsigned A = 1, B = 2, C = 4, D = 8;

// E = H(0) − I(0;1) is Shannon-type; the reverse question is its negation, I(0;1) − H(0), which
// must be refuted.
TEST(InequalityClassics, MutualInformationIsAtMostEntropy) {
  Form e = referee::zero_form(2);
  add_h(e, A, 0);
  add_i(e, A, B, 0, -1);
  expect_answer("I(0;1) <= H(0)", "", true, e, {});
  Form reverse = referee::zero_form(2);
  add_i(reverse, A, B, 0);
  add_h(reverse, A, 0, -1);
  expect_answer("I(0;1) >= H(0)", "", false, reverse, {});
}

// E = I(0;1) − I(0;2) with the constraint I(0;2|1) = 0; the Markov-chain spelling and the
// statement 0,2|1 must both be read as that same constraint, and without it the inequality fails.
TEST(InequalityClassics, DataProcessingHoldsOnlyUnderTheMarkovChain) {
  Form e = referee::zero_form(3);
  add_i(e, A, B, 0);
  add_i(e, A, C, 0, -1);
  Form chain = referee::zero_form(3);
  add_i(chain, A, C, B);
  expect_answer("I(0;2) <= I(0;1) given 0 -> 1 -> 2", "", true, e, {{chain, true}});
  expect_answer("I(0;2) <= I(0;1) given 0,2|1", "", true, e, {{chain, true}});
  expect_answer("I(0;2) <= I(0;1)", "", false, e, {});
}

// The four terms sum to the zero form, so both directions hold; H(01) − H(0) − H(1) is −I(0;1), so
// only one direction of the second equality holds and a counterexample must be printed.
TEST(InequalityClassics, TheChainRuleIsAnEqualityProvedBothWays) {
  Form e = referee::zero_form(3);
  add_h(e, A | B | C, 0);
  add_h(e, A, 0, -1);
  add_h(e, B, A, -1);
  add_h(e, C, A | B, -1);
  expect_answer("H(012) = H(0) + H(1|0) + H(2|01)", "", true, e, {}, true);
  Form wrong = referee::zero_form(2);
  add_h(wrong, A | B, 0);
  add_h(wrong, A, 0, -1);
  add_h(wrong, B, 0, -1);
  expect_answer("H(01) = H(0) + H(1)", "", false, wrong, {}, true);
}

// The last argument of add_i is the coefficient, giving the 3I(C;D|A) and −2I(C;D) terms; neither
// inequality follows from the elementary forms, so each must be refuted by a polymatroid the
// referee accepts.
TEST(InequalityClassics, ZhangYeungAndIngletonAreNotShannonType) {
  Form zy = referee::zero_form(4);
  add_i(zy, A, B, 0);
  add_i(zy, A, C | D, 0);
  add_i(zy, C, D, A, 3);
  add_i(zy, C, D, B);
  add_i(zy, C, D, 0, -2);
  expect_answer("2I(C;D) <= I(A;B) + I(A;CD) + 3I(C;D|A) + I(C;D|B)", "A B C D", false, zy, {});
  Form ingleton = referee::zero_form(4);
  add_i(ingleton, A, B, C);
  add_i(ingleton, A, B, D);
  add_i(ingleton, C, D, 0);
  add_i(ingleton, A, B, 0, -1);
  expect_answer("I(A;B) <= I(A;B|C) + I(A;B|D) + I(C;D)", "A B C D", false, ingleton, {});
}

// The constraint {g, false} is an inequality, H(0) − 2H(2) ≥ 0; with it, 1/2 H(01) ≥ 1/2 H(0) ≥
// H(2), so the question is Shannon-type, and without it a counterexample is expected.
TEST(InequalityClassics, FractionsAndLongNamesAndInequalityConstraints) {
  Form e = referee::zero_form(3);
  add_h(e, A | B, 0, mpq_class(1, 2));
  add_h(e, C, 0, -1);
  Form g = referee::zero_form(3);
  add_h(g, A, 0);
  add_h(g, C, 0, -2);
  expect_answer("1/2 H(smoke, tar) >= H(cancer) given H(smoke) >= 2*H(cancer)", "smoke tar cancer", true, e,
                {{g, false}});
  expect_answer("1/2 H(smoke, tar) >= H(cancer)", "smoke tar cancer", false, e, {});
}

// The three terms sum to I(0;123) by the chain rule, so the bound is one elementary form;
// minimising may drop forms but must leave a proof the trust checker still accepts.
TEST(InequalityProofs, MinimisingKeepsTheProofValidAndNoLonger) {
  Answered a;
  answer(a, "I(0;1) + I(0;2|1) + I(0;3|12) <= H(0)");
  ASSERT_TRUE(a.findings.shannon);
  const auto& d = a.findings.certificates.front();
  EXPECT_LE(d.proof.elementary.size(), d.forms_before_minimising);
  EXPECT_TRUE(trust::check_shannon_proof(a.n, a.findings.asked, a.findings.given, d.proof));
}

// Starts from a proof the checker accepts and changes one thing at a time; each change must be
// refused, or the checker would pass proofs that do not add up.
TEST(InequalityTrust, BrokenProofsAndCounterexamplesAreRefused) {
  Answered proved;
  answer(proved, "I(0;2) <= I(0;1) given 0 -> 1 -> 2");
  ASSERT_TRUE(proved.findings.shannon);
  const trust::ShannonProof good = proved.findings.certificates.front().proof;
  const auto refused = [&](const trust::ShannonProof& p) {
    return !trust::check_shannon_proof(proved.n, proved.findings.asked, proved.findings.given, p);
  };
  EXPECT_FALSE(refused(good));
  trust::ShannonProof heavier = good;
  // Raising one weight breaks the identity between the weighted forms and the asked form.
  heavier.elementary.front().second += 1;
  EXPECT_TRUE(refused(heavier));
  trust::ShannonProof unscaled = good;
  unscaled.scale = 0;
  EXPECT_TRUE(refused(unscaled));
  trust::ShannonProof without_given = good;
  // Without the Markov-chain constraint the inequality is not Shannon-type, so a proof that drops
  // it must fail.
  without_given.given.clear();
  EXPECT_TRUE(refused(without_given));
  trust::ShannonProof not_elementary = good;
  // The checker must refuse a proof whose first form has been changed this way.
  not_elementary.elementary.front().first.k |= not_elementary.elementary.front().first.i;
  EXPECT_TRUE(refused(not_elementary));

  const nlohmann::json proved_json = proved.json();
  nlohmann::json broken = proved_json.at("certificates").at(0);
  // The same weight change made in the written JSON certificate must be refused by the referee
  // too, so both checkers catch it.
  broken["elementary"][0][1] = broken["elementary"][0][1].get<long>() + 1;
  Form e = referee::zero_form(3);
  add_i(e, A, B, 0);
  add_i(e, A, C, 0, -1);
  Form chain = referee::zero_form(3);
  add_i(chain, A, C, B);
  EXPECT_FALSE(referee::proof_holds(broken, 3, e, {{chain, true}}));

  Answered refuted;
  answer(refuted, "I(0;1) >= H(0)");
  ASSERT_TRUE(refuted.findings.counterexample);
  trust::Values h = *refuted.findings.counterexample;
  // The engine's own counterexample passes before it is changed.
  EXPECT_TRUE(trust::check_counterexample(refuted.n, h, refuted.findings.asked, refuted.findings.given));
  h[3] += 100;  // h(01) above h(0) + h(1): not submodular
  EXPECT_FALSE(trust::check_counterexample(refuted.n, h, refuted.findings.asked, refuted.findings.given));
  const nlohmann::json refuted_json = refuted.json();
  nlohmann::json entropy = refuted_json.at("counterexample").at("entropy");
  // The same change in the JSON entropy vector must be refused by the referee.
  entropy[3] = entropy[3].get<long>() + 100;
  Form reverse = referee::zero_form(2);
  add_i(reverse, A, B, 0);
  add_h(reverse, A, 0, -1);
  EXPECT_FALSE(referee::counterexample_holds(entropy, 2, reverse, {}, false));
}

// A faulty line, the 1-based column the fault must be reported at, and a piece of the expected
// message; e.g. "I(0;1 <= H(0)" is faulted at column 2, its unclosed '('.
struct Fault {
  const char* line;
  std::size_t column;
  const char* message;
};

TEST(InequalitySyntax, FaultsAreNamedAtTheirColumn) {
  const Fault faults[] = {
      {"I(0;1 <= H(0)", 2, "'(' without a ')'"},
      {"I(0;1)) <= H(0)", 7, "')' without a '('"},
      {"I(01;1) <= H(0)", 6, "1 is in both sets of I( )"},
      {"I(0;1) <= H(0) + 3", 18, "a constant term other than 0"},
      {"I(0;1) H(0) >= 0", 8, "'+' or '-' between terms"},
      {"I(0;1) <= H(0) <= H(01)", 16, "a second relation"},
      {"I(0;1) + H(0) given H(0) >= 0", 1, "missing a relation"},
      {"2000000000 I(0;1) <= H(0)", 1, "coefficient too large"},
      {"1/0 I(0;1) <= H(0)", 3, "a denominator of 0"},
      {"I(0;1) <= H(0) given 0 -> 1", 22, "at least three sets"},
      {"I(0;1) <= H(0) given 0,1|1", 26, "on a side and in the condition"},
      {"I(0;x) <= H(0)", 5, "unknown variable 'x'"},
      {"H() >= 0", 3, "expected a variable"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.line);
    // Each line must either be classed as an inequality line or contain a '('.
    EXPECT_TRUE(language::is_inequality_line(f.line) || std::string(f.line).find('(') != std::string::npos);
    language::Inequality inequality;
    Error error;
    ASSERT_FALSE(language::parse_inequality(f.line, ci::Variables(), inequality, error));
    // The column must match exactly, but the message only has to contain the expected piece.
    EXPECT_EQ(error.column, f.column) << error.message;
    EXPECT_NE(error.message.find(f.message), std::string::npos) << error.message;
  }
}

// Two spellings of one inequality: "≤" against "<=", "12" against "1,2", "2*H(0) + 0" against
// "H(0) + H(0)", with and without spaces; both must give the same form over four variables.
TEST(InequalitySyntax, EveryWrittenFormReadsAsItsTerms) {
  language::Inequality a;
  language::Inequality b;
  Error error;
  ASSERT_TRUE(language::parse_inequality("2I(0;12|3) ≤ 2*H(0) + 0", ci::Variables(), a, error)) << error.message;
  ASSERT_TRUE(language::parse_inequality("2 * I(0 ; 1,2 | 3) <= H(0) + H(0)", ci::Variables(), b, error));
  EXPECT_EQ(core::form_of(a.asked.form, 4), core::form_of(b.asked.form, 4));
  EXPECT_EQ(language::variable_count(a, ci::Variables()), 4);
  // A statement line is not taken for an inequality.
  EXPECT_FALSE(language::is_inequality_line("+0,1|2 -0,1"));
  EXPECT_TRUE(language::is_inequality_line("H(0) >= 0"));
}

}  // namespace
