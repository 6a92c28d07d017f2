// Symmetric information inequalities: Han's and Shearer's families proved
// over the orbits of their symmetry at several sizes, every expanded
// proof and symmetric counterexample re-checked whole by the tests'
// referee; a declared symmetry the question lacks refused at its column;
// the orbits' numbering against the trust base's list of forms.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "core/inequality_answer.h"
#include "inequality/orbit_lp.h"
#include "language/inequality.h"
#include "support/referee.h"
#include "writers/inequality_report.h"

namespace {

using namespace imset;
namespace referee = imset::testing;

std::string digits(unsigned set) {
  std::string text;
  for (int v = 0; set != 0; ++v, set >>= 1) {
    if ((set & 1U) != 0) text += static_cast<char>('0' + v);
  }
  return text;
}

struct Question {
  std::string text;
  referee::Form form;
  std::vector<referee::Constraint> given;
};

// Σ_i H(all but i) >= (n−1)·H(all).
Question han(int n) {
  const unsigned all = (1U << n) - 1;
  Question q{"", referee::zero_form(n), {}};
  for (int i = 0; i < n; ++i) {
    q.text += (i == 0 ? "H(" : " + H(") + digits(all & ~(1U << i)) + ")";
    referee::add_h(q.form, all & ~(1U << i), 0);
  }
  q.text += " >= " + std::to_string(n - 1) + " H(" + digits(all) + ")";
  referee::add_h(q.form, all, 0, -(n - 1));
  return q;
}

// Σ_i H(i, i+1) >= 2·H(all), indices mod n.
Question shearer(int n) {
  const unsigned all = (1U << n) - 1;
  Question q{"", referee::zero_form(n), {}};
  for (int i = 0; i < n; ++i) {
    const unsigned pair = (1U << i) | (1U << ((i + 1) % n));
    q.text += (i == 0 ? "H(" : " + H(") + digits(pair) + ")";
    referee::add_h(q.form, pair, 0);
  }
  q.text += " >= 2 H(" + digits(all) + ")";
  referee::add_h(q.form, all, 0, -2);
  return q;
}

struct Answered {
  bool answered = false;
  Error refusal;
  std::string json_text;
  core::InequalityFindings findings;
};

void answer(Answered& out, const std::string& line) {
  language::Inequality inequality;
  Error error;
  ASSERT_TRUE(language::parse_inequality(line, ci::Variables(), inequality, error)) << error.message;
  const int n = language::variable_count(inequality, ci::Variables());
  out.answered = core::answer_inequality(inequality, n, std::nullopt, true, out.findings, out.refusal);
  if (out.answered) {
    out.json_text = writers::json_inequality("t", 1, inequality, ci::Variables::digits(n), out.findings, {}).dump();
  }
}

// Proved over orbits, in at most n(n−1)/2 orbit sums and a scale of at
// most 10^6, the expanded proof passing the referee.
void expect_short_symmetric_proof(const Question& q, int n) {
  SCOPED_TRACE(q.text);
  Answered a;
  answer(a, q.text);
  ASSERT_TRUE(a.answered) << a.refusal.message;
  const nlohmann::json json = nlohmann::json::parse(a.json_text);
  ASSERT_TRUE(json.at("shannon").get<bool>());
  ASSERT_TRUE(json.contains("symmetry"));
  const nlohmann::json& certificate = json.at("certificates").at(0);
  ASSERT_TRUE(certificate.contains("orbits"));
  EXPECT_LE(certificate.at("orbits").size(), static_cast<std::size_t>(n * (n - 1) / 2));
  EXPECT_LE(referee::json_number(certificate.at("scale")), 1'000'000);
  std::size_t expanded = 0;
  for (const auto& orbit : certificate.at("orbits")) expanded += orbit.at(1).get<std::size_t>();
  EXPECT_EQ(expanded, certificate.at("elementary").size());
  EXPECT_TRUE(referee::proof_holds(certificate, n, q.form, q.given));
}

TEST(SymmetricInequalities, HanIsProvedOverOrbitsWithShortProofs) {
  for (const int n : {3, 4, 6, 8}) expect_short_symmetric_proof(han(n), n);
}

TEST(SymmetricInequalities, ShearersCyclicFamilyIsProvedOverOrbits) {
  for (const int n : {4, 5, 6, 7, 8}) expect_short_symmetric_proof(shearer(n), n);
}

// A counterexample found over orbits is a symmetric polymatroid: the same
// value on every rotation of a subset, and a counterexample as a whole.
TEST(SymmetricInequalities, ASymmetricCounterexampleIsCheckedWhole) {
  for (const int n : {5, 6}) {
    // Shearer's bound with 5/2 for 2: not Shannon-type. Asked of the orbit
    // LP itself, before any uniform matroid could answer.
    Question q = shearer(n);
    q.text.replace(q.text.find(">= 2"), 4, ">= 5/2");
    referee::add_h(q.form, (1U << n) - 1, 0, mpq_class(-1, 2));
    SCOPED_TRACE(q.text);
    language::Inequality inequality;
    Error error;
    ASSERT_TRUE(language::parse_inequality(q.text, ci::Variables(), inequality, error)) << error.message;
    const trust::Form form = core::form_of(inequality.asked.form, n);
    const inequality::Question question = inequality::question_of(n, form, {});
    const std::vector<inequality::Renaming> generators = inequality::found_symmetries(question);
    ASSERT_FALSE(generators.empty());
    const inequality::Orbits orbits = inequality::orbits_of(n, generators);
    const inequality::ShannonOutcome out =
        inequality::decide_over_orbits(n, form, {}, question, generators, orbits, std::nullopt);
    ASSERT_EQ(out.verdict, inequality::ShannonOutcome::Verdict::refuted);
    nlohmann::json entropy = nlohmann::json::array();
    for (const lp::Integer& v : out.counterexample) entropy.push_back(v.get_str());
    EXPECT_TRUE(referee::counterexample_holds(entropy, n, q.form, q.given, false));
    for (unsigned s = 0; s < (1U << n); ++s) {
      const unsigned rotated = ((s << 1) | (s >> (n - 1))) & ((1U << n) - 1);
      EXPECT_EQ(out.counterexample[s], out.counterexample[rotated]) << s;
    }
  }
}

TEST(SymmetricInequalities, ADeclaredSymmetryIsCheckedAndAFalseOneRefused) {
  Answered held;
  answer(held, "I(0;1|2) + I(0;2|1) >= 0 symmetric: 12");
  EXPECT_TRUE(held.answered) << held.refusal.message;

  const std::string line = "I(0;1) <= H(0) symmetric: 01";
  Answered refused;
  answer(refused, line);
  ASSERT_FALSE(refused.answered);
  EXPECT_EQ(refused.refusal.kind, Error::Kind::bad_input);
  EXPECT_EQ(refused.refusal.column, line.find("symmetric") + 1);
  EXPECT_EQ(refused.refusal.message, "the question is not symmetric under exchanging 0 and 1");

  language::Inequality inequality;
  Error error;
  EXPECT_FALSE(language::parse_inequality("I(0;1) <= H(0) symmetric: 01; 1", ci::Variables(), inequality, error));
  EXPECT_FALSE(language::parse_inequality("I(0;1) <= H(0) symmetric: 0x", ci::Variables(), inequality, error));
  ASSERT_TRUE(language::parse_inequality("I(0;1) <= I(0;1|2) + I(0;1|3) symmetric: 01; 23", ci::Variables(), inequality,
                                         error));
  EXPECT_EQ(inequality.symmetric, (std::vector<ci::Mask>{3, 12}));
  EXPECT_EQ(language::inequality_text(inequality), "I(0;1) <= I(0;1|2) + I(0;1|3) symmetric: 01; 23");
}

// The numbering of forms the orbits use is trust::elementary_forms' order,
// and under every renaming the orbits are the forms' kinds: I by |K|, H.
TEST(SymmetricInequalities, OrbitsNumberFormsAsTheTrustBaseListsThem) {
  for (const int n : {2, 3, 5, 7}) {
    const std::vector<trust::ElementaryForm> forms = trust::elementary_forms(n);
    ASSERT_EQ(forms.size(), inequality::elementary_form_count(n));
    for (std::size_t e = 0; e < forms.size(); ++e) {
      ASSERT_EQ(inequality::elementary_form(n, e), forms[e]) << n << " " << e;
      ASSERT_EQ(inequality::form_index(n, forms[e]), e);
    }
    const std::vector<ci::Mask> everything{(ci::Mask{1} << n) - 1};
    const inequality::Orbits orbits = inequality::orbits_of(n, inequality::group_generators(n, everything));
    EXPECT_EQ(orbits.subset_rep.size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(orbits.form_rep.size(), static_cast<std::size_t>(n));
  }
}

}  // namespace

namespace {

// Without the symmetry, the proof of Han's inequality: at most the chain
// rule's n(n−1)/2 forms (made sparse on its support up to six variables,
// along the variables' order from eight, where it is the textbook's, at
// scale 1).
TEST(SparseProofs, HanWithoutSymmetryIsAsShortAsTheChainRule) {
  for (const int n : {4, 5, 6, 8, 10}) {
    const Question q = han(n);
    SCOPED_TRACE(q.text);
    language::Inequality inequality;
    Error error;
    ASSERT_TRUE(language::parse_inequality(q.text, ci::Variables(), inequality, error)) << error.message;
    inequality::ShannonSettings settings;
    settings.symmetry = false;
    const inequality::ShannonOutcome out =
        inequality::decide_shannon(n, core::form_of(inequality.asked.form, n), {}, std::nullopt, settings);
    ASSERT_EQ(out.verdict, inequality::ShannonOutcome::Verdict::proved);
    EXPECT_LE(out.proof.elementary.size(), static_cast<std::size_t>(n * (n - 1) / 2));
    if (n >= 8) {
      EXPECT_EQ(out.proof.scale, 1);
    }
  }
}

}  // namespace

namespace {

// A positive sum of random I(X;Y|Z) over 6 to 10 variables, proved: the
// proof passes the referee, and where no term's four subsets cancel
// against another's, it is as short as the textbook split of each term by
// the chain rule, Σ |X|·|Y| forms, but for a rare form or two.
TEST(SparseProofs, SumsOfMutualInformationsAreAsShortAsTheChainRule) {
  std::mt19937 random(2718);
  int split = 0;
  int longer = 0;
  for (int round = 0; round < 40; ++round) {
    const int n = 6 + round % 5;
    Question q{"", referee::zero_form(n), {}};
    std::vector<unsigned> named;
    std::size_t chain_rule = 0;
    for (int t = 0; t < 5; ++t) {
      referee::RandomTerm term;
      do term = referee::random_term(n, random);
      while (!term.mutual);
      const int c = 1 + static_cast<int>(random() % 3);
      referee::add_i(q.form, term.x, term.y, term.z, c);
      // Appended piece by piece: GCC 12 at -O3 warns falsely about a literal
      // + std::string (-Wrestrict, GCC bug 105329).
      q.text.append(t == 0 ? "" : " + ").append(std::to_string(c)).append(" I(").append(digits(term.x));
      q.text.append(";").append(digits(term.y));
      if (term.z != 0) q.text.append("|").append(digits(term.z));
      q.text.append(")");
      chain_rule += static_cast<std::size_t>(std::popcount(term.x) * std::popcount(term.y));
      named.insert(named.end(), {term.x | term.z, term.y | term.z, term.x | term.y | term.z});
      if (term.z != 0) named.push_back(term.z);
    }
    q.text.append(" + 0 H(").append(digits((1U << n) - 1)).append(") >= 0");
    SCOPED_TRACE(q.text);
    Answered a;
    answer(a, q.text);
    ASSERT_TRUE(a.answered) << a.refusal.message;
    const nlohmann::json json = nlohmann::json::parse(a.json_text);
    const nlohmann::json& certificate = json.at("certificates").at(0);
    EXPECT_TRUE(referee::proof_holds(certificate, n, q.form, q.given));
    if (std::any_of(named.begin(), named.end(), [&](unsigned s) { return q.form[s] == 0; })) continue;
    ++split;
    const std::size_t forms = certificate.at("elementary").size();
    EXPECT_LE(forms, chain_rule + chain_rule / 4);
    if (forms > chain_rule) ++longer;
  }
  // The LP's vertex and the sparse step find the textbook's length, or
  // within a form or two of it, not the least by a search.
  EXPECT_GE(split, 30);  // most draws cancel nothing
  EXPECT_LE(longer, 2);
}

}  // namespace

namespace {

// Shearer's lemma on random covers over 8 to 10 variables: sets A_i
// covering every variable at least k times give Σ H(A_i) >= k·H(all). The
// textbook proof runs the chain rule along the variables' order: H(A) −
// Σ_{v ∈ A} H(v | before v) = Σ_{v ∈ A} I(v; before v ∖ A | A ∩ before v),
// |before v ∖ A| forms each, and a variable covered c_v > k times leaves
// (c_v − k)·H(v | before v), n − v forms. Proofs pass the referee and are no
// longer than that, and k + 1 is refuted with a checked counterexample.
TEST(SparseProofs, ShearerCoversAreAsShortAsTheChainRuleAlongTheOrder) {
  std::mt19937 random(1913);
  int bounded = 0;
  for (int round = 0; round < 24; ++round) {
    const int n = 8 + round % 3;  // variables named by digits
    std::vector<unsigned> sets;
    std::vector<int> cover(static_cast<std::size_t>(n), 0);
    while (sets.size() < 6 || *std::min_element(cover.begin(), cover.end()) < 2) {
      unsigned a = 0;
      while (std::popcount(a) < 2) a = static_cast<unsigned>(random()) & ((1U << n) - 1);
      sets.push_back(a);
      for (int v = 0; v < n; ++v) cover[static_cast<std::size_t>(v)] += static_cast<int>(a >> v & 1U);
    }
    const int k = *std::min_element(cover.begin(), cover.end());
    std::size_t textbook = 0;
    for (const unsigned a : sets) {
      for (int v = 0; v < n; ++v) {
        if ((a >> v & 1U) != 0) textbook += static_cast<std::size_t>(std::popcount(((1U << v) - 1) & ~a));
      }
    }
    for (int v = 0; v < n; ++v)
      textbook += static_cast<std::size_t>((cover[static_cast<std::size_t>(v)] - k) * (n - v));
    for (const int factor : {k, k + 1}) {
      Question q{"", referee::zero_form(n), {}};
      for (const unsigned a : sets) {
        q.text.append(q.text.empty() ? "H(" : " + H(").append(digits(a)).append(")");
        referee::add_h(q.form, a, 0);
      }
      q.text.append(" >= ").append(std::to_string(factor)).append(" H(").append(digits((1U << n) - 1)).append(")");
      referee::add_h(q.form, (1U << n) - 1, 0, -factor);
      SCOPED_TRACE(q.text);
      Answered a;
      answer(a, q.text);
      ASSERT_TRUE(a.answered) << a.refusal.message;
      const nlohmann::json json = nlohmann::json::parse(a.json_text);
      if (factor > k) {
        ASSERT_FALSE(json.at("shannon").get<bool>());
        EXPECT_TRUE(referee::counterexample_holds(json.at("counterexample").at("entropy"), n, q.form, q.given, false));
        continue;
      }
      ASSERT_TRUE(json.at("shannon").get<bool>());
      const nlohmann::json& certificate = json.at("certificates").at(0);
      EXPECT_TRUE(referee::proof_holds(certificate, n, q.form, q.given));
      if (json.contains("symmetry")) continue;  // answered over orbits
      EXPECT_LE(certificate.at("elementary").size(), textbook);
      ++bounded;
    }
  }
  EXPECT_GE(bounded, 20);
}

}  // namespace
