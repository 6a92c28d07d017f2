// The one trust base: exact checks of the engines' answers, from the
// definitions alone (no LP, no index tables). A model is a standardised
// supermodular function with the asked zero pattern; a certificate is an
// identity between imsets that makes the target's product zero on every
// model of the premises; an inequality's proof is an identity of linear
// forms, its counterexample a polymatroid where the form is negative.
#pragma once

#include <span>

#include "ci/ground_set.h"
#include "ci/statement.h"
#include "trust/certificate.h"
#include "trust/forms.h"
#include "trust/values.h"

namespace imset::trust {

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

// Whether `certificate` proves that `premises` imply each of its targets:
// the targets are distinct elementary statements, each k >= 1, every z >=
// 0, every y term is a part of a premise, and the identity holds on all
// 2^n subsets. Then for_target(t) passes check_certificate for every
// target t (the other targets' terms join z with k >= 1 > 0), at the cost
// of one identity rather than one per target.
bool check_joint_certificate(int n, const JointCertificate& certificate, std::span<const ci::Statement> premises);

// Whether `proof` proves form >= 0 on the polymatroids over n variables
// meeting `given`: scale >= 1, every elementary form valid and its
// coefficient >= 0, every constraint named once at most, those of
// inequalities >= 0, and the identity holding on all 2^n subsets.
bool check_shannon_proof(int n, const Form& form, std::span<const Given> given, const ShannonProof& proof);

// Whether h (2^n values) is a polymatroid meeting `given` with form(h) < 0:
// h(∅) = 0 and every elementary form nonnegative, evaluated exactly.
bool check_counterexample(int n, const Values& h, const Form& form, std::span<const Given> given);

}  // namespace imset::trust
