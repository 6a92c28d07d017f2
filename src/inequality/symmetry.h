// The renamings of the variables that map a question to itself: its form
// to the same form, and each constraint to a constraint of the same kind
// (up to a positive factor, any nonzero one for an equality). Averaging a
// proof or a counterexample over such renamings keeps it one, so an LP
// over the orbits they make answers the whole question (orbits.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "trust/check.h"

namespace imset::inequality {

// The image of each variable; a permutation of 0..n−1.
using Renaming = std::vector<int>;

ci::Mask renamed(ci::Mask set, const Renaming& renaming);

// A form by its nonzero coefficients, ascending by subset.
using SparseForm = std::vector<std::pair<ci::Mask, mpq_class>>;
SparseForm sparse(const trust::Form& form);

// The question as sparse forms, for comparing with renamed copies.
struct Question {
  int n = 0;
  SparseForm form;
  std::vector<SparseForm> given;
  std::vector<bool> equality;
};
Question question_of(int n, const trust::Form& form, std::span<const trust::Given> given);

// c with image = c·given[k], c > 0 unless that constraint is an equality:
// the constraint a renamed constraint is, and the factor; none if none.
std::optional<std::pair<std::size_t, mpq_class>> matching_given(const Question& question, const SparseForm& image,
                                                                bool equality);

bool preserves(const Question& question, const Renaming& renaming);

// Generators of renamings that map the question to itself: within each
// class of variables any two of which may be exchanged, one exchange and
// one cycle through the class; then the rotation and the reflection of the
// variables' order when they map it to itself. Empty when none is found.
std::vector<Renaming> found_symmetries(const Question& question);

// The generators of every renaming within each group (an exchange and a
// cycle per group of two or more).
std::vector<Renaming> group_generators(int n, std::span<const ci::Mask> groups);

// A proof's term Σ z·e over the `size` images of `representative` under
// the symmetry: how a symmetric proof is written.
struct OrbitSum {
  trust::ElementaryForm representative;
  std::size_t size = 0;
  lp::Integer multiplier;
};

// "(0 1)(2 3 4)" in the variables' names; "()" for the identity.
std::string cycles_text(const Renaming& renaming, const ci::Variables& variables);

}  // namespace imset::inequality
