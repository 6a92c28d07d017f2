// Inequalities proved with copies of variables: known non-Shannon
// inequalities proved with their copies, a copy string that is not enough
// answered with a counterexample, every answer re-checked by the tests'
// referee (support/copy_referee.h), the faults of the syntax, and the
// trust base refusing tampered proofs and counterexamples.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <tuple>

#include "core/copy_answer.h"
#include "core/responder.h"
#include "language/inequality.h"
#include "language/statement.h"
#include "support/copy_questions.h"
#include "trust/copy_check.h"
#include "writers/inequality_report.h"

namespace {

using namespace imset;
using namespace imset::testing::copies;

// Inequalities with copy steps are run through answer(), which fills an Answered with the engine's
// findings and its JSON, and expect_referee re-checks each verdict against a form the tests build
// themselves, with optional constraints whose flag is true in every use here. Tampering tests
// alter a good CopyProof's (term, multiplier) pairs, or the same terms in the JSON, and expect
// both trust::check_copy_proof and referee::copy_proof_holds to refuse each change. Syntax tests
// compare parse errors' columns and messages, the parsed masks and the text written back.
// Variables are bit masks in declared order, and each copy takes the next bit: r is 16 after abcd.
TEST(CopyLemma, ZhangYeungIsProvedWithOneCopy) {
  Answered a;
  answer(a, zhang_yeung + " with copy r of c over ab");
  expect_referee(a, zhang_yeung_form(), true);
  const nlohmann::json json = a.json();
  EXPECT_EQ(json.at("variables"), nlohmann::json({"a", "b", "c", "d", "r"}));
  // "of" lists groups, each a list of names, so one step can copy several groups, each under its
  // own new name.
  EXPECT_EQ(json.at("copies"), nlohmann::json::parse(R"([{"new":["r"],"of":[["c"]],"over":["a","b"]}])"));
  // Without the copy it is not Shannon-type: the copy did the work.
  Answered plain;
  answer(plain, zhang_yeung);
  EXPECT_FALSE(plain.findings.shannon);
  // An answer that is not proved carries no "proved" member.
  EXPECT_FALSE(plain.json().contains("proved"));
}

TEST(CopyLemma, DoughertyFreilingZegerNeedsBothSteps) {
  Answered two;
  answer(two, dfz + " with copy r of c over ab and copy s of r over ad");
  expect_referee(two, dfz_form(), true);
  // Two steps add r and s, giving six variables.
  EXPECT_EQ(two.json().at("variables").size(), 6U);
  Answered one;
  answer(one, dfz + " with copy r of c over ab");
  expect_referee(one, dfz_form(), false);
  ASSERT_TRUE(one.findings.counterexample);
  // 32 is 2^5, one entropy value for each subset of abcd plus r: the refuting vector covers the
  // copy too.
  EXPECT_EQ(one.findings.counterexample->size(), 32U);
}

TEST(CopyLemma, GroupsAndConstraintsTakePart) {
  // Zhang–Yeung with c and d copied in one step, each by its own new
  // variable, is still proved: r is a copy of c over ab.
  Answered both;
  // Names pair with groups in order, so r copies c and s copies d within the same step.
  answer(both, zhang_yeung + " with copy rs of cd over ab");
  expect_referee(both, zhang_yeung_form(), true);
  // The pair copied as one new variable is not enough: no symmetry names c
  // without d.
  Answered grouped;
  // The parentheses make cd one group, copied jointly by the single name r.
  answer(grouped, zhang_yeung + " with copy r of (cd) over ab");
  expect_referee(grouped, zhang_yeung_form(), false);
  // Under I(a;b|c) = 0 the remaining terms bound I(a;b), with the copy.
  Answered given;
  answer(given, "I(a;b) <= I(a;b|d) + I(c;d) + I(a;c|b) + I(b;c|a) given I(a;b|c) = 0 with copy r of c over ab");
  Form e = zhang_yeung_form();
  // The referee's form is the Zhang–Yeung form plus -2·I(a;b|c), and g below is the premise
  // I(a;b|c), passed with true.
  add_i(e, A, B, C, -2);
  Form g = referee::zero_form(4);
  add_i(g, A, B, C);
  const nlohmann::json json = given.json();
  ASSERT_TRUE(json.at("proved").get<bool>()) << json.dump();
  // The referee is asked only when the proof needed the copy; a Shannon-type proof is left to the
  // check above.
  if (!json.at("shannon").get<bool>()) expect_referee(given, e, true, {{g, true}});
  // An implication among CI statements that is not Shannon-type: c ⊥ d,
  // a ⊥ b | c, a ⊥ b | d, a ⊥ c | b and b ⊥ c | a imply a ⊥ b.
  Answered implication;
  answer(implication, "I(a;b) <= 0 given c,d and a,b|c and a,b|d and a,c|b and b,c|a with copy r of c over ab");
  Form ab = referee::zero_form(4);
  // A conditioning mask of 0 is the empty set, so this form is -I(a;b).
  add_i(ab, A, B, 0, -1);
  std::vector<referee::Constraint> premises;
  // Each tuple is (x, y, z) for I(x;y|z) = 0; 0U gives the unconditioned c ⊥ d.
  for (const auto& [x, y, z] : {std::tuple{C, D, 0U}, {A, B, C}, {A, B, D}, {A, C, B}, {B, C, A}}) {
    premises.push_back({referee::zero_form(4), true});
    add_i(premises.back().form, x, y, z);
  }
  expect_referee(implication, ab, true, premises);
  Answered without;
  answer(without, "I(a;b) <= 0 given c,d and a,b|c and a,b|d and a,c|b and b,c|a");
  EXPECT_FALSE(without.findings.shannon);
}

TEST(CopyTrust, TamperedCopyTermsAreRefusedByTheTrustBaseAndTheReferee) {
  Answered a;
  answer(a, zhang_yeung + " with copy r of c over ab");
  // One certificate, for the one direction asked.
  ASSERT_EQ(a.findings.certificates.size(), 1U);
  const core::InequalityFindings::Direction& d = a.findings.certificates.front();
  const trust::CopyQuestion& q = a.findings.copies;
  // The good proof pairs the LP's proof with the copy terms, each a (term, multiplier) pair.
  const trust::CopyProof good{d.proof, d.copy};
  const auto passes = [&](const trust::CopyProof& p) {
    return trust::check_copy_proof(q, a.findings.asked, a.findings.given, p);
  };
  ASSERT_TRUE(passes(good));
  std::size_t symmetry = 0;
  std::size_t independence = 0;
  // Records the index of the last term of each kind, so the tampering below has one term of each
  // to change.
  for (std::size_t c = 0; c < good.copy.size(); ++c) {
    (good.copy[c].first.kind == trust::CopyTerm::Kind::symmetry ? symmetry : independence) = c;
  }
  // The mask of r, the first copy.
  constexpr unsigned R = 16;
  // A wrong symmetry: h(ac) = h(ad) is no swap of c with r.
  trust::CopyProof wrong_symmetry = good;
  // Replacing r's bit by d's turns the swap of c with r into h(ac) = h(ad).
  wrong_symmetry.copy[symmetry].first.b = (wrong_symmetry.copy[symmetry].first.b & ~R) | D;
  EXPECT_FALSE(passes(wrong_symmetry));
  EXPECT_FALSE(trust::allowed_copy_term(q, {trust::CopyTerm::Kind::symmetry, A | C, A | D, 0}));
  // Swapping c for r in a set with a is a term the copy step allows.
  EXPECT_TRUE(trust::allowed_copy_term(q, {trust::CopyTerm::Kind::symmetry, A | C, A | R, 0}));
  EXPECT_FALSE(
      trust::allowed_copy_term(q, {trust::CopyTerm::Kind::symmetry, C | D, R | D, 0}));  // d is outside Z ∪ G ∪ Y
  // An independence whose W meets Z: I(r;cda|ab) is not I(Y;P∖Z|Z).
  EXPECT_TRUE(trust::allowed_copy_term(q, {trust::CopyTerm::Kind::independence, R, C | D, A | B}));
  EXPECT_TRUE(trust::allowed_copy_term(q, {trust::CopyTerm::Kind::independence, R, D, A | B}));
  // W holding a meets Z; Z = a alone is not the step's over set; c is no copy.
  EXPECT_FALSE(trust::allowed_copy_term(q, {trust::CopyTerm::Kind::independence, R, C | D | A, A | B}));
  EXPECT_FALSE(trust::allowed_copy_term(q, {trust::CopyTerm::Kind::independence, R, C | D, A}));
  EXPECT_FALSE(trust::allowed_copy_term(q, {trust::CopyTerm::Kind::independence, C, D, A | B}));  // c is no copy
  trust::CopyProof meeting_z = good;
  // ORing a into the W side makes it meet Z.
  meeting_z.copy[independence].first.b |= A;
  EXPECT_FALSE(passes(meeting_z));
  // A broken identity: one multiplier changed.
  trust::CopyProof broken = good;
  // One multiplier off by one leaves the identity unbalanced.
  broken.copy[symmetry].second += 1;
  EXPECT_FALSE(passes(broken));
  trust::CopyProof repeated = good;
  repeated.copy.push_back(repeated.copy.front());
  // A repeated term with multiplier 0 adds nothing to the identity, so the refusal comes from the
  // repetition itself.
  repeated.copy.back().second = 0;
  EXPECT_FALSE(passes(repeated));

  // The referee refuses the same tampering in the JSON.
  const nlohmann::json json = a.json();
  // The copy steps are read back from the JSON over the 4 base variables.
  const auto steps = referee::steps_of(json, 4);
  // The asked form is widened to 5 variables so that it lives over the same subsets as the copy
  // terms.
  const Form e = referee::widened(zhang_yeung_form(), 5);
  const nlohmann::json certificate = json.at("certificates")[0];
  EXPECT_TRUE(referee::copy_proof_holds(certificate, steps, 5, e, {}));
  nlohmann::json tampered = certificate;
  // In the JSON, variables are digits 0 to 4 for a, b, c, d, r, so this is the same wrong symmetry
  // h(ac) - h(ad).
  tampered["copy"][symmetry][0] = "H(02) - H(03)";
  EXPECT_FALSE(referee::copy_proof_holds(tampered, steps, 5, e, {}));
  tampered = certificate;
  // W = {c, d, a} meets Z = ab, the JSON form of the meeting_z tampering.
  tampered["copy"][independence][0] = "I(4;023|01)";
  EXPECT_FALSE(referee::copy_proof_holds(tampered, steps, 5, e, {}));
  tampered = certificate;
  tampered["copy"][symmetry][1] = tampered["copy"][symmetry][1].get<long>() + 1;
  EXPECT_FALSE(referee::copy_proof_holds(tampered, steps, 5, e, {}));
}

TEST(CopyTrust, ACounterexampleMustMeetEveryCopyConstraint) {
  Answered one;
  answer(one, dfz + " with copy r of c over ab");
  ASSERT_TRUE(one.findings.counterexample);
  // h holds one value per subset of the five variables, 32 in all.
  const trust::Values h = *one.findings.counterexample;
  const auto& f = one.findings;
  EXPECT_TRUE(trust::check_copy_counterexample(f.copies, h, f.asked, f.given));
  // The Shannon-type counterexample over abcd with r a fresh independent
  // variable of entropy 1: a polymatroid breaking the form, but h(r) is
  // not h(c), and the copy lemma's symmetry fails.
  Answered plain;
  answer(plain, dfz);
  ASSERT_TRUE(plain.findings.counterexample);
  trust::Values fresh(32);
  // The bits of abcd take the plain counterexample's value and r adds 1: for s = 20 (c and r) the
  // value is h(c) + 1, whereas the symmetry needs h(r) = h(c).
  for (std::size_t s = 0; s < 32; ++s) fresh[s] = (*plain.findings.counterexample)[s & 15] + ((s & 16) != 0 ? 1 : 0);
  const Form e = referee::widened(dfz_form(), 5);
  // Over five variables it is still a polymatroid breaking the lifted form, so only the copy
  // constraints refuse it.
  EXPECT_TRUE(trust::check_counterexample(5, fresh, trust::lifted(f.asked, 5), {}));
  EXPECT_FALSE(trust::check_copy_counterexample(f.copies, fresh, f.asked, f.given));
  nlohmann::json entropy = nlohmann::json::array();
  for (const lp::Integer& v : fresh) entropy.push_back(v.get_si());
  const auto steps = referee::steps_of(one.json(), 4);
  EXPECT_TRUE(referee::counterexample_holds(entropy, 5, e, {}, false));
  EXPECT_FALSE(referee::copy_counterexample_holds(entropy, steps, 5, e, {}));
}

// A syntax fault expected in the copies part: its text, where the error must point, and a piece of
// the message.
struct Fault {
  const char* copies;
  // Column 1 is the "w" of "with": in "with copi", column 6 is the "c" of "copi", and in "with"
  // alone, column 5 is just past the end.
  std::size_t column;  // within the copies, from 1 at "with"
  const char* message;
};

TEST(CopySyntax, FaultsAreNamedAtTheirColumn) {
  const Fault faults[] = {
      {"with", 5, "missing 'copy'"},
      {"with copi r of c over b", 6, "expected 'copy'"},
      {"with copy r of c", 15, "missing 'over'"},
      {"with copy r of c over", 22, "missing a variable"},
      {"with copy of c over a", 11, "missing a variable"},
      {"with copy a of c over b", 11, "'a' is already a variable"},
      {"with copy r of c over b and copy r of d over b", 34, "'r' is already a variable"},
      {"with copy r of c over bc", 23, "the over set meets the groups copied: c is in both"},
      {"with copy r of s over b and copy s of c over a", 16, "'s' is not in this step's pool"},
      {"with copy r of () over b", 16, "an empty group"},
      {"with copy rs of c over b", 11, "2 new names for 1 group"},
      {"with copy r of x over b", 16, "unknown variable 'x'"},
      {"with copy rs of cc over b", 18, "c is copied twice in one step"},
      {"with copy r1 of c over b", 12, "a copy's name is a letter"},
  };
  // The trailing space puts "with" at column inequality.size() + 1, so adding f.column gives the
  // column in the whole line.
  const std::string inequality = "I(a;b) <= I(a;b|c) ";
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.copies);
    language::Inequality parsed;
    Error error;
    ASSERT_FALSE(language::parse_inequality(inequality + f.copies, abcd(), parsed, error));
    EXPECT_EQ(error.column, inequality.size() + f.column) << error.message;
    EXPECT_NE(error.message.find(f.message), std::string::npos) << error.message;
  }
  // Without declared names the copies are the next digits.
  language::Inequality parsed;
  Error error;
  // With no declared names the variables are the digits 0 to 2, and the next copy must be 3; 4 is
  // refused.
  EXPECT_FALSE(
      language::parse_inequality("I(0;1) <= I(0;1|2) with copy 4 of 2 over 01", ci::Variables(), parsed, error));
  EXPECT_NE(error.message.find("expected 3"), std::string::npos) << error.message;
  ASSERT_TRUE(
      language::parse_inequality("I(0;1) <= I(0;1|2) with copy 3 of 2 over 01", ci::Variables(), parsed, error));
  ASSERT_EQ(parsed.copies.size(), 1U);
  // Digit 2 has the mask C, and the over set 01 has A | B.
  EXPECT_EQ(parsed.copies[0].groups, std::vector<ci::Mask>{C});
  EXPECT_EQ(parsed.copies[0].over, A | B);
}

