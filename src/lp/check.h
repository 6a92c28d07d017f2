// Exact checks of the engine's answers, from the definitions alone (no LP,
// no index tables): a model is a standardised supermodular function with
// the asked zero pattern; a certificate is an identity between imsets that
// makes the target's product zero on every model of the premises.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ci/ground_set.h"
#include "ci/statement.h"

#include "lp/integer.h"

namespace imset::lp {

// A set function on {0..N-1}: the value of subset S at index mask(S).
using Values = std::vector<Integer>;

struct Term {
  ci::Statement part;  // an elementary statement a,b|K
  Integer coefficient;
};

// k·u(target) + Σ z_e·u(e) = Σ y_p·u(p), k >= 1, z_e >= 0, p premise parts.
// For any supermodular m zero on the premises, <m,u(t)> = −Σ z_e<m,u(e)>/k
// <= 0, and it is >= 0: so it is 0.
struct Certificate {
  ci::Statement target;
  Integer k;
  std::vector<Term> z;
  std::vector<Term> y;
};

// <m, u(a,b|K)> for the elementary statement a,b|K.
Integer product(const Values& m, const ci::Statement& elementary);

// The values as machine integers when every one is below 2^60 in size, so
// that a product (four of them added) is exact in 64 bits; none otherwise.
// The checker and the engine's filters compute products this way when
// they can, and in GMP when they cannot.
std::optional<std::vector<std::int64_t>> machine_values(const Values& values);

// Whether `values` (2^n of them) is zero on the empty set and singletons,
// has every elementary product >= 0, is zero on every part of each `holds`
// statement and positive on at least one part of each `fails` statement.
bool check_model(int n, const Values& values, std::span<const ci::Statement> holds,
                 std::span<const ci::Statement> fails);

// Whether `certificate` proves that `premises` imply the elementary
// `target`: the identity holds on all 2^n subsets, k >= 1, every z >= 0,
// every y term is a part of a premise.
bool check_certificate(int n, const Certificate& certificate, std::span<const ci::Statement> premises,
                       const ci::Statement& target);

// Σ k_t·u(t) over several targets t (each k_t >= 1) + Σ z_e·u(e) = Σ
// y_p·u(p): one identity proving every target at once, since each other
// target's term can join the z side.
struct JointCertificate {
  std::vector<Term> targets;
  std::vector<Term> z;
  std::vector<Term> y;
  // The certificate of one of the targets.
  Certificate for_target(const ci::Statement& target) const;
};

// Whether `certificate` proves that `premises` imply each of its targets:
// the targets are distinct elementary statements, each k >= 1, every z >=
// 0, every y term is a part of a premise, and the identity holds on all
// 2^n subsets. Then for_target(t) passes check_certificate for every
// target t (the other targets' terms join z with k >= 1 > 0), at the cost
// of one identity rather than one per target.
bool check_joint_certificate(int n, const JointCertificate& certificate, std::span<const ci::Statement> premises);

struct ShannonProof;
struct Given;

// Whether `proof` proves form >= 0 on the polymatroids over n variables
// meeting `given`: scale >= 1, every elementary form valid and its
// coefficient >= 0, every constraint named once at most, those of
// inequalities >= 0, and the identity holding on all 2^n subsets.
bool check_shannon_proof(int n, const std::vector<mpq_class>& form, std::span<const Given> given,
                         const ShannonProof& proof);

// Whether h (2^n values) is a polymatroid meeting `given` with form(h) < 0:
// h(∅) = 0 and every elementary form nonnegative, evaluated exactly.
bool check_counterexample(int n, const Values& h, const std::vector<mpq_class>& form, std::span<const Given> given);

}  // namespace imset::lp
