// Elimination of a question's equality constraints before the LP. Gauss–
// Jordan makes a basis B_i of their span, each B_i 1 at its pivot subset
// p_i and every other B_j 0 there, with B_i = Σ_k T_ik·g_k. Any form f is
// then f' + Σ_i f(p_i)·B_i with f' = reduced(f) zero on every pivot, so on
// the set functions meeting the equalities f and f' agree, and the LP
// needs neither the pivots' rows nor the equalities' columns: a proof of
// E' from reduced forms is one of E with the equalities' multipliers read
// back, and a polymatroid h' on the other subsets becomes one on all,
// h(p_i) = −Σ B_i(S)·h'(S). When E' is 0 the question is an identity of
// the constraints and no LP is solved.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "inequality/shannon.h"

namespace imset::inequality {

struct Elimination {
  int n = 0;
  std::vector<ci::Mask> pivots;
  std::vector<std::vector<std::pair<ci::Mask, mpq_class>>> basis;  // B_i off the pivots, nonempty subsets
  std::vector<std::vector<mpq_class>> combination;                 // T_i, by constraint
  std::vector<int> pivot_of;                                       // by mask: i, or −1
};

Elimination eliminate(int n, std::span<const trust::Given> given);

// f', and into `multipliers` (by constraint) Σ_i f(p_i)·T_i.
trust::Form reduced(const Elimination& elimination, const trust::Form& f, std::vector<mpq_class>& multipliers);

// k·E = Σ z·e + Σ μ·g (μ by constraint) in rationals as integers with the
// least scale; none unless k > 0.
std::optional<trust::ShannonProof> integral_proof(const mpq_class& k,
                                                  const std::vector<std::pair<trust::ElementaryForm, mpq_class>>& z,
                                                  const std::vector<mpq_class>& mu);

// h or −h into `out` as its counterexample, whichever passes the check.
bool take_either_sign(int n, trust::Values h, const trust::Form& form, std::span<const trust::Given> given,
                      ShannonOutcome& out);

// The proof without elementary forms, checked, when the form lies in the
// span of the equalities; none otherwise.
std::optional<trust::ShannonProof> identity_proof(int n, const trust::Form& form, std::span<const trust::Given> given,
                                                  const Elimination& elimination);

// The LP on the subsets that are not pivots: a column per reduced
// elementary form (every one) and per inequality constraint. Its answer
// read back to the whole question and checked; undecided when not in
// time or no reading passed.
ShannonOutcome decide_eliminated(int n, const trust::Form& form, std::span<const trust::Given> given,
                                 const Elimination& elimination, const lp::Deadline& deadline);

}  // namespace imset::inequality