TEST(CopySyntax, AnyLineNearAGoodOneIsReadOrRefusedAtAPlaceWithin) {
  const std::string good = dfz + " given I(a;b|d) >= 0 with copy rs of cd over ab and copy t of (cr) over ab";
  const std::string alphabet = "abcdrst() ,;|=<>withcopyofoverand";
  // The fixed seed makes the 3000 edited lines the same on every run.
  std::mt19937 random(31);
  for (int k = 0; k < 3000; ++k) {
    std::string line = good;
    // One to three edits per line, each a replacement, an insertion, or an erasure of 1 to 6
    // characters, which std::string::erase cuts short at the end.
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
      const std::size_t at = random() % line.size();
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          line[at] = c;
          break;
        case 1:
          line.insert(line.begin() + static_cast<long>(at), c);
          break;
        default:
          line.erase(at, 1 + random() % 6);
      }
    }
    language::Inequality parsed;
    Error error;
    if (language::parse_inequality(line, abcd(), parsed, error)) {
      // What was read is well formed: each step's sets within its pool.
      trust::CopyQuestion q = core::copy_question(parsed.copies, 4);
      EXPECT_TRUE(trust::valid_copy_question(q)) << line;
    } else {
      EXPECT_GE(error.column, 1U) << line;
      // A fault at the end of the line points one column past its last character.
      EXPECT_LE(error.column, line.size() + 1) << line << ": " << error.message;
    }
  }
}

