// The engine's answers (inequality/shannon.h) handed to the tests' own
// referee (referee.h) as the JSON a user would read: a proof's forms by
// their names, a counterexample's values.
#pragma once

#include <string>
#include <vector>

#include "inequality/shannon.h"
#include "referee.h"

namespace imset::testing {

inline std::string digits(ci::Mask set) {
  std::string text;
  for (int v = 0; set != 0; ++v, set >>= 1) {
    if ((set & 1U) != 0) text += static_cast<char>('0' + v);
  }
  return text;
}

// The referee's name of an elementary form, "I(0;1|23)" or "H(0|123)".
// (Appended piece by piece: GCC 12 at -O3 warns falsely about a literal +
// std::string, -Wrestrict, GCC bug 105329.)
inline std::string name_of(const trust::ElementaryForm& f) {
  std::string name = f.mutual() ? "I(" : "H(";
  name += digits(f.i);
  if (f.mutual()) {
    name += ';';
    name += digits(f.j);
  }
  if (!f.mutual() || f.k != 0) {
    name += '|';
    name += digits(f.k);
  }
  name += ')';
  return name;
}

inline nlohmann::json certificate_of(const trust::ShannonProof& proof) {
  nlohmann::json elementary = nlohmann::json::array();
  for (const auto& [f, z] : proof.elementary) elementary.push_back({name_of(f), z.get_str()});
  nlohmann::json given = nlohmann::json::array();
  for (const auto& [k, mu] : proof.given) given.push_back({k, mu.get_str()});
  return {{"sign", 1}, {"scale", proof.scale.get_str()}, {"elementary", elementary}, {"constraints", given}};
}

// Whether the outcome's proof or counterexample passes the referee; an
// undecided outcome does not.
inline bool outcome_holds(const inequality::ShannonOutcome& outcome, int n, const Form& e,
                          const std::vector<Constraint>& constraints) {
  switch (outcome.verdict) {
    case inequality::ShannonOutcome::Verdict::proved:
      return proof_holds(certificate_of(outcome.proof), n, e, constraints);
    case inequality::ShannonOutcome::Verdict::refuted: {
      nlohmann::json entropy = nlohmann::json::array();
      for (const lp::Integer& v : outcome.counterexample) entropy.push_back(v.get_str());
      return counterexample_holds(entropy, n, e, constraints, false);
    }
    case inequality::ShannonOutcome::Verdict::undecided:
      return false;
  }
  return false;
}

}  // namespace imset::testing
