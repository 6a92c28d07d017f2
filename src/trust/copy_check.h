// The trust base for proofs and counterexamples with copies (copy_lemma.h),
// written from the definitions, apart from the code that makes the copy
// constraints: a copy term is believed only when some step allows it, and
// the identity is then checked by check_shannon_proof over the extended set.
#pragma once

#include <span>

#include "trust/check.h"
#include "trust/copies.h"

namespace imset::trust {

// Whether some step allows the term: a symmetry h(a) = h(b) with a, b ⊆ Z ∪
// G ∪ Y, each group whole or absent in a, and b the image of a when every
// group and its copy trade places (a ≠ b); or an independence I(a;b|c) with
// c the step's Z, a nonempty set of its copies and b a nonempty set of its
// pool less Z (a part of I(Y;P∖Z|Z), zero when that is).
bool allowed_copy_term(const CopyQuestion& question, const CopyTerm& term);

// Whether the steps are well formed: each group nonempty within the pool,
// the groups apart from each other and from Z, Z within the pool, at most
// 20 variables in all.
bool valid_copy_question(const CopyQuestion& question);

// Whether `proof` proves form >= 0 (form and given over question.n
// variables) with the copies: every copy term allowed, none twice, and
// check_shannon_proof passing on the extended set with the question's
// constraints lifted and the copy terms as equalities.
bool check_copy_proof(const CopyQuestion& question, const Form& form, std::span<const Given> given,
                      const CopyProof& proof);

// Whether h, over the extended set, meets every symmetry and independence
// of every step, and check_counterexample passes with the lifted form and
// constraints: no proof with these copies exists.
bool check_copy_counterexample(const CopyQuestion& question, const Values& h, const Form& form,
                               std::span<const Given> given);

}  // namespace imset::trust