TEST(CopySyntax, TheLiteraturesNotationReadsAsTheWords) {
  // Parses one copies part after a fixed inequality over abcd and returns what was read.
  const auto steps = [](const std::string& copies) {
    language::Inequality parsed;
    Error error;
    EXPECT_TRUE(language::parse_inequality("I(a;b) <= I(a;b|c) " + copies, abcd(), parsed, error)) << error.message;
    return parsed;
  };
  const language::Inequality words =
      steps("with copy rs of cd over ab and copy t of (cr) over ab and copy u of d over abt");
  // In the short form, names=groups:over, with ";" between steps.
  const language::Inequality short_form = steps("with rs=cd:ab; t=(cr):ab; u=d:abt");
  ASSERT_EQ(words.copies.size(), 3U);
  ASSERT_EQ(short_form.copies.size(), 3U);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(words.copies[k].names, short_form.copies[k].names);
    EXPECT_EQ(words.copies[k].groups, short_form.copies[k].groups);
    EXPECT_EQ(words.copies[k].over, short_form.copies[k].over);
  }
  // t copies the group (cr): c's mask with r's bit, 16.
  EXPECT_EQ(short_form.copies[1].groups, std::vector<ci::Mask>{C | 16});
  // The written text keeps the short notation it was read in.
  EXPECT_EQ(language::inequality_text(short_form), "I(a;b) <= I(a;b|c) with rs=cd:ab; t=(cr):ab; u=d:abt");
}

TEST(CopySyntax, GroupsLongNamesAndTheTextWritten) {
  language::Inequality parsed;
  Error error;
  // Masks follow this order: smoke 1, tar 2, cancer 4, genes 8.
  const ci::Variables long_names({"smoke", "tar", "cancer", "genes"});
  ASSERT_TRUE(
      language::parse_inequality("I(smoke; tar) <= I(smoke; tar | cancer) given genes _||_ tar with copy c1, c2 of "
                                 "cancer, (genes, tar) over smoke "
                                 "and copy c3 of c1 over smoke, c2",
                                 long_names, parsed, error))
      << error.message;
  ASSERT_EQ(parsed.copies.size(), 2U);
  EXPECT_EQ(parsed.copies[0].names, (std::vector<std::string>{"c1", "c2"}));
  // c1 copies cancer, and c2 copies (genes, tar) as one group.
  EXPECT_EQ(parsed.copies[0].groups, (std::vector<ci::Mask>{C, D | B}));
  EXPECT_EQ(parsed.copies[1].groups, std::vector<ci::Mask>{16});
  // c1 takes 16 and c2 takes 32, so the second step copies c1 over smoke and c2, masks 1 | 32.
  EXPECT_EQ(parsed.copies[1].over, 1U | 32U);
  EXPECT_EQ(parsed.given.size(), 1U);
  // The written text keeps the word form and the long names.
  EXPECT_EQ(language::inequality_text(parsed),
            "I(smoke; tar) <= I(smoke; tar | cancer) given genes _||_ tar with copy c1, c2 of cancer, (genes, tar) "
            "over smoke and copy c3 of c1 over smoke, c2");
  // Copy names follow the 4 declared ones, in step order, so c3 is last.
  EXPECT_EQ(language::extended_variables(long_names, 4, parsed.copies).names().back(), "c3");
}

}  // namespace
